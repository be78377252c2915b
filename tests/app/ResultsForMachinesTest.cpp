#include "JUnitReport.h"
#include "ResultJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace ravik;

namespace {

QJsonObject Parsed(const std::string& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

}  // namespace

TEST(ResultJson, OneObjectOnOneLineWithTheFieldsThatApply)
{
    ResultRecord record;
    record.command = "compare";
    record.status = 4;
    record.result = results::kDifferent;
    record.files = {"ref.png", "shot \"1\".png"};
    record.differingPixels = 3;
    record.box = PixelBox{10, 4, 12, 6};
    record.milliseconds = 12;
    const std::string json = ResultJson(record);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
    const QJsonObject object = Parsed(json);
    EXPECT_EQ(object.value("command").toString(), "compare");
    EXPECT_EQ(object.value("status").toInt(), 4);
    EXPECT_EQ(object.value("result").toString(), "different");
    EXPECT_EQ(object.value("files").toArray().at(1).toString(), "shot \"1\".png");
    EXPECT_EQ(object.value("differingPixels").toInt(), 3);
    const QJsonObject box = object.value("box").toObject();
    EXPECT_EQ(box.value("x").toInt(), 10);
    EXPECT_EQ(box.value("y").toInt(), 4);
    EXPECT_EQ(box.value("width").toInt(), 3);
    EXPECT_EQ(box.value("height").toInt(), 3);
    for (const char* absent : {"reason", "device", "matched", "position", "attempts", "pairs"})
        EXPECT_FALSE(object.contains(absent)) << absent;

    // A failure still gives the three fields that are always there, and the reason.
    ResultRecord failed;
    failed.command = "snapshot";
    failed.status = 1;
    failed.result = results::kFailed;
    failed.reason = "No device found; plug the display in.\tNow";
    const QJsonObject failure = Parsed(ResultJson(failed));
    EXPECT_EQ(failure.value("status").toInt(), 1);
    EXPECT_EQ(failure.value("reason").toString().toStdString(), failed.reason);
}

TEST(ResultJson, NestedPairsAndPositions)
{
    ResultRecord pair;
    pair.status = 4;
    pair.result = results::kDifferent;
    pair.reference = "refs/a.png";
    pair.actual = "shots/a.png";
    ResultRecord record;
    record.command = "find";
    record.result = results::kFound;
    record.position = ResultPosition{5, 6};
    record.positions = std::vector<ResultPosition>{{5, 6}, {70, 6}};
    record.pairs = std::vector<ResultRecord>{pair};
    const QJsonObject object = Parsed(ResultJson(record));
    EXPECT_EQ(object.value("position").toObject().value("y").toInt(), 6);
    EXPECT_EQ(object.value("positions").toArray().at(1).toObject().value("x").toInt(), 70);
    const QJsonObject first = object.value("pairs").toArray().at(0).toObject();
    EXPECT_EQ(first.value("reference").toString(), "refs/a.png");
    EXPECT_EQ(first.value("result").toString(), "different");
    EXPECT_FALSE(first.contains("command"));
}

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
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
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
            systemOut = reader.readElementText();
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    EXPECT_EQ(testcases, 3);
    EXPECT_EQ(suiteTests, "3");
    EXPECT_EQ(suiteFailures, "1");
    EXPECT_EQ(suiteErrors, "1");
    EXPECT_TRUE(sawError);
    EXPECT_EQ(failure, "3 pixels differ & more");
    EXPECT_EQ(systemOut, "[[ATTACHMENT|shots/menu.png]]\n[[ATTACHMENT|refs/menu.png]]\n"
                         "[[ATTACHMENT|diff/menu.png]]\n");
}
