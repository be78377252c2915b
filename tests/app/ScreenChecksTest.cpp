// SPDX-License-Identifier: Apache-2.0
// wait, find and the comparison of directories as functions: their outcomes and lines, the
// screen coming from the simulated display in this process.

#include "DirectoryCompare.h"
#include "FindCommand.h"
#include "Rgb555File.h"
#include "ScratchDirectory.h"
#include "SimDisplay.h"
#include "SnapshotOutput.h"
#include "WaitCommand.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ravik {
namespace {

namespace fs = std::filesystem;

// Keeps the lines a command reports in memory, in the order they came, so that a test can compare
// them. Every write is reported as a success, so the commands here do not meet an output error.
class GatheredReport final : public CommandReport {
public:
    std::vector<std::string> notes;
    std::vector<std::string> results;

    void Note(std::string_view line) override { notes.emplace_back(line); }
    bool Result(std::string_view line, std::string&) override
    {
        results.emplace_back(line);
        return true;
    }
    // The bytes are dropped; the tests look at files and lines instead.
    bool WriteStandardOutput(std::span<const std::uint8_t>, std::string&) override { return true; }
};

// The picture a snapshot of the "sim" device is expected to give, which makes it the matching
// reference in the tests below. The copy is unchecked: the pattern must not hold more words than a
// default Frame.
Frame SimScreen()
{
    Frame frame;
    const std::vector<std::uint16_t> words = sim::SimDisplay::TestPattern();
    std::copy(words.begin(), words.end(), frame.Words().begin());
    return frame;
}

// Writes the raw words without a header, low byte first whatever the machine's own byte order:
// 0x7fff becomes ff 7f. Parent folders are created, so names such as "refs/sub/b.rgb555" work
// directly.
void WriteFrame(const fs::path& file, const Frame& frame)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (const std::uint16_t word : frame.Words())
        out.put(static_cast<char>(word & 0xff)).put(static_cast<char>(word >> 8));
}

// `frame` with the block at (x, y, width, height) inverted.
Frame Changed(Frame frame, int x, int y, int width, int height)
{
    // Flipping the low fifteen bits changes each pixel it touches, so the number of differing
    // pixels is exactly width times height; the counts expected below rest on that. The block must
    // lie inside the frame. The frame is a copy, so the caller's stays as it was.
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            frame.SetWord(column, row, frame.Word(column, row) ^ 0x7fff);
    return frame;
}

// The block of `frame` at (x, y) as a picture of its own, a .rgb555 being 640 x 480 only:
// written as a bitmap.
void WriteBlock(const fs::path& file, const Frame& frame, int x, int y, int width, int height)
{
    Frame block(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            block.SetWord(column, row, frame.Word(x + column, y + row));
    std::string error;
    const std::optional<OutputFormat> format = OutputFormatOf(file.string(), std::nullopt, error);
    // The format is tested first because it is empty when the file name gives none. A failed
    // ASSERT_ leaves just this helper; the calling test goes on without the file.
    ASSERT_TRUE(format && WritePictureFile(file.string(), block, *format, 1, nullptr, error))
        << error;
}

}  // namespace

// The reference that does not match stands first, so the test would fail if the first one were
// simply taken. The screen already shows the other, so a single snapshot is enough.
TEST(WaitCommand, NamesTheReferenceTheScreenMatches)
{
    test::ScratchDirectory dir;
    WriteFrame(dir / "other.rgb555", Changed(SimScreen(), 0, 0, 640, 480));
    WriteFrame(dir / "home.rgb555", SimScreen());
    GatheredReport report;
    WaitOptions options;
    options.device = "sim";
    options.references = {(dir / "other.rgb555").string(), (dir / "home.rgb555").string()};
    options.saveFile = (dir / "last.rgb555").string();
    const CommandOutcome outcome = RunWaitCommand(options, report);
    EXPECT_FALSE(outcome.Failed()) << outcome.reason;
    EXPECT_EQ(outcome.result, ResultKind::Matched);
    EXPECT_EQ(outcome.matched, options.references[1]);
    EXPECT_EQ(report.results, std::vector<std::string>{"matched " + options.references[1]});
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_EQ(outcome.files, std::vector<std::string>{options.saveFile});
    EXPECT_TRUE(fs::exists(options.saveFile));
}

// Two references that both differ, by 200 x 200 = 40000 pixels and by 2 x 3 = 6, the closer one
// second so that the order cannot decide. Running out of time is a result and not a failure:
// Failed() stays false.
TEST(WaitCommand, TimeOutGivesTheClosestReference)
{
    test::ScratchDirectory dir;
    WriteFrame(dir / "far.rgb555", Changed(SimScreen(), 0, 0, 200, 200));
    WriteFrame(dir / "near.rgb555", Changed(SimScreen(), 10, 10, 2, 3));
    GatheredReport report;
    WaitOptions options;
    options.device = "sim";
    options.references = {(dir / "far.rgb555").string(), (dir / "near.rgb555").string()};
    options.timeout = std::chrono::milliseconds(300);
    options.diffFile = (dir / "diff.png").string();
    const CommandOutcome outcome = RunWaitCommand(options, report);
    EXPECT_FALSE(outcome.Failed()) << outcome.reason;
    EXPECT_EQ(outcome.result, ResultKind::Timeout);
    EXPECT_EQ(outcome.reference, options.references[1]);
    EXPECT_EQ(outcome.differingPixels, 6);
    // How many snapshots fit into 300 ms depends on the machine, so just the lower bound is
    // checked.
    EXPECT_GE(outcome.attempts, 1);
    ASSERT_EQ(report.results.size(), 1u);
    // rfind() from position 0 can match only at the start, so this tests for a prefix and leaves
    // the rest of the line open.
    EXPECT_EQ(report.results[0].rfind("timeout: no reference appeared within 0.3 s; the closest, " +
                                          options.references[1] + ": 6 pixels differ",
                                      0),
              0u)
        << report.results[0];
    EXPECT_TRUE(fs::exists(options.diffFile));
}

// The readable reference comes first and would match at once. No attempts therefore shows that the
// whole list is read before the device is used, and not one reference at a time.
TEST(WaitCommand, AReferenceThatCannotBeReadFailsBeforeAnySnapshot)
{
    test::ScratchDirectory dir;
    WriteFrame(dir / "home.rgb555", SimScreen());
    // Cut off in the middle of an array, so it is a parse error and not a missing file.
    std::ofstream(dir / "broken.json") << "{\"area\": [";
    GatheredReport report;
    WaitOptions options;
    options.device = "sim";
    options.references = {(dir / "home.rgb555").string(), (dir / "broken.json").string()};
    const CommandOutcome outcome = RunWaitCommand(options, report);
    EXPECT_EQ(outcome.failure, Failure::File);
    EXPECT_NE(outcome.reason.find("broken.json is not valid JSON"), std::string::npos)
        << outcome.reason;
    EXPECT_EQ(outcome.attempts, 0);
}

TEST(FindCommand, WhereTheTemplateIs)
{
    test::ScratchDirectory dir;
    const Frame screen = SimScreen();
    WriteFrame(dir / "screen.rgb555", screen);
    // Cutting the template out of the screen itself fixes the answer: its top left corner is at
    // 300,200.
    WriteBlock(dir / "icon.bmp", screen, 300, 200, 64, 64);
    // At 641 pixels it is one column wider than the screen, the smallest width that cannot fit.
    WriteBlock(dir / "huge.bmp", Frame(641, 10), 0, 0, 641, 10);
    // One row of the table. "says" is a part of the text expected, looked for in the reason when
    // the command failed and in the result line otherwise.
    struct Case {
        const char* name;
        std::string screenFile;  // empty: the simulated display
        std::string templateFile;
        std::optional<SearchRect> region;
        ResultKind result;
        Failure failure;
        std::string says;
    };
    const std::string icon = (dir / "icon.bmp").string();
    const std::string file = (dir / "screen.rgb555").string();
    // The regions are chosen around the icon, which covers columns 300 to 363. The one that is 200
    // wide from 250 holds it, and the position is still counted from the screen's corner, not the
    // region's. The one 300 wide from 0 ends at column 299, just before it. The one from 600 would
    // end at 664, past the 640 columns. Not finding the template is a result; a region or template
    // that cannot be used is a failure.
    const Case cases[] = {
        {"in a file", file, icon, std::nullopt, ResultKind::Found, Failure::None,
         "found at 300,200"},
        {"on the device", "", icon, std::nullopt, ResultKind::Found, Failure::None,
         "found at 300,200"},
        {"inside the region", file, icon, SearchRect{250, 150, 200, 200}, ResultKind::Found,
         Failure::None, "found at 300,200"},
        {"outside the region", file, icon, SearchRect{0, 0, 300, 480}, ResultKind::NotFound,
         Failure::None, "is nowhere on the screen"},
        {"region outside the screen", file, icon, SearchRect{600, 0, 64, 64}, ResultKind::Failed,
         Failure::File, "reaches outside the screen"},
        {"template larger than the screen", file, (dir / "huge.bmp").string(), std::nullopt,
         ResultKind::Failed, Failure::File, "larger than the screen"},
        {"template missing", file, (dir / "none.png").string(), std::nullopt, ResultKind::Failed,
         Failure::File, "none.png"},
    };
    for (const Case& c : cases) {
        GatheredReport report;
        FindOptions options;
        options.templateFile = c.templateFile;
        options.screenFile = c.screenFile;
        options.device = "sim";
        options.search.region = c.region;
        options.regionText = "R";
        const CommandOutcome outcome = RunFindCommand(options, report);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.failure, c.failure) << c.name << ": " << outcome.reason;
        const std::string said = outcome.Failed() ? outcome.reason : outcome.resultLine;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        if (c.result == ResultKind::Found) {
            EXPECT_EQ(outcome.position, (OutcomePosition{300, 200})) << c.name;
        }
    }
}

// A folder's name is whatever bytes it is: the report page goes where its pictures go, also
// under a name that is no UTF-8.
TEST(DirectoryCompare, TheReportGoesIntoAFolderOfAnyName)
{
    test::ScratchDirectory dir;
    const Frame screen = SimScreen();
    WriteFrame(dir / "refs/a.rgb555", screen);
    WriteFrame(dir / "shots/a.rgb555", Changed(screen, 5, 6, 7, 8));
    DirectoryCompareOptions options;
    options.referenceDir = (dir / "refs").string();
    options.actualDir = (dir / "shots").string();
    options.reportDir = (dir / "caf\xe9").string();
    GatheredReport report;
    const CommandOutcome outcome = RunDirectoryCompare(options, report);
    EXPECT_FALSE(outcome.Failed()) << outcome.reason;
    EXPECT_TRUE(fs::exists(dir / "caf\xe9/index.html"));
    // Pictures are numbered by pair, starting at 1.
    EXPECT_TRUE(fs::exists(dir / "caf\xe9/pictures/1-diff.png"));
}

// Three runs over the same folders: a comparison, an update of the references, and a comparison
// that shows what the update did. Each run depends on the files the one before it left.
TEST(DirectoryCompare, PairsDifferMissAndComeNew)
{
    test::ScratchDirectory dir;
    const Frame screen = SimScreen();
    for (const char* name : {"a.rgb555", "sub/b.rgb555", "gone.rgb555"})
        WriteFrame(dir / "refs" / name, screen);
    WriteFrame(dir / "shots/a.rgb555", screen);
    WriteFrame(dir / "shots/sub/b.rgb555", Changed(screen, 5, 6, 7, 8));
    WriteFrame(dir / "shots/new.rgb555", screen);
    DirectoryCompareOptions options;
    options.referenceDir = (dir / "refs").string();
    options.actualDir = (dir / "shots").string();
    options.reportDir = (dir / "report").string();
    // With several jobs the pairs may finish in any order; the list is still expected sorted by
    // name.
    options.jobs = 3;
    GatheredReport report;
    const CommandOutcome outcome = RunDirectoryCompare(options, report);
    EXPECT_FALSE(outcome.Failed()) << outcome.reason;
    EXPECT_EQ(outcome.result, ResultKind::Different);
    std::vector<std::string> results;
    for (const CommandOutcome& pair : outcome.pairs)
        results.push_back(pair.name + " " + std::string(ResultKindName(pair.result)));
    EXPECT_EQ(results, (std::vector<std::string>{"a.rgb555 equal", "gone.rgb555 missing",
                                                 "new.rgb555 new", "sub/b.rgb555 different"}));
    // 7 x 8 inverted pixels. This pair is fourth in the list, which is why its picture below is
    // "4-diff.png".
    EXPECT_EQ(outcome.pairs[3].differingPixels, 56);
    ASSERT_FALSE(report.results.empty());
    EXPECT_EQ(report.results.back(),
              "4 pairs: 1 equal, 1 different, 1 missing, 1 new, 0 could not be compared");
    EXPECT_TRUE(fs::exists(dir / "report/index.html"));
    EXPECT_TRUE(fs::exists(dir / "report/pictures/4-diff.png"));
    EXPECT_FALSE(fs::exists(dir / "report/pictures/1-actual.png")) << "equal pairs take no room";

    // Accepting the actual pictures: the changed one replaces its reference, the new one joins.
    options.update = true;
    options.reportDir.clear();
    GatheredReport updating;
    const CommandOutcome updated = RunDirectoryCompare(options, updating);
    // The result tells what the comparison found, not the state after the references were
    // replaced.
    EXPECT_EQ(updated.result, ResultKind::Different) << "the missing picture is still missing";
    bool sawUpdate = false;
    // Other result lines may come before or after, so the matches are gathered over all of them.
    for (const std::string& line : updating.results)
        sawUpdate |= line.rfind("updated sub/b.rgb555: ", 0) == 0 &&
                     line.find(" -> ") != std::string::npos;
    EXPECT_TRUE(sawUpdate);
    EXPECT_TRUE(fs::exists(dir / "refs/new.rgb555"));
    GatheredReport again;
    options.update = false;
    const CommandOutcome after = RunDirectoryCompare(options, again);
    // The indexes still hold because "gone.rgb555" stays in the references and keeps its place as
    // the second pair; the new picture, now a reference too, is third and the changed one fourth.
    EXPECT_EQ(after.pairs[3].result, ResultKind::Equal);
    EXPECT_EQ(after.pairs[2].result, ResultKind::Equal);
}

}  // namespace ravik
