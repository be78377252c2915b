// SPDX-License-Identifier: Apache-2.0
#include "JUnitReport.h"

#include "Needle.h"
#include "PictureFileCore.h"
#include "ShownBytes.h"
#include "XmlWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <ctime>

namespace ravik {
namespace {

// Names and lines are bytes; the document is UTF-8, so each is given as it is shown.
std::string Text(const std::string& text)
{
    return ShownBytes(text);
}

// Seconds with three decimals and a point in every locale: "0.012".
std::string Seconds(double seconds)
{
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
    // std::to_chars writes no terminating zero, so the end it returns sets the length.
    return std::string(text, written.ptr);
}

// Now, as local time without a zone ("2026-12-26T04:05:06"), as test reports give it.
std::string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    // If the local time cannot be had, `text` stays empty and so does the timestamp.
    if (::localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string HostName()
{
    // One byte longer than the longest name and zeroed; gethostname is told of one byte less, so
    // the text ends in a zero even if the name is cut short.
    char name[HOST_NAME_MAX + 1] = "";
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return Text(name);
}

long CountOf(const std::vector<JUnitCase>& cases, JUnitCase::Outcome outcome)
{
    return std::count_if(cases.begin(), cases.end(),
                         [outcome](const JUnitCase& c) { return c.outcome == outcome; });
}

// Asked only for cases that did not pass, so anything but Failed is an error. FailureType makes
// the same split and has to stay in step.
const char* FailureElement(JUnitCase::Outcome outcome)
{
    return outcome == JUnitCase::Outcome::Failed ? "failure" : "error";
}

const char* FailureType(JUnitCase::Outcome outcome)
{
    return outcome == JUnitCase::Outcome::Failed ? "ScreenMismatch" : "ScreenError";
}

void WriteCase(XmlWriter& xml, const JUnitCase& c)
{
    xml.StartElement("testcase");
    xml.Attribute("name", Text(c.name));
    xml.Attribute("classname", Text(c.className));
    xml.Attribute("time", Seconds(c.seconds));
    if (c.outcome != JUnitCase::Outcome::Passed) {
        xml.StartElement(FailureElement(c.outcome));
        xml.Attribute("message", Text(c.message));
        xml.Attribute("type", FailureType(c.outcome));
        // The message is written twice, as an attribute and as the element's text, so a reader
        // that shows only one of them still has it.
        xml.Characters(Text(c.message));
        xml.EndElement();
    }
    // One line for each picture, such as "[[ATTACHMENT|out/diff.png]]"; the element is left out
    // when there are none.
    if (!c.attachments.empty()) {
        std::string out;
        for (const std::string& path : c.attachments)
            out += "[[ATTACHMENT|" + Text(path) + "]]\n";
        xml.TextElement("system-out", out);
    }
    xml.EndElement();
}

// Looked at as the bytes the name is: Qt's text for a name that is not UTF-8 names another file.
bool Exists(const std::string& file)
{
    struct stat status {};
    return !file.empty() && ::stat(file.c_str(), &status) == 0;
}

// What a report shows of a reference: a region reference's picture, not its areas' JSON.
std::string ReferencePicture(const std::string& reference)
{
    // When NeedleFileFor gives back the very name it was given, the reference is the JSON itself
    // and its picture is named instead; other names pass through unchanged.
    return !reference.empty() && NeedleFileFor(reference) == reference
               ? NeedlePictureFile(reference)
               : reference;
}

JUnitCase CaseOf(std::string_view command, const CommandOutcome& outcome, std::string name)
{
    JUnitCase c;
    c.name = std::move(name);
    c.className = "ravik-display." + std::string(command);
    // Milliseconds to seconds: 12 becomes 0.012.
    c.seconds = static_cast<double>(outcome.milliseconds) / 1000.0;
    // The four results counted as failures are those ExitStatusOf maps to kExitPicturesDiffer.
    // ResultKind::Failed is an error instead: the check could not be made. A result added later
    // counts as passed until it is listed here.
    switch (outcome.result) {
    case ResultKind::Different:
    case ResultKind::Missing:
    case ResultKind::Timeout:
    case ResultKind::NotFound: c.outcome = JUnitCase::Outcome::Failed; break;
    case ResultKind::Failed: c.outcome = JUnitCase::Outcome::Error; break;
    default: c.outcome = JUnitCase::Outcome::Passed; break;
    }
    // Set for a passed case too, though WriteCase writes it only for the others.
    c.message = outcome.Failed() ? outcome.reason : outcome.resultLine;
    // Only files that exist at this moment are attached, so the pictures must be written before
    // the cases are made.
    for (const std::string& file :
         {outcome.actual, ReferencePicture(outcome.reference), outcome.diff})
        if (Exists(file))
            c.attachments.push_back(file);
    return c;
}

// The name and the counts of the whole, on the outer and the inner element alike.
void WriteSuiteCounts(XmlWriter& xml, const std::string& suiteName,
                      const std::vector<JUnitCase>& cases)
{
    xml.Attribute("name", Text(suiteName));
    xml.Attribute("tests", std::to_string(cases.size()));
    xml.Attribute("failures", std::to_string(CountOf(cases, JUnitCase::Outcome::Failed)));
    xml.Attribute("errors", std::to_string(CountOf(cases, JUnitCase::Outcome::Error)));
}

}  // namespace

std::vector<JUnitCase> JUnitCasesOf(std::string_view command, const CommandOutcome& outcome)
{
    std::vector<JUnitCase> cases;
    for (const CommandOutcome& pair : outcome.pairs)
        cases.push_back(CaseOf(command, pair, pair.name));
    // A comparison of directories gives one case for each pair, and the outcome of the whole adds
    // none of its own.
    if (!cases.empty())
        return cases;
    // The first name that is not empty wins: the matched reference, the reference, the actual
    // picture, then the command itself, so the case has a name even when no file is known.
    std::string name = outcome.matched.empty() ? outcome.reference : outcome.matched;
    if (name.empty())
        name = outcome.actual.empty() ? std::string(command) : outcome.actual;
    cases.push_back(CaseOf(command, outcome, name));
    return cases;
}

std::string JUnitXml(const std::string& suiteName, const std::vector<JUnitCase>& cases)
{
    // The sum of the cases' own times; pairs compared in parallel can add up to more than the time
    // that passed.
    double seconds = 0;
    for (const JUnitCase& c : cases)
        seconds += c.seconds;
    XmlWriter xml;
    xml.StartDocument();
    xml.StartElement("testsuites");
    WriteSuiteCounts(xml, suiteName, cases);
    xml.Attribute("time", Seconds(seconds));
    xml.StartElement("testsuite");
    WriteSuiteCounts(xml, suiteName, cases);
    // Written as a constant, since CaseOf gives only Passed, Failed or Error.
    xml.Attribute("skipped", "0");
    xml.Attribute("time", Seconds(seconds));
    xml.Attribute("timestamp", LocalTimeStamp());
    xml.Attribute("hostname", HostName());
    for (const JUnitCase& c : cases)
        WriteCase(xml, c);
    // Closes the inner testsuite first, then testsuites.
    xml.EndElement();
    xml.EndElement();
    xml.EndDocument();
    return xml.Text();
}

bool WriteJUnitFile(const std::string& file, const std::string& suiteName,
                    const std::vector<JUnitCase>& cases, std::string& error)
{
    const std::string xml = JUnitXml(suiteName, cases);
    // Passes a view of the bytes in `xml`, which therefore has to live until the call returns.
    return SaveFileBytes(file, {reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                         error);
}

}  // namespace ravik
