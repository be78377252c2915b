// SPDX-License-Identifier: Apache-2.0
#include "Needle.h"

#include "ScratchDirectory.h"

#include <QByteArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <fstream>

using namespace ravik;

// Feeds JSON text to ParseNeedle and checks the areas, tags and picture name it leaves in a
// RegionReference, or the refusal it gives. A refusal comes back as false with a message in the
// error string that names the file. Parsing is not told the picture's size, so AreasInsidePicture
// checks the parsed areas in a second step, once the size is known. NeedleFileFor goes from a
// reference's name to its JSON file, and ReadNeedle starts from a path on disk, which adds
// refusals for one that is missing or is a folder.
TEST(Needle, ReadsTheAreasOfASuitesNeedle)
{
    // As the suites' needle editors write them, with fields of their own.
    const std::string json = R"({
        "area": [
            {"xpos": 10, "ypos": 20, "width": 100, "height": 50, "type": "match", "match": 96,
             "margin": 8, "click_point": {"xpos": 5, "ypos": 5}},
            {"xpos": 0, "ypos": 0, "width": 640, "height": 16, "type": "exclude"},
            {"xpos": 300, "ypos": 300, "width": 4, "height": 4}
        ],
        "properties": ["glyph"],
        "tags": ["login", "boot-screen"]
    })";
    RegionReference needle;
    std::string error;
    ASSERT_TRUE(ParseNeedle("screens/login.json", json, needle, error)) << error;
    // The JSON does not name its picture: the name is the JSON file's own with the ending changed,
    // folder included.
    EXPECT_EQ(needle.pictureFile, "screens/login.png");
    ASSERT_EQ(needle.areas.size(), 3u);
    const ScreenArea& first = needle.areas[0];
    // The nested click_point has an xpos and ypos of its own, both 5; they must not take the place
    // of the area's.
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.y, 20);
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.height, 50);
    EXPECT_EQ(first.kind, AreaKind::Match);
    EXPECT_EQ(first.matchLevel, 96);
    EXPECT_EQ(first.margin, 8);
    EXPECT_EQ(needle.areas[1].kind, AreaKind::Exclude);
    // Without type, match level or margin: an exact match where it was recorded.
    EXPECT_EQ(needle.areas[2].kind, AreaKind::Match);
    EXPECT_EQ(needle.areas[2].matchLevel, 100);
    EXPECT_EQ(needle.areas[2].margin, 0);
    EXPECT_EQ(needle.tags, (std::vector<std::string>{"login", "boot-screen"}));
    // The second area ends at 0 + 640, exactly the picture's width, and that still counts as
    // inside.
    EXPECT_TRUE(AreasInsidePicture(needle, 640, 480, error)) << error;
}

TEST(Needle, RefusesWhatItCannotUseAndSaysWhy)
{
    const auto area = [](const std::string& fields) { return R"({"area": [)" + fields + "]}"; };
    const std::string good = R"("xpos": 1, "ypos": 2, "width": 3, "height": 4)";
    struct Case {
        std::string json;
        std::string says;
    };
    // Areas are counted from 1 in the messages, so a sound first area followed by one without xpos
    // is reported as area 2. The second column is a piece of the message, not all of it; the next
    // test compares whole lines.
    const Case cases[] = {
        {"{\"area\": [", "is not valid JSON"},
        {"[]", "holds no \"area\" list"},
        {R"({"tags": ["x"]})", "holds no \"area\" list"},
        {R"({"area": {"xpos": 1}})", "holds no \"area\" list"},
        {area("7"), "area 1 is not an object"},
        {area("{" + good + "}, {\"ypos\": 2, \"width\": 3, \"height\": 4}"),
         "area 2 has no \"xpos\""},
        {area(R"({"xpos": "1", "ypos": 2, "width": 3, "height": 4})"),
         "area 1: \"xpos\" is not a whole number"},
        {area(R"({"xpos": 1.5, "ypos": 2, "width": 3, "height": 4})"),
         "area 1: \"xpos\" is not a whole number"},
        {area(R"({"xpos": -1, "ypos": 2, "width": 3, "height": 4})"),
         "area 1: \"xpos\" is negative"},
        {area(R"({"xpos": 1, "ypos": 2, "width": 0, "height": 4})"),
         "area 1: \"width\" must be at least 1"},
        {area(R"({"xpos": 1, "ypos": 2, "width": 3, "height": -4})"),
         "area 1: \"height\" must be at least 1"},
        {area("{" + good + R"(, "match": 101})"), "the match level 101 is outside 0-100"},
        {area("{" + good + R"(, "match": -1})"), "the match level -1 is outside 0-100"},
        {area("{" + good + R"(, "margin": -3})"), "the margin -3 is not a whole number"},
        {area("{" + good + R"(, "type": "ocr"})"), "area 1 is an ocr area"},
        {area("{" + good + R"(, "type": "hidden"})"), "the type \"hidden\" is none of"},
    };
    for (const Case& c : cases) {
        RegionReference needle;
        // A marker in the caller's needle: if parsing wrote its results there before it found the
        // fault, this name could be lost.
        needle.file = "untouched";
        std::string error;
        EXPECT_FALSE(ParseNeedle("ref/menu.json", c.json, needle, error)) << c.json;
        EXPECT_NE(error.find("ref/menu.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(needle.file, "untouched") << c.json;
    }
}

// Numbers where the areas' fields are: what is read, and the whole line for what is refused.
TEST(Needle, NumbersOfTheFieldsReadOrRefusedWithTheValueShown)
{
    const std::string place = R"("xpos": 1, "ypos": 2, "width": 3, "height": 4)";
    // Puts the field behind the four that give an area its place and size. Those are sound, so the
    // added field alone decides whether the area is read or refused.
    const auto withField = [&place](const std::string& field) {
        return R"({"area": [{)" + place + ", " + field + "}]}";
    };
    const auto line = [](const std::string& says) { return "n.json: area 1" + says; };
    // The value is the number as the message prints it, not as the file spells it: 1e15 appears as
    // 1000000000000000 and 1e300 as 1e+300.
    const auto matchLine = [&line](const std::string& value) {
        return line(": the match level " + value + " is outside 0-100; give the share in per cent");
    };
    const auto notNumberLine = [&line](const std::string& value) {
        return line(": the match level " + value +
                    " is not a number; give the share in per cent, from 0 to 100, without quotes");
    };
    const auto marginLine = [&line](const std::string& value) {
        return line(": the margin " + value +
                    " is not a whole number from 0 up; give it in pixels");
    };
    const auto typeLine = [&line](const std::string& value) {
        return line(": the type \"" + value +
                    "\" is none of match, exclude and ocr; correct the file");
    };
    struct Case {
        std::string json;
        std::string error;  // empty: read
        double matchLevel = 100;
        int margin = 0;
    };
    // Rows sit on both sides of a limit: 100 passes and 100.00000000000001 does not, a margin of
    // 1000000 passes and 1000001 does not. 9007199254740993 is 2^53 + 1 and has no exact double,
    // yet must be shown with all its digits. An xpos of 2147483648 is one past the largest 32-bit
    // int and must be refused rather than wrap round to a negative number.
    const Case cases[] = {
        {withField(R"("match": 0)"), "", 0},
        {withField(R"("match": 96.5)"), "", 96.5},
        {withField(R"("match": 1e2)"), "", 100},
        {withField(R"("match": 100.0)"), "", 100},
        {withField(R"("match": -0.0)"), "", 0},
        {withField(R"("match": 1e-5)"), "", 1e-5},
        {withField(R"("match": 100.00000000000001)"), matchLine("100.00000000000001")},
        {withField(R"("match": 101)"), matchLine("101")},
        {withField(R"("match": 1e300)"), matchLine("1e+300")},
        {withField(R"("match": 1e15)"), matchLine("1000000000000000")},
        {withField(R"("match": 9007199254740993)"), matchLine("9007199254740993")},
        {withField(R"("match": 12345678901234567890)"), matchLine("12345678901234567000")},
        {withField(R"("match": -0.5)"), matchLine("-0.5")},
        // What is not a number is shown as JSON writes it, so a number in quotes shows them.
        {withField(R"("match": "96")"), notNumberLine("\"96\"")},
        {withField(R"("match": true)"), notNumberLine("true")},
        {withField(R"("match": null)"), notNumberLine("null")},
        {withField(R"("match": "")"), notNumberLine("\"\"")},
        {withField(R"("match": [1])"), notNumberLine("[1]")},
        {withField(R"("margin": 8)"), "", 100, 8},
        {withField(R"("margin": 1e6)"), "", 100, 1000000},
        {withField(R"("margin": 2.0)"), "", 100, 2},
        {withField(R"("margin": 1000001)"), marginLine("1000001")},
        {withField(R"("margin": 1.5)"), marginLine("1.5")},
        {withField(R"("margin": 1e7)"), marginLine("10000000")},
        {withField(R"("margin": "8")"), marginLine("8")},
        {withField(R"("margin": {})"), marginLine("{}")},
        {withField(R"("type": 5)"), typeLine("5")},
        {withField(R"("type": "")"), typeLine("")},
        {withField(R"("type": null)"), typeLine("null")},
        {R"({"area": [{"xpos": 1e6, "ypos": 0, "width": 1, "height": 1}]})", ""},
        {R"({"area": [{"xpos": 1000001, "ypos": 0, "width": 1, "height": 1}]})",
         line(": \"xpos\" is not a whole number; give it in pixels")},
        {R"({"area": [{"xpos": 2147483648, "ypos": 0, "width": 1, "height": 1}]})",
         line(": \"xpos\" is not a whole number; give it in pixels")},
        {R"({"area": [{"xpos": 0, "ypos": -0.0, "width": 1, "height": 1}]})", ""},
        {R"({"area": [{"xpos": 0, "ypos": true, "width": 1, "height": 1}]})",
         line(": \"ypos\" is not a whole number; give it in pixels")},
        {R"({"area": [{"xpos": 0, "ypos": 0, "width": 1e0, "height": -1e6}]})",
         line(": \"height\" must be at least 1; correct the area's size")},
        // A key given twice counts with its last value.
        {R"({"area": [{"xpos": "x", "xpos": 0, "ypos": 0, "width": 1, "height": 1}]})", ""},
    };
    for (const Case& c : cases) {
        RegionReference needle;
        std::string error;
        const bool read = ParseNeedle("n.json", c.json, needle, error);
        EXPECT_EQ(error, c.error) << c.json;
        // A refused row leaves no area to look at. The error was compared first, which for a row
        // that is read also proves that it stayed empty.
        if (!read || !c.error.empty())
            continue;
        ASSERT_EQ(needle.areas.size(), 1u) << c.json;
        // Doubles are compared exactly, so 1e-5 has to be read as the same double the compiler
        // makes of it; -0.0 passes because it equals 0.
        EXPECT_EQ(needle.areas[0].matchLevel, c.matchLevel) << c.json;
        EXPECT_EQ(needle.areas[0].margin, c.margin) << c.json;
    }
}

// A file that is not JSON is named with the parser's words for what is wrong and the byte
// where it stopped, as Qt's parser names them: the window and older versions said the same.
TEST(Needle, NotJsonSaysWhatAndWhereAsQtsParserDoes)
{
    // These break off early, miss a colon or comma, carry bytes after the end, or spoil a number,
    // an escape or the UTF-8, where the byte FF can never occur. The EF BB BF case is a byte order
    // mark with no document behind it.
    const std::string cases[] = {
        R"({"area": [)",
        R"({"area": [{"xpos": 1})",
        R"({"area": [{"xpos": 1}])",
        R"({"area")",
        R"({"area": "match)",
        R"({"area": [{"xpos" 1}]})",
        R"({"area": [{"xpos": 1 "ypos": 2}]})",
        R"({"area": [{"xpos": 1}{"xpos": 2}]})",
        R"({"area": [{"xpos": 1},]})",
        R"({"area": [], })",
        R"({"area": [{"xpos": 01}]})",
        R"({"area": [{"xpos": -}]})",
        R"({"area": [{"xpos": 1e400}]})",
        R"({"area": [{"type": match}]})",
        R"({"area": [{"type": 'match'}]})",
        R"({"area": [{"type": "\u00"}]})",
        "{\"area\": [{\"type\": \"\xD0\x96\xFF\"}]}",
        "{\"area\": []}\n}",
        "{\"area\": []}\x1A",
        "",
        "\xEF\xBB\xBF",
        "PNG\r\n",
        std::string(2000, '['),
    };
    for (const std::string& json : cases) {
        QJsonParseError qt;
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &qt);
        // Qt must refuse the text too; otherwise the line expected below would quote an error that
        // did not happen.
        ASSERT_NE(qt.error, QJsonParseError::NoError) << json;
        RegionReference needle;
        std::string error;
        EXPECT_FALSE(ParseNeedle("a.json", json, needle, error));
        // The expected words and byte offset come from the Qt the test runs with, so a Qt that
        // words them differently needs ParseNeedle to say the same.
        EXPECT_EQ(error, "a.json is not valid JSON (" + qt.errorString().toStdString() +
                             " at byte " + std::to_string(qt.offset) + "); correct the file")
            << testing::PrintToString(json);
    }
}

TEST(Needle, AreasOutsideThePictureAreNamed)
{
    RegionReference needle;
    std::string error;
    // Parsing accepts both areas, as each is sound in itself. Against 640 x 480 the second fails
    // by one pixel, since 600 + 41 = 641, while the first fills the picture exactly and is not the
    // one named.
    ASSERT_TRUE(ParseNeedle("m.json",
                            R"({"area": [{"xpos": 0, "ypos": 0, "width": 640, "height": 480},
                                         {"xpos": 600, "ypos": 10, "width": 41, "height": 5}]})",
                            needle, error));
    EXPECT_FALSE(AreasInsidePicture(needle, 640, 480, error));
    EXPECT_EQ(error,
              "m.json: area 2 (x 600, y 10, 41 x 5) reaches outside the picture m.png, which is "
              "640 x 480; correct the area");
}

TEST(Needle, WhichReferencesAreRegionReferences)
{
    test::ScratchDirectory scratch;
    const std::string withJson = (scratch / "menu.png").string();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before they are looked for. The pictures stay empty: finding the JSON file must
    // work without a picture that can be decoded.
    std::ofstream(scratch / "menu.json") << R"({"area": []})";
    std::ofstream(scratch / "menu.png") << "";
    std::ofstream(scratch / "plain.png") << "";
    EXPECT_EQ(NeedleFileFor(withJson), (scratch / "menu.json").string());
    EXPECT_EQ(NeedleFileFor((scratch / "menu.json").string()), (scratch / "menu.json").string());
    // The ending counts in capitals too, and the name comes back as it was given, not in lower
    // case.
    EXPECT_EQ(NeedleFileFor((scratch / "MENU.JSON").string()), (scratch / "MENU.JSON").string());
    EXPECT_FALSE(NeedleFileFor((scratch / "plain.png").string()));
    EXPECT_FALSE(NeedleFileFor((scratch / "menu.bmp").string()));

    RegionReference needle;
    std::string error;
    EXPECT_FALSE(ReadNeedle((scratch / "missing.json").string(), needle, error));
    EXPECT_NE(error.find("missing.json does not exist"), std::string::npos) << error;
    EXPECT_FALSE(ReadNeedle(scratch.Path().string(), needle, error));
    EXPECT_NE(error.find("is not a file that can be read"), std::string::npos) << error;
    ASSERT_TRUE(ReadNeedle((scratch / "menu.json").string(), needle, error)) << error;
    // An empty list of areas is accepted, unlike a missing one, which the refusals above cover.
    EXPECT_TRUE(needle.areas.empty());
}
