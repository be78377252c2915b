// SPDX-License-Identifier: Apache-2.0
#include "JUnitReport.h"

#include "PictureFileCore.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QXmlStreamWriter>

#include <algorithm>

namespace ravik {
namespace {

QString Text(const std::string& text)
{
    return QString::fromUtf8(text);
}

QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

long CountOf(const std::vector<JUnitCase>& cases, JUnitCase::Outcome outcome)
{
    return std::count_if(cases.begin(), cases.end(),
                         [outcome](const JUnitCase& c) { return c.outcome == outcome; });
}

void WriteCase(QXmlStreamWriter& xml, const JUnitCase& c)
{
    xml.writeStartElement("testcase");
    xml.writeAttribute("name", Text(c.name));
    xml.writeAttribute("classname", Text(c.className));
    xml.writeAttribute("time", Seconds(c.seconds));
    if (c.outcome != JUnitCase::Outcome::Passed) {
        xml.writeStartElement(c.outcome == JUnitCase::Outcome::Failed ? "failure" : "error");
        xml.writeAttribute("message", Text(c.message));
        xml.writeAttribute("type", c.outcome == JUnitCase::Outcome::Failed ? "ScreenMismatch"
                                                                           : "ScreenError");
        xml.writeCharacters(Text(c.message));
        xml.writeEndElement();
    }
    if (!c.attachments.empty()) {
        QString out;
        for (const std::string& path : c.attachments)
            out += "[[ATTACHMENT|" + QFile::decodeName(QByteArray::fromStdString(path)) + "]]\n";
        xml.writeTextElement("system-out", out);
    }
    xml.writeEndElement();
}

// Looked at as the bytes the name is: Qt's text for a name that is not UTF-8 names another file.
bool Exists(const std::string& file)
{
    struct stat status {};
    return !file.empty() && ::stat(file.c_str(), &status) == 0;
}

JUnitCase CaseOf(std::string_view command, const CommandOutcome& outcome, std::string name)
{
    JUnitCase c;
    c.name = std::move(name);
    c.className = "ravik-display." + std::string(command);
    c.seconds = static_cast<double>(outcome.milliseconds) / 1000.0;
    switch (outcome.result) {
    case ResultKind::Different:
    case ResultKind::Missing:
    case ResultKind::Timeout:
    case ResultKind::NotFound: c.outcome = JUnitCase::Outcome::Failed; break;
    case ResultKind::Failed: c.outcome = JUnitCase::Outcome::Error; break;
    default: c.outcome = JUnitCase::Outcome::Passed; break;
    }
    c.message = outcome.Failed() ? outcome.reason : outcome.resultLine;
    for (const std::string* file : {&outcome.actual, &outcome.reference, &outcome.diff})
        if (Exists(*file))
            c.attachments.push_back(*file);
    return c;
}

}  // namespace

std::vector<JUnitCase> JUnitCasesOf(std::string_view command, const CommandOutcome& outcome)
{
    std::vector<JUnitCase> cases;
    for (const CommandOutcome& pair : outcome.pairs)
        cases.push_back(CaseOf(command, pair, pair.name));
    if (!cases.empty())
        return cases;
    std::string name = outcome.matched.empty() ? outcome.reference : outcome.matched;
    if (name.empty())
        name = outcome.actual.empty() ? std::string(command) : outcome.actual;
    cases.push_back(CaseOf(command, outcome, name));
    return cases;
}

std::string JUnitXml(const std::string& suiteName, const std::vector<JUnitCase>& cases)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    double seconds = 0;
    for (const JUnitCase& c : cases)
        seconds += c.seconds;
    const QString tests = QString::number(cases.size());
    const QString failures = QString::number(CountOf(cases, JUnitCase::Outcome::Failed));
    const QString errors = QString::number(CountOf(cases, JUnitCase::Outcome::Error));
    xml.writeStartElement("testsuites");
    xml.writeAttribute("name", Text(suiteName));
    xml.writeAttribute("tests", tests);
    xml.writeAttribute("failures", failures);
    xml.writeAttribute("errors", errors);
    xml.writeAttribute("time", Seconds(seconds));
    xml.writeStartElement("testsuite");
    xml.writeAttribute("name", Text(suiteName));
    xml.writeAttribute("tests", tests);
    xml.writeAttribute("failures", failures);
    xml.writeAttribute("errors", errors);
    xml.writeAttribute("skipped", "0");
    xml.writeAttribute("time", Seconds(seconds));
    xml.writeAttribute("timestamp", QDateTime::currentDateTime().toString(Qt::ISODate));
    xml.writeAttribute("hostname", QSysInfo::machineHostName());
    for (const JUnitCase& c : cases)
        WriteCase(xml, c);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes.toStdString();
}

bool WriteJUnitFile(const std::string& file, const std::string& suiteName,
                    const std::vector<JUnitCase>& cases, std::string& error)
{
    const std::string xml = JUnitXml(suiteName, cases);
    return SaveFileBytes(file, {reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                         error);
}

}  // namespace ravik
