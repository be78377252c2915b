// SPDX-License-Identifier: Apache-2.0
#include "Needle.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ravik;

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
    EXPECT_EQ(needle.pictureFile, "screens/login.png");
    ASSERT_EQ(needle.areas.size(), 3u);
    const ScreenArea& first = needle.areas[0];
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
        needle.file = "untouched";
        std::string error;
        EXPECT_FALSE(ParseNeedle("ref/menu.json", c.json, needle, error)) << c.json;
        EXPECT_NE(error.find("ref/menu.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(needle.file, "untouched") << c.json;
    }
}

TEST(Needle, AreasOutsideThePictureAreNamed)
{
    RegionReference needle;
    std::string error;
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
    std::ofstream(scratch / "menu.json") << R"({"area": []})";
    std::ofstream(scratch / "menu.png") << "";
    std::ofstream(scratch / "plain.png") << "";
    EXPECT_EQ(NeedleFileFor(withJson), (scratch / "menu.json").string());
    EXPECT_EQ(NeedleFileFor((scratch / "menu.json").string()), (scratch / "menu.json").string());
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
    EXPECT_TRUE(needle.areas.empty());
}
