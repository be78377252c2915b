// SPDX-License-Identifier: Apache-2.0
// References a screen is judged against, pairs of directories, and the report of their
// comparison.

#include "ScreenReference.h"
#include "DirectoryPairs.h"
#include "HtmlReport.h"
#include "ScratchDirectory.h"
#include "SnapshotOutput.h"
#include "TestPatterns.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>

using namespace ravik;

namespace {

// Builds small references, folders and report entries in a scratch directory and checks what the
// comparison code makes of them. The screen tests write a picture, with or without a .json of
// areas beside it, load it as a reference, judge a frame against it and read the verdict and its
// diff picture. The directory tests look only at how files are matched by name and how numbered
// work is spread over threads. The report tests search the finished page for text, with Qt's own
// escaping as the yardstick for names.
Frame Screen(int seed)
{
    Frame screen;
    const std::vector<Colour> pixels = test::DevicePicture(seed);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            screen.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * kScreenWidth + x]);
    return screen;
}

void WritePng(const std::filesystem::path& path, const Frame& picture)
{
    // No format is passed in, so only the path is there to decide it; `format` is tested first
    // because it is dereferenced in the same condition. A failed ASSERT here leaves this helper
    // only, and the calling test runs on.
    std::string error;
    const std::optional<OutputFormat> format = OutputFormatOf(path.string(), std::nullopt, error);
    ASSERT_TRUE(format && WritePictureFile(path.string(), picture, *format, 1, nullptr, error))
        << error;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // An ofstream does not create folders, so names such as refs/sub/b.png need theirs made first.
    // The stream is a temporary, closed and flushed at the end of its statement, so the text is on
    // disk when the caller goes on.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(ScreenReference, PlainPicturesAndRegionReferencesJudgeAlike)
{
    test::ScratchDirectory scratch;
    const Frame screen = Screen(1);
    Frame changed = screen;  // a clock in the top-right corner ticked
    // Forty pixels, x 600 to 639, on row 5. The XOR flips the top five bits of each colour byte,
    // so each pixel changes whatever it held, even where the low three bits are dropped.
    for (int x = 600; x < 640; ++x)
        changed.SetPixel(x, 5, screen.Pixel(x, 5) ^ 0xF8F8F8);
    WritePng(scratch / "home.png", screen);
    WritePng(scratch / "menu.png", screen);
    // The first area takes in the whole screen and the second cuts out x 600 to 639, y 0 to 15.
    // The ticked row 5 lies inside that cut, so `changed` passes against this reference with 0
    // differing pixels, where home.png counts 40.
    WriteText(scratch / "menu.json",
              R"({"area": [{"xpos": 0, "ypos": 0, "width": 640, "height": 480}, )"
              R"({"xpos": 600, "ypos": 0, "width": 40, "height": 16, "type": "exclude"}]})");

    struct Case {
        const char* reference;
        const Frame& actual;
        bool passes;
        long differing;
    };
    const Case cases[] = {
        {"home.png", screen, true, 0},
        {"home.png", changed, false, 40},
        {"menu.png", changed, true, 0},   // the .json beside it makes it a region reference
        {"menu.json", changed, true, 0},  // named by its areas
    };
    for (const Case& c : cases) {
        ScreenReference reference;
        std::string error;
        ASSERT_TRUE(LoadScreenReference((scratch / c.reference).string(), "", reference, error))
            << error;
        const ScreenVerdict verdict = JudgeScreen(reference, c.actual, {});
        EXPECT_EQ(verdict.passes, c.passes) << c.reference;
        EXPECT_EQ(verdict.differing, c.differing) << c.reference;
        const Frame diff = VerdictDiffPicture(reference, c.actual, {}, verdict);
        // Pixel (620, 5) sits inside the ticked strip, so it must be red when the strip counts and
        // must not be when the strip is excluded or unchanged.
        EXPECT_EQ(diff.Word(620, 5) == kDiffRed, c.differing > 0) << c.reference;
    }
}

TEST(ScreenReference, ReferencesThatCannotBeUsedAreNamed)
{
    test::ScratchDirectory scratch;
    // The area below starts at x 90 and is 20 wide, so it ends at 110, past this picture's width
    // of 100.
    WritePng(scratch / "small.png", Frame(100, 100));
    WriteText(scratch / "small.json",
              R"({"area": [{"xpos": 90, "ypos": 0, "width": 20, "height": 10}]})");
    // No lonely.png is written, and the error has to name that absent picture.
    WriteText(scratch / "lonely.json", R"({"area": []})");
    WriteText(scratch / "ocr.json",
              R"({"area": [{"xpos": 0, "ypos": 0, "width": 1, "height": 1, "type": "ocr"}]})");
    // The 1 x 1 area fits within this picture, which leaves its type as the only ground for
    // refusal.
    WritePng(scratch / "ocr.png", Frame(10, 10));
    struct Case {
        const char* reference;
        const char* says;
    };
    // Areas are numbered from 1 in the messages. A mistake in the areas is reported under the
    // .json name even when the .png was the one asked for.
    const Case cases[] = {
        {"small.png", "small.json: area 1 (x 90, y 0, 20 x 10) reaches outside the picture"},
        {"lonely.json", "lonely.png"},
        {"ocr.png", "ocr.json: area 1 is an ocr area"},
    };
    for (const Case& c : cases) {
        ScreenReference reference;
        std::string error;
        EXPECT_FALSE(LoadScreenReference((scratch / c.reference).string(), "", reference, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(DirectoryPairs, PairsByRelativePath)
{
    test::ScratchDirectory scratch;
    // The contents are a bare "x", not pictures, so pairing has to work from names alone without
    // decoding anything.
    for (const char* name : {"refs/a.png", "refs/sub/b.png", "refs/gone.png", "refs/menu.png",
                             "refs/menu.json", "refs/notes.json"})
        WriteText(scratch / name, "x");
    for (const char* name : {"shots/a.png", "shots/sub/b.png", "shots/new.png", "shots/menu.png"})
        WriteText(scratch / name, "x");
    std::vector<FilePair> pairs;
    std::string error;
    ASSERT_TRUE(PairFiles((scratch / "refs").string(), (scratch / "shots").string(), pairs, error))
        << error;
    std::vector<std::string> seen;
    for (const FilePair& pair : pairs)
        seen.push_back(pair.name + (pair.inReference ? " R" : "") + (pair.inActual ? " A" : ""));
    // The result is sorted by relative path, with files found on one side only kept in the list.
    // menu.json gets no entry because menu.png stands beside it, while notes.json has no such
    // picture and is listed itself.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.png R A", "gone.png R", "menu.png R A",
                                              "new.png A", "notes.json R", "sub/b.png R A"}));
    EXPECT_FALSE(
        PairFiles((scratch / "refs").string(), (scratch / "nothing").string(), pairs, error));
    EXPECT_NE(error.find("nothing is not a directory"), std::string::npos) << error;
}

TEST(DirectoryPairs, EveryPairIsWorkedOnOnce)
{
    // One worker, fewer workers than the 50 items, and more workers than items.
    for (const int jobs : {1, 3, 64}) {
        std::mutex lock;
        // A multiset keeps repeats, so an item handed out twice shows as a count of 2; a plain set
        // would hide it. The lock is needed because the callback may run on several threads at
        // once.
        std::multiset<int> done;
        RunInParallel(50, jobs, [&](int i) {
            const std::lock_guard guard(lock);
            done.insert(i);
        });
        ASSERT_EQ(done.size(), 50u) << jobs;
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(done.count(i), 1u) << jobs;
    }
    // With no items the callback must not run at all, however many jobs are offered.
    RunInParallel(0, 4, [](int) { FAIL(); });
    EXPECT_GE(DefaultJobs(), 1);
}

// Names and lines as Qt escaped them for the page: bytes that are not UTF-8 as Qt decodes them,
// the four characters HTML gives a meaning to as references, everything else as it is.
TEST(HtmlReport, NamesAndLinesEscapedAsQtEscapesThem)
{
    // Among these are an apostrophe, which stays as it is, bytes that form no valid UTF-8 (a lone
    // FF, an overlong C0 80, a cut-off E2 82), a leading byte order mark, control characters, and
    // a reference already in the text, whose & must be escaped again to give &amp;amp;.
    const std::string texts[] = {
        "a & b <c> \"d\" 'e'.png",
        "\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E \xF0\x9F\x98\x80.png",
        "bad \xFF\xC0\x80\xE2\x82 bytes.png",
        "\xEF\xBB\xBFmarked.png",
        "tab\tbell\a.png",
        "&amp;already.png",
    };
    for (const std::string& text : texts) {
        // The same text serves as page title, entry name and entry line, so the two searches below
        // cover the three places.
        const std::string page =
            HtmlReportPage(text, {{text, "different", text, "r.png", "a.png", "d.png"}});
        const std::string qt =
            QString::fromUtf8(QByteArray::fromStdString(text)).toHtmlEscaped().toStdString();
        EXPECT_NE(page.find("<title>" + qt + "</title>"), std::string::npos) << text;
        EXPECT_NE(page.find("</span>" + qt + "</h2><p>" + qt + "</p>"), std::string::npos) << text;
    }
}

TEST(HtmlReport, PageShowsEachPairWithoutAServer)
{
    // One entry for each state that is counted below. Picture numbers passed in start at 0 and
    // those in the file names at 1, so index 1 gives pictures/2-diff.png and index 2 gives
    // pictures/3-reference.png.
    const std::vector<ReportEntry> entries = {
        {"a.png", "equal", "the pictures are equal", "", "", ""},
        {"<b>menu</b>.png", "different", "3 pixels differ", ReportPictureName(1, "reference"),
         ReportPictureName(1, "actual"), ReportPictureName(1, "diff")},
        {"gone 1.png", "missing", "no actual picture", ReportPictureName(2, "reference"), "", ""},
    };
    const std::string page = HtmlReportPage("refs against shots", entries);
    EXPECT_NE(page.find("&lt;b&gt;menu&lt;/b&gt;.png"), std::string::npos);
    EXPECT_EQ(page.find("<b>menu"), std::string::npos);
    EXPECT_NE(page.find("src=\"pictures/2-diff.png\""), std::string::npos);
    EXPECT_NE(page.find("data-view=\"blink\""), std::string::npos);
    EXPECT_NE(page.find("data-view=\"overlay\""), std::string::npos);
    EXPECT_NE(page.find("src=\"pictures/3-reference.png\""), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos) << "nothing fetched from elsewhere";
    const ReportCounts counts = CountsOf(entries);
    EXPECT_EQ(counts.equal, 1);
    EXPECT_EQ(counts.different, 1);
    EXPECT_EQ(counts.missing, 1);
}
