// SPDX-License-Identifier: Apache-2.0
// The settings file on bytes: how lines are split, which two are taken, what is written.

#include "Settings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace ravik {
namespace {

using Lines = std::vector<std::string>;

// Checks the settings text in both directions, on bytes in memory and without a file. The
// splitting cases run through one parameterised test, each giving its input and the lines expected
// of it. The other two tests hand lines to TakeSettingsLines and read the settings back, or fill
// the settings and compare what FormatSettings writes.
struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SplitCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SplitSettingsLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSettingsLinesTest, SplitsAsTheFileMeans)
{
    EXPECT_EQ(SplitSettingsLines(GetParam().bytes), GetParam().lines);
}

const std::string kLongLine(5000, 'x');

// The NUL case passes its length, 8, because a string built from the bare literal would end at the
// NUL. In the long case 5000 bytes come in, 4096 stay and 904 are dropped, and the text after the
// newline is still a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSettingsLinesTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        SplitCase{"LfOnly", "a\nb\n", {"a", "b"}}, SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
        SplitCase{"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        SplitCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"EmptyLinesCount", "\r\n\r\n\r\nlogo\r\nshot", {"", "", "", "logo", "shot"}},
        SplitCase{"NulEndsTheText", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
        SplitCase{
            "LongLineKeepsItsFirst4096", kLongLine + "\nnext", {std::string(4096, 'x'), "next"}},
        SplitCase{"BytesStayAsTheyAre", "\xcf\xf3\xf2\xfc/\xe9\r\n", {"\xcf\xf3\xf2\xfc/\xe9"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(TakeSettingsLinesTest, TakesLinesFourAndFiveAndReadsMissingLinesAsEmpty)
{
    ProgramSettings settings;
    settings.LogoFileName = "old logo";
    settings.ScreenFileName = "old shot";
    // Both names start out filled, so two lines show that a missing line clears the old value
    // instead of leaving it.
    TakeSettingsLines({"one", "two"}, settings);
    EXPECT_EQ(settings.LogoFileName, "");
    EXPECT_EQ(settings.ScreenFileName, "");

    TakeSettingsLines({"1", "2", "3", "/pics/logo.png", "/shots/s.bmp", "6", "7"}, settings);
    EXPECT_EQ(settings.Line1, "");  // the first three are never taken
    EXPECT_EQ(settings.LogoFileName, "/pics/logo.png");
    EXPECT_EQ(settings.ScreenFileName, "/shots/s.bmp");
}

TEST(FormatSettingsTest, WritesExactlyFiveCrLfLines)
{
    // Five empty lines are ten bytes: the line count stays fixed even when no setting has a value.
    EXPECT_EQ(FormatSettings({}), "\r\n\r\n\r\n\r\n\r\n");
    ProgramSettings settings;
    settings.LogoFileName = "/pics/\xcf\xf3.bmp";
    settings.ScreenFileName = "shot";
    EXPECT_EQ(FormatSettings(settings), "\r\n\r\n\r\n/pics/\xcf\xf3.bmp\r\nshot\r\n");
}

}  // namespace
}  // namespace ravik
