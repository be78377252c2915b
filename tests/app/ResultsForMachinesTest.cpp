// SPDX-License-Identifier: Apache-2.0
#include "JUnitReport.h"
#include "ResultJson.h"
#include "ScratchDirectory.h"
#include "UsbDevices.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace ravik;

namespace {

// The checks are EXPECT_, not ASSERT_, because an ASSERT_ returns without a value and so needs a
// void function. Text that does not parse therefore still returns, as an empty object, and the
// caller's lookups then fail as well, with the offending text already printed here.
QJsonObject Parsed(const std::string& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

}  // namespace

// Sets some of the fields and leaves the rest at their defaults, so that both sides are checked:
// what was set comes back after parsing, and what was not set has no key at all, not even a null
// one.
TEST(ResultJson, OneObjectOnOneLineWithTheFieldsThatApply)
{
    CommandOutcome outcome;
    outcome.result = ResultKind::Different;
    outcome.files = {"diff.png"};
    outcome.reference = "ref.png";
    // The quotes have to be escaped in the line; the parsed value further down is compared with
    // this same unescaped text.
    outcome.actual = "shot \"1\".png";
    outcome.differingPixels = 3;
    outcome.box = OutcomeBox{10, 4, 3, 3};
    outcome.milliseconds = 12;
    const std::string json = ResultJson("compare", 4, outcome);
    // Must come before the newline check: for an empty string size() - 1 wraps round to npos,
    // which is also what find() returns, so that check would pass on no output.
    ASSERT_FALSE(json.empty());
    // The first newline has to be the last character, which shows at once that the line is ended
    // and that nothing inside it breaks it.
    EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
    const QJsonObject object = Parsed(json);
    EXPECT_EQ(object.value("command").toString(), "compare");
    EXPECT_EQ(object.value("status").toInt(), 4);
    EXPECT_EQ(object.value("result").toString(), "different");
    EXPECT_EQ(object.value("files").toArray().at(0).toString(), "diff.png");
    EXPECT_EQ(object.value("actual").toString(), "shot \"1\".png");
    EXPECT_EQ(object.value("differingPixels").toInt(), 3);
    const QJsonObject box = object.value("box").toObject();
    EXPECT_EQ(box.value("x").toInt(), 10);
    EXPECT_EQ(box.value("y").toInt(), 4);
    EXPECT_EQ(box.value("width").toInt(), 3);
    EXPECT_EQ(box.value("height").toInt(), 3);
    for (const char* absent : {"reason", "device", "matched", "position", "attempts", "pairs"})
        EXPECT_FALSE(object.contains(absent)) << absent;

    // A failure still gives the three fields that are always there, and the reason.
    CommandOutcome failed;
    // Fail() alone is enough to turn the result into "failed". The tab is here because JSON does
    // not allow a raw control character inside a string, so it has to be escaped and come back
    // unchanged.
    failed.Fail(Failure::NoLink, "No device found; plug the display in.\tNow");
    const QJsonObject failure = Parsed(ResultJson("snapshot", 1, failed));
    EXPECT_EQ(failure.value("status").toInt(), 1);
    EXPECT_EQ(failure.value("result").toString(), "failed");
    EXPECT_EQ(failure.value("reason").toString().toStdString(), failed.reason);
}

// Covers what is nested in an outcome: points, whole outcomes as pairs, and the devices, which are
// not part of the outcome and come in through a separate pointer argument.
TEST(ResultJson, NestedPairsPositionsAndDevices)
{
    CommandOutcome pair;
    pair.result = ResultKind::Missing;
    pair.name = "sub/a.png";
    pair.reference = "refs/sub/a.png";
    CommandOutcome outcome;
    outcome.result = ResultKind::Found;
    outcome.position = OutcomePosition{5, 6};
    outcome.positions = {{5, 6}, {70, 6}};
    outcome.pairs = {pair};
    UsbDeviceInfo device;
    device.serial = "FT1";
    device.hasSerial = true;
    device.portPath = "1-2.4";
    // The second device is left as constructed, without a serial number, to show how that is
    // written.
    const std::vector<UsbDeviceInfo> devices = {device, UsbDeviceInfo{}};
    const QJsonObject object = Parsed(ResultJson("find", 0, outcome, &devices));
    EXPECT_EQ(object.value("position").toObject().value("y").toInt(), 6);
    EXPECT_EQ(object.value("positions").toArray().at(1).toObject().value("x").toInt(), 70);
    const QJsonObject first = object.value("pairs").toArray().at(0).toObject();
    EXPECT_EQ(first.value("name").toString(), "sub/a.png");
    EXPECT_EQ(first.value("result").toString(), "missing");
    // The command belongs to the outer object; a pair is written as an outcome without it.
    EXPECT_FALSE(first.contains("command"));
    const QJsonArray listed = object.value("devices").toArray();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).toObject().value("port").toString(), "1-2.4");
    EXPECT_EQ(listed.at(0).toObject().value("serial").toString(), "FT1");
    // QJsonObject gives an undefined value, not null, for a key that is absent, so this asks for
    // the key to be present with an explicit null.
    EXPECT_TRUE(listed.at(1).toObject().value("serial").isNull());
}

// Every field at once, with names that are not UTF-8, control characters and Cyrillic: the
// line is the one Qt writes for the same object (its keys in order, its compact form and its
// escapes), and each name is the text Qt makes of its bytes.
TEST(ResultJson, TheLineQtWritesForTheSameObject)
{
    // After the Cyrillic come bytes that are invalid in UTF-8 (FF, and the overlong pair C0 80),
    // then a control character, a tab, quotes and a backslash, so that replacement and escaping
    // are tried in one name.
    const std::string oddName =
        "\xD0\xA1\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA \xFF\xC0\x80\x01\t\"q\"\\.png";
    CommandOutcome pair;
    pair.result = ResultKind::Failed;
    // E2 82 begins a three-byte sequence whose last byte is lacking; the decoder has to stop there
    // without swallowing the dot that follows.
    pair.name = "sub/\xE2\x82.png";
    pair.reason = "cannot read\x7F\n\xE2\x80\xA8 it";
    CommandOutcome outcome;
    outcome.result = ResultKind::Matched;
    outcome.reason = "why \x1B[1m";
    outcome.device = "rfc2217://\xD1\x85\xD0\xBE\xD1\x81\xD1\x82:2217";
    // The last name begins with the UTF-8 byte order mark, which is dropped on the way to text:
    // the value expected below is plain "marked.png".
    outcome.files = {oddName, "-", "\xEF\xBB\xBFmarked.png"};
    outcome.frameSha256 = std::string(64, 'a');
    outcome.differingPixels = 307200;
    outcome.box = OutcomeBox{0, 1, 640, 479};
    outcome.matched = oddName;
    outcome.position = OutcomePosition{639, 0};
    outcome.positions = {{1, 2}, {3, 4}};
    outcome.attempts = 3;
    // 2^41 is 2199023255552, too large for 32 bits. The int64_t operand is needed because shifting
    // a plain int that far is undefined, and the value is read back with toInteger() because
    // toInt() cannot hold it.
    outcome.milliseconds = std::int64_t{1} << 41;
    outcome.resultLine = "equal \xD0\xBF\xD0\xB8\xD0\xBA\xD1\x81\xD0\xB5\xD0\xBB\xD0\xB8";
    outcome.reference = "ref\xFE.png";
    outcome.actual = "actual.png";
    outcome.diff = "diff.png";
    outcome.pairs = {pair, pair};
    UsbDeviceInfo device;
    device.index = 2;
    device.description = "Single RS232-HS\xFF";
    device.portPath = "3-1.2";
    device.problem = "permission denied; see udev";
    const std::vector<UsbDeviceInfo> devices = {device, UsbDeviceInfo{}};

    const std::string json = ResultJson("wait", 0, outcome, &devices);
    // The expected text comes from parsing the line and letting Qt write it again. Keys out of
    // order, stray spaces or another choice of escapes would all change on that round trip and
    // show as a difference. The compact form has no final newline, so one is added before
    // comparing.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    ASSERT_TRUE(document.isObject()) << json;
    EXPECT_EQ(json, document.toJson(QJsonDocument::Compact).toStdString() + "\n");
    const QJsonObject object = document.object();
    EXPECT_EQ(object.value("matched").toString(),
              QFile::decodeName(QByteArray::fromStdString(oddName)));
    EXPECT_EQ(object.value("files").toArray().at(2).toString(), "marked.png");
    EXPECT_EQ(object.value("pairs").toArray().at(1).toObject().value("name").toString(),
              QString::fromUtf8("sub/\xE2\x82.png"));
    EXPECT_EQ(object.value("milliseconds").toInteger(), outcome.milliseconds);
    EXPECT_TRUE(object.value("devices").toArray().at(1).toObject().value("serial").isNull());
}

// Two shapes of outcome are covered. One with pairs gives a case for each pair, in the same order;
// one without pairs gives a single case for itself. A picture that differs or is missing counts as
// Failed, with the result line as its message, while a command that could not do its work counts
// as Error, with the reason as its message.
TEST(JUnitReport, CasesOfAnOutcome)
{
    CommandOutcome outcome;
    outcome.result = ResultKind::Different;
    CommandOutcome equal;
    equal.result = ResultKind::Equal;
    equal.name = "a.png";
    CommandOutcome missing;
    missing.result = ResultKind::Missing;
    missing.name = "b.png";
    missing.resultLine = "no actual picture";
    CommandOutcome unreadable;
    unreadable.name = "c.png";
    unreadable.Fail(Failure::File, "cannot read c.png");
    outcome.pairs = {equal, missing, unreadable};
    const std::vector<JUnitCase> cases = JUnitCasesOf("compare", outcome);
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].outcome, JUnitCase::Outcome::Passed);
    EXPECT_EQ(cases[1].outcome, JUnitCase::Outcome::Failed);
    EXPECT_EQ(cases[1].message, "no actual picture");
    EXPECT_EQ(cases[2].outcome, JUnitCase::Outcome::Error);
    EXPECT_EQ(cases[2].message, "cannot read c.png");
    EXPECT_EQ(cases[2].className, "ravik-display.compare");

    CommandOutcome timeout;
    timeout.result = ResultKind::Timeout;
    // This outcome has no name, so its reference names the case. The path is relative and is
    // expected not to exist in the working directory, which is why nothing is attached.
    timeout.reference = "closest.png";
    timeout.resultLine = "3 pixels differ";
    const std::vector<JUnitCase> waited = JUnitCasesOf("wait", timeout);
    ASSERT_EQ(waited.size(), 1u);
    EXPECT_EQ(waited[0].name, "closest.png");
    EXPECT_EQ(waited[0].outcome, JUnitCase::Outcome::Failed);
    EXPECT_TRUE(waited[0].attachments.empty()) << "only pictures that exist are attached";
}

// A region reference is attached as its picture: a report shows the screen, not the areas' JSON.
TEST(JUnitReport, RegionReferenceAttachedAsItsPicture)
{
    const test::ScratchDirectory dir;
    const std::string needle = (dir / "menu.json").string();
    const std::string picture = (dir / "menu.png").string();
    // One byte will do, since the files need only exist: neither is valid as JSON or as a picture.
    // Each temporary stream is closed at the end of its statement, so both files are on disk
    // before the cases are made.
    for (const std::string& file : {needle, picture})
        std::ofstream{file} << "x";
    CommandOutcome outcome;
    outcome.result = ResultKind::Different;
    outcome.reference = needle;
    const std::vector<JUnitCase> cases = JUnitCasesOf("compare", outcome);
    ASSERT_EQ(cases.size(), 1u);
    // The whole list is compared, so the .json must not appear beside the .png.
    EXPECT_EQ(cases[0].attachments, std::vector<std::string>{picture});

    outcome.reference = picture;  // the picture named, its areas beside it
    EXPECT_EQ(JUnitCasesOf("compare", outcome)[0].attachments, std::vector<std::string>{picture});
}

// Reads the document back with an XML parser rather than comparing text, so that it checks the
// structure and the unescaped values whatever the layout. One case of each outcome lets the
// suite's counts be told apart.
TEST(JUnitReport, CasesFailuresAndAttachments)
{
    const std::vector<JUnitCase> cases = {
        {"home.png", "ravik-display.compare", 0.012, JUnitCase::Outcome::Passed, "", {}},
        {"menu <2>.png",
         "ravik-display.compare",
         0.02,
         JUnitCase::Outcome::Failed,
         "3 pixels differ & more",
         {"shots/menu.png", "refs/menu.png", "diff/menu.png"}},
        {"gone.png",
         "ravik-display.compare",
         0,
         JUnitCase::Outcome::Error,
         "cannot read gone.png",
         {}},
    };
    const std::string xml = JUnitXml("screens", cases);
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    int testcases = 0;
    QString failure, systemOut, suiteFailures, suiteErrors, suiteTests;
    bool sawError = false;
    // atEnd() also becomes true when the parser meets an error, so a malformed document ends the
    // loop early instead of hanging it; hasError() has to be asked afterwards.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The comparison is with the full name, so the enclosing "testsuites", which carries
        // counts of its own, is not picked up here.
        if (reader.name() == u"testsuite") {
            suiteTests = reader.attributes().value("tests").toString();
            suiteFailures = reader.attributes().value("failures").toString();
            suiteErrors = reader.attributes().value("errors").toString();
        } else if (reader.name() == u"testcase") {
            ++testcases;
        } else if (reader.name() == u"failure") {
            failure = reader.attributes().value("message").toString();
        } else if (reader.name() == u"error") {
            sawError = true;
        } else if (reader.name() == u"system-out") {
            // readElementText() moves the reader on to the element's end tag; the loop then goes
            // on from there.
            systemOut = reader.readElementText();
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    EXPECT_EQ(testcases, 3);
    EXPECT_EQ(suiteTests, "3");
    // An Error is counted apart from the failures: three tests, of which one passed, one failed
    // and one is an error.
    EXPECT_EQ(suiteFailures, "1");
    EXPECT_EQ(suiteErrors, "1");
    EXPECT_TRUE(sawError);
    EXPECT_EQ(failure, "3 pixels differ & more");
    EXPECT_EQ(systemOut, "[[ATTACHMENT|shots/menu.png]]\n[[ATTACHMENT|refs/menu.png]]\n"
                         "[[ATTACHMENT|diff/menu.png]]\n");
}

// A report and its attachments under names that are not UTF-8 ("café" in Latin-1): written and
// found under their own bytes, never under the text Qt makes of them.
TEST(JUnitReport, NamesThatAreNotUtf8AreTheirOwnBytes)
{
    const test::ScratchDirectory dir;
    // E9 would begin a multi-byte sequence in UTF-8, and the slash after it cannot continue one,
    // so the path is invalid UTF-8 while still being a proper name where paths are plain bytes.
    const std::string folder = dir.Path().string() + "/caf\xe9";
    std::filesystem::create_directory(folder);
    const std::string shot = folder + "/shot.png";
    std::ofstream(shot) << "a picture";
    CommandOutcome outcome;
    outcome.result = ResultKind::Different;
    outcome.actual = shot;
    const std::vector<JUnitCase> cases = JUnitCasesOf("compare", outcome);
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0].attachments, std::vector<std::string>{shot});

    const std::string report = folder + "/report.xml";
    std::string error;
    ASSERT_TRUE(WriteJUnitFile(report, "screens", cases, error)) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(report));
    // EF BF BD is the replacement character in UTF-8. A folder of this name would show that the
    // path had gone through a QString and back.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "caf\xef\xbf\xbd"));
}

namespace {

// The document as Qt's stream writer made it of the same cases, with the time stamp and the
// host name given.
std::string QtJUnitXml(const std::string& suite, const std::vector<JUnitCase>& cases,
                       const QString& timestamp, const QString& hostname)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // The totals are added up in a pass of their own because they are attributes of the outer
    // elements, which are written before the first case.
    double seconds = 0;
    int failures = 0;
    int errors = 0;
    for (const JUnitCase& c : cases) {
        seconds += c.seconds;
        failures += c.outcome == JUnitCase::Outcome::Failed;
        errors += c.outcome == JUnitCase::Outcome::Error;
    }
    const auto text = [](const std::string& utf8) { return QString::fromUtf8(utf8); };
    // Opens both elements and closes neither, so the suite ends up nested in "testsuites" with the
    // same counts on each.
    for (const char* element : {"testsuites", "testsuite"}) {
        xml.writeStartElement(element);
        xml.writeAttribute("name", text(suite));
        xml.writeAttribute("tests", QString::number(cases.size()));
        xml.writeAttribute("failures", QString::number(failures));
        xml.writeAttribute("errors", QString::number(errors));
        // The string_view makes this a comparison of the text; two const char pointers would be
        // compared by address.
        if (element == std::string_view("testsuite"))
            xml.writeAttribute("skipped", "0");
        xml.writeAttribute("time", QString::number(seconds, 'f', 3));
    }
    // The start tag of "testsuite" is still open here, so these attributes go to it alone. They
    // have to be written before the first "testcase" begins, which closes that tag.
    xml.writeAttribute("timestamp", timestamp);
    xml.writeAttribute("hostname", hostname);
    for (const JUnitCase& c : cases) {
        xml.writeStartElement("testcase");
        xml.writeAttribute("name", text(c.name));
        xml.writeAttribute("classname", text(c.className));
        xml.writeAttribute("time", QString::number(c.seconds, 'f', 3));
        if (c.outcome != JUnitCase::Outcome::Passed) {
            const bool failed = c.outcome == JUnitCase::Outcome::Failed;
            xml.writeStartElement(failed ? "failure" : "error");
            xml.writeAttribute("message", text(c.message));
            xml.writeAttribute("type", failed ? "ScreenMismatch" : "ScreenError");
            // The message is written twice, as an attribute and as the element's text, and the two
            // are escaped by different rules.
            xml.writeCharacters(text(c.message));
            xml.writeEndElement();
        }
        if (!c.attachments.empty()) {
            QString out;
            // Paths are turned into text as file names are, not with the lambda used for the other
            // fields.
            for (const std::string& path : c.attachments)
                out += "[[ATTACHMENT|" + QFile::decodeName(QByteArray::fromStdString(path)) +
                       "]]\n";
            xml.writeTextElement("system-out", out);
        }
        xml.writeEndElement();
    }
    // Also closes the two elements left open above.
    xml.writeEndDocument();
    return bytes.toStdString();
}

// Returns the attribute of the first element of that name, or an empty string if there is none.
QString AttributeOf(const std::string& xml, const char* element, const char* attribute)
{
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    // readNextStartElement() returns false at each end tag as well as at the end of the document.
    // The second condition keeps the search going past end tags, and the test in the body skips
    // them.
    while (reader.readNextStartElement() || !reader.atEnd())
        if (reader.isStartElement() && reader.name() == QLatin1String(element))
            return reader.attributes().value(QLatin1String(attribute)).toString();
    return {};
}

}  // namespace

// Names and lines with everything XML escapes or cannot hold, Cyrillic and bytes that are not
// UTF-8: the document Qt's stream writer wrote, byte for byte, stamped with the local time
// without a zone and this machine's name.
TEST(JUnitReport, TheDocumentQtsStreamWriterWrites)
{
    // Holds the characters that XML escapes, line breaks and a tab, control characters and U+FFFE,
    // which XML 1.0 cannot hold, and invalid bytes. It ends in a cut-off sequence, so a decoder
    // that reads ahead would run past the end.
    const std::string odd = "\xD0\xAD\xD0\xBA\xD1\x80\xD0\xB0\xD0\xBD & <1> \"q\" 'a'\t\r\n"
                            "\x01\x0B\x7F\xEF\xBF\xBE \xFF\xC0\x80\xE2\x82";
    // An empty report, a plain one and one of edge cases: the odd text in each field that takes
    // it, an error without a message, empty names, and a passed case whose message must not be
    // written though its attachment is. The times add up to 1000012.3461, expected as 1000012.346
    // and not in exponent form.
    const std::vector<std::vector<JUnitCase>> reports = {
        {},
        {{"home.png", "ravik-display.compare", 0.012, JUnitCase::Outcome::Passed, "", {}}},
        {{odd, "ravik-display.wait", 12.3456, JUnitCase::Outcome::Failed, odd, {odd, "b.png"}},
         {"\xEF\xBB\xBFx.png", "ravik-display.find", 1e6, JUnitCase::Outcome::Error, "", {}},
         {"", "", 0.0005, JUnitCase::Outcome::Passed, "ignored", {"a]]>.png"}}},
    };
    for (const std::vector<JUnitCase>& cases : reports) {
        const std::string ours = JUnitXml(odd, cases);
        // The time of writing cannot be known beforehand, so the stamp is taken from the document,
        // checked by itself, and then handed to the Qt writer to make the byte comparison
        // independent of the clock.
        const QString stamp = AttributeOf(ours, "testsuite", "timestamp");
        const QDateTime when = QDateTime::fromString(stamp, Qt::ISODate);
        ASSERT_TRUE(when.isValid()) << ours;
        // A stamp without a zone is read as local time, so one written in UTC would be hours off
        // on most machines. A minute either way leaves room for a slow run.
        EXPECT_LE(std::abs(when.secsTo(QDateTime::currentDateTime())), 60) << ours;
        // Writing the parsed time again must give the same text; fractions of a second, for
        // example, would be lost.
        EXPECT_EQ(stamp, when.toString(Qt::ISODate));
        EXPECT_EQ(ours, QtJUnitXml(odd, cases, stamp, QSysInfo::machineHostName()));
    }
}
