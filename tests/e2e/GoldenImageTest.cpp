// SPDX-License-Identifier: Apache-2.0
// Golden-image checks and captures people rely on, through the real programs: `compare`,
// `snapshot --expect/--stable/--retries`, PNG records, .rgb555 frames and --scale, against
// ravik-display-sim over a real pseudo-terminal.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>

#include <algorithm>
#include <fstream>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;

// Builds pictures that differ from a known screen in a controlled way, runs the display program on
// them and checks its exit code, its messages and the files it writes. The compare tests work on
// files alone; the snapshot tests take their picture from an emulator or from the device name
// "sim". Exit code 0 stands for agreement, 4 for pictures that differ, 5 for a screen that did not
// settle, 2 for a failed transfer, 3 for a file that cannot be read or written, and 64 for wrong
// usage. Where frames or links are counted, the emulator is stopped before its log is read.
std::vector<Colour> Shifted(std::vector<Colour> pixels)
{
    // A channel of 0xFF becomes 0xF8. Both have 31 as their top five bits, so a comparison by
    // device levels has to call the two pictures equal although their bytes differ.
    for (Colour& c : pixels)
        c &= 0xF8F8F8;  // the device's five bits widened by a shift, not by bit replication
    return pixels;
}

// Takes the picture by value, so the caller's stays as it was. Rows follow one another from the
// top: x 2, y 3 is index 3 * 640 + 2 = 1922. The point has to lie on the screen.
std::vector<Colour> WithPixel(std::vector<Colour> pixels, int x, int y, Colour colour)
{
    pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = colour;
    return pixels;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a program is started to read it. Binary mode keeps them unchanged.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Gives the raw frame of a picture, two bytes for each pixel in the same order and without a
// header: 614,400 bytes for a full screen.
std::vector<std::uint8_t> Rgb555Bytes(const std::vector<Colour>& pixels)
{
    std::vector<std::uint8_t> bytes(pixels.size() * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        PutWord(bytes, i, ColorToDevice(pixels[i]));
    return bytes;
}

// Puts the exit code and both output streams into one text, so that a failed check shows what the
// program said.
std::string Quoted(const ProcessResult& run)
{
    return "exit " + std::to_string(run.exitCode) + "\nout: " + run.out + "\nerr: " + run.err;
}

// --- compare ---------------------------------------------------------------------------------

TEST(Compare, CasesThroughTheRealProgram)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(5);
    // The altered pictures and the mask change this one pixel, x 2, y 3, which is why the expected
    // line reads "x 2-2, y 3-3".
    const Colour at = screen[3 * kScreenWidth + 2];
    // Red `levels` device levels higher (wrapping round at 32).
    const auto levelsOff = [&](int levels) {
        // Red is in the low five bits of the word; the other bits are kept. Level 12 becomes 13
        // for one level and 14 for two. The case with tolerance 1 needs a red of 30 or less here,
        // since 31 would wrap to 0, which is 31 levels away.
        const std::uint16_t word = ColorToDevice(at);
        return DeviceToColor(
            static_cast<std::uint16_t>((word & ~31u) | (((word & 31u) + levels) % 32)));
    };
    WriteBitmap(dir / "reference.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "shifted.bmp", kScreenWidth, kScreenHeight, Shifted(screen));
    WriteFile(dir / "reference.rgb555", Rgb555Bytes(screen));
    WriteBitmap(dir / "one-off.bmp", kScreenWidth, kScreenHeight,
                WithPixel(screen, 2, 3, levelsOff(1)));
    WriteBitmap(dir / "two-off.bmp", kScreenWidth, kScreenHeight,
                WithPixel(screen, 2, 3, levelsOff(2)));
    // White parts of a mask are compared and black ones left out. Black at x 2, y 3 hides just the
    // pixel that two-off.bmp changes.
    std::vector<Colour> mask(screen.size(), 0xFFFFFF);
    WriteBitmap(dir / "mask.bmp", kScreenWidth, kScreenHeight, WithPixel(mask, 2, 3, 0x000000));
    // Used in two roles: as a picture of another size, which is a difference with exit code 4, and
    // as a mask of another size, which is an error with exit code 3.
    WriteBitmap(dir / "small.bmp", 320, 240, std::vector<Colour>(320 * 240, 0xFFFFFF));
    // Begins like a bitmap but ends after five bytes, well short of the 54 bytes of headers, so
    // the reader has to notice the damage after recognising the format.
    WriteFile(dir / "damaged.bmp", {'B', 'M', 1, 2, 3});

    // Ends at "expected " because the colours that follow depend on the test picture.
    const std::string oneOffLine = "1 pixel differs, in x 2-2, y 3-3; first at x 2, y 3: expected ";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string outStart;  // of the result line
    };
    const Case cases[] = {
        {"identical", {"reference.bmp", "reference.bmp"}, 0, "the pictures are equal"},
        {"shifts against bit replication",
         {"shifted.bmp", "reference.bmp"},
         0,
         "the pictures are equal"},
        {"raw frame against its bitmap",
         {"reference.rgb555", "shifted.bmp"},
         0,
         "the pictures are equal"},
        {"one level off", {"reference.bmp", "one-off.bmp"}, 4, oneOffLine},
        {"one level off, tolerance 1",
         {"--tolerance", "1", "reference.bmp", "one-off.bmp"},
         0,
         "the pictures are equal"},
        {"two levels off, tolerance 1",
         {"--tolerance=1", "reference.bmp", "two-off.bmp"},
         4,
         oneOffLine},
        {"one pixel allowed",
         {"--max-diff-pixels", "1", "reference.bmp", "two-off.bmp"},
         0,
         "1 pixel differs (1 allowed)"},
        {"masked",
         {"--mask", "mask.bmp", "reference.bmp", "two-off.bmp"},
         0,
         "the pictures are equal"},
        {"sizes differ",
         {"reference.bmp", "small.bmp"},
         4,
         "the sizes differ: the reference is 640 x 480, the picture 320 x 240"},
        {"missing picture", {"reference.bmp", "missing.bmp"}, 3, ""},
        {"missing reference", {"missing.bmp", "reference.bmp"}, 3, ""},
        {"damaged picture", {"reference.bmp", "damaged.bmp"}, 3, ""},
        {"mask of another size", {"--mask", "small.bmp", "reference.bmp", "one-off.bmp"}, 3, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"compare"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessOptions options;
        // The cases give bare file names, which are found because the program runs in the scratch
        // directory.
        options.workingDirectory = dir.Path();
        const ProcessResult run = RunDisplay(args, options);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << Quoted(run);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. An empty outStart matches anything; the line count below then demands that
        // nothing was printed.
        EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << c.name << "\n" << Quoted(run);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.outStart.empty() ? 0 : 1)
            << c.name << "\n"
            << Quoted(run);
        if (c.exitCode == 3) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << run.err;
        }
    }
}

// "-" is standard input wherever a picture is read; a result that cannot reach standard output
// is a file error.
TEST(Compare, ReadsStandardInputAndFailsWhenItsLineCannotBeWritten)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(7);
    WriteBitmap(dir / "a.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "b.bmp", kScreenWidth, kScreenHeight, WithPixel(screen, 1, 2, 0));
    ProcessOptions inDir;
    inDir.workingDirectory = dir.Path();
    // The path goes through a shell in this test, so it is put in single quotes.
    const std::string program = "'" + DisplayProgram() + "'";
    struct Case {
        std::string command;
        int exitCode;
        std::string out;
        std::string err;
    };
    // The mask case compares a.bmp with itself, so the result is equal whatever the mask leaves
    // out; it shows that a mask can come from standard input. On /dev/full a write fails with "No
    // space left on device", which stands in for a full disk.
    for (const Case& c : std::vector<Case>{
             {program + " compare - a.bmp < a.bmp", 0, "the pictures are equal\n", ""},
             {program + " compare a.bmp - < a.bmp", 0, "the pictures are equal\n", ""},
             {program + " compare --mask - a.bmp a.bmp < a.bmp", 0, "the pictures are equal\n", ""},
             {program + " compare a.bmp a.bmp > /dev/full", 3, "",
              "ravik-display: cannot write the result to standard output: No space left on "
              "device; check what reads it\n"},
         }) {
        const ProcessResult run = RunProcess({"sh", "-c", c.command}, inDir);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.command;
        EXPECT_EQ(run.err, c.err) << c.command;
    }
    // Kept apart from the cases above because the line goes on with places and colours, so only
    // its start is checked. It also shows that the piped picture is really read: b.bmp differs
    // from a.bmp in one pixel.
    const ProcessResult differs =
        RunProcess({"sh", "-c", program + " compare - b.bmp < a.bmp"}, inDir);
    EXPECT_EQ(differs.exitCode, 4) << differs.err;
    EXPECT_TRUE(differs.out.starts_with("1 pixel differs")) << differs.out;
}

TEST(Compare, DiffShowsWhereAndUpdateWritesOrReplacesTheReference)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(6);
    WriteBitmap(dir / "actual.bmp", kScreenWidth, kScreenHeight, screen);
    // The old reference differs from the picture at x 600, y 400 only, so the diff has one red
    // pixel, and its left neighbour can serve as one that agrees.
    WriteBitmap(dir / "old.bmp", kScreenWidth, kScreenHeight, WithPixel(screen, 600, 400, 0));

    const ProcessResult differ =
        RunDisplay({"compare", "--diff", (dir / "diff.png").string(), (dir / "old.bmp").string(),
                    (dir / "actual.bmp").string()});
    EXPECT_EQ(differ.exitCode, 4) << Quoted(differ);
    EXPECT_NE(differ.out.find("diff.png shows where"), std::string::npos) << differ.out;
    const QImage diff(QString::fromStdString((dir / "diff.png").string()), "png");
    ASSERT_EQ(diff.size(), QSize(kScreenWidth, kScreenHeight));
    EXPECT_EQ(diff.pixel(600, 400), qRgb(255, 0, 0));
    const Colour agrees = screen[400 * kScreenWidth + 599];
    // Each channel at a quarter of its level (0-31), as the device would show it.
    const Colour dimmed =
        DeviceToColor(static_cast<std::uint16_t>(ColorToDevice(agrees) >> 2 & 0x1CE7));
    // The shift by 2 quarters each level but lets two bits of the next channel slide in; the mask
    // 0x1CE7 keeps the low three bits of each channel and drops those. White, 0x7FFF, becomes
    // 0x1FFF and then 0x1CE7, level 7 in each channel. Red is the lowest byte of Colour, so it
    // goes first into qRgb.
    EXPECT_EQ(diff.pixel(599, 400), qRgb(dimmed & 0xFF, dimmed >> 8 & 0xFF, dimmed >> 16))
        << "a pixel that agrees is dimmed";

    // Equal pictures: the whole picture dimmed, nothing red, read whole by Qt's reader.
    const ProcessResult equal =
        RunDisplay({"compare", "--diff", (dir / "same.png").string(), (dir / "actual.bmp").string(),
                    (dir / "actual.bmp").string()});
    EXPECT_EQ(equal.exitCode, 0) << Quoted(equal);
    const QImage same(QString::fromStdString((dir / "same.png").string()), "png");
    ASSERT_EQ(same.size(), QSize(kScreenWidth, kScreenHeight));
    // Nine points stand for the whole picture. They include the first and the last pixel, so a
    // file that ends early or has shifted rows would show up.
    for (const int y : {0, 239, 479})
        for (const int x : {0, 600, 639}) {
            const Colour shown = screen[static_cast<std::size_t>(y) * kScreenWidth + x];
            const Colour dim =
                DeviceToColor(static_cast<std::uint16_t>(ColorToDevice(shown) >> 2 & 0x1CE7));
            EXPECT_EQ(same.pixel(x, y), qRgb(dim & 0xFF, dim >> 8 & 0xFF, dim >> 16))
                << x << "," << y;
        }

    // A disk that is full: said in one line, exit 3, as for any file that cannot be written.
    const ProcessResult full =
        RunDisplay({"compare", "--diff", "/dev/full", (dir / "old.bmp").string(),
                    (dir / "actual.bmp").string()});
    EXPECT_EQ(full.exitCode, 3) << Quoted(full);
    EXPECT_NE(full.err.find("/dev/full: No space left on device"), std::string::npos) << full.err;

    // Missing: written. Differing: replaced. Both then compare equal.
    for (const char* reference : {"new.png", "old.bmp"}) {
        // new.png does not exist yet and old.bmp differs from the picture. With --update both give
        // exit code 0, where a plain compare would give 3 and 4.
        const ProcessResult update = RunDisplay(
            {"compare", "--update", (dir / reference).string(), (dir / "actual.bmp").string()});
        EXPECT_EQ(update.exitCode, 0) << reference << "\n" << Quoted(update);
        // Run again without --update, so that a result of 0 comes from what was stored in the
        // file.
        const ProcessResult again =
            RunDisplay({"compare", (dir / reference).string(), (dir / "actual.bmp").string()});
        EXPECT_EQ(again.exitCode, 0) << reference << "\n" << Quoted(again);
    }
}

// --- snapshot: --expect, records, .rgb555, --scale --------------------------------------------

TEST(SnapshotExpect, WritesTheFileThenComparesItWithTheReference)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(8);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    // The good reference has the low three bits of its channels cleared, so this also checks that
    // --expect compares device levels and not bytes.
    WriteBitmap(dir / "good.bmp", kScreenWidth, kScreenHeight, Shifted(screen));
    WriteBitmap(dir / "bad.bmp", kScreenWidth, kScreenHeight, WithPixel(screen, 10, 20, 0xFFFFFF));
    Emulator sim({"--screen", (dir / "screen.bmp").string()});
    ASSERT_FALSE(sim.Device().empty());

    const ProcessResult good = RunDisplay({"snapshot", "--device", sim.Device(), "--expect",
                                           (dir / "good.bmp").string(), (dir / "a.png").string()});
    EXPECT_EQ(good.exitCode, 0) << Quoted(good);
    // With --expect, standard output holds the result line and nothing else.
    EXPECT_EQ(good.out, "the pictures are equal\n");
    const ProcessResult bad = RunDisplay({"snapshot", "--device", sim.Device(), "--expect",
                                          (dir / "bad.bmp").string(), (dir / "b.png").string()});
    EXPECT_EQ(bad.exitCode, 4) << Quoted(bad);
    EXPECT_EQ(bad.out.rfind("1 pixel differs, in x 10-10, y 20-20", 0), 0u) << bad.out;
    EXPECT_TRUE(fs::exists(dir / "b.png"));  // FILE is written either way
}

// A check that writes the file it checks against (or over the picture it checks) would pass
// by itself: the same file under two roles, by name, by "./", by a link or a hard link, or a
// name not yet made, is a usage error naming both, and nothing is read or written. So is a
// reference that --update would write in a form that loses colours.
TEST(GoldenImageFiles, ACheckThatWouldPassByItselfIsAUsageError)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(9);
    WriteBitmap(dir / "ref.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "act.bmp", kScreenWidth, kScreenHeight, WithPixel(screen, 1, 1, 0));
    WriteBitmap(dir / "mask.bmp", kScreenWidth, kScreenHeight,
                std::vector<Colour>(screen.size(), 0xFFFFFF));
    // Two more names for ref.bmp. Neither can be told from another file by its spelling, so the
    // program has to look at what the names lead to.
    fs::create_symlink(dir / "ref.bmp", dir / "link.bmp");
    fs::create_hard_link(dir / "ref.bmp", dir / "hard.bmp");
    const std::string ref = (dir / "ref.bmp").string();
    const std::string act = (dir / "act.bmp").string();
    const std::string mask = (dir / "mask.bmp").string();
    // Joining paths does not tidy them, so the "." stays in the name and the program gets a
    // different spelling of the same file.
    const std::string dotted = (dir / "." / "ref.bmp").string();
    const std::string link = (dir / "link.bmp").string();
    const std::string hard = (dir / "hard.bmp").string();
    // This file is not made before the runs. Its two spellings must be seen as one although there
    // is no file yet to look up.
    const std::string fresh = (dir / "fresh.png").string();
    const std::string freshDotted = (dir / "sub" / ".." / "fresh.png").string();
    // The folder has to exist, or "sub/.." would lead nowhere when the system resolves the name.
    fs::create_directory(dir / "sub");
    // A region reference: its areas beside its picture.
    const std::string regionPicture = (dir / "region.png").string();
    // The areas file and the picture share the stem "region". The command line names region.json,
    // but the clash is with region.png, so that is the name the error has to give.
    const std::string regionAreas = (dir / "region.json").string();
    ASSERT_TRUE(QImage(QString::fromStdString((dir / "ref.bmp").string()))
                    .save(QString::fromStdString(regionPicture)));
    std::ofstream(regionAreas)
        << R"({"area": [{"xpos": 0, "ypos": 0, "width": 64, "height": 48}]})";

    struct Case {
        std::vector<std::string> args;
        std::string first;  // the two names the line gives
        std::string second;
    };
    // The last two cases are of the other kind: a JPEG as the reference to be updated, where one
    // name is at fault and the second is left empty.
    const Case cases[] = {
        {{"snapshot", "--device", "sim", "--expect", ref, ref}, ref, ref},
        {{"snapshot", "--device", "sim", "--expect", ref, dotted}, ref, dotted},
        {{"snapshot", "--device", "sim", "--expect", ref, link}, ref, link},
        {{"snapshot", "--device", "sim", "--expect", ref, hard}, ref, hard},
        {{"snapshot", "--device", "sim", "--expect", ref, "--diff", ref, act}, ref, ref},
        {{"snapshot", "--device", "sim", "--update", "--expect", fresh, freshDotted},
         fresh,
         freshDotted},
        {{"snapshot", "--device", "sim", "--expect", regionAreas, regionPicture},
         regionPicture,
         regionPicture},
        {{"compare", "--diff", regionPicture, regionAreas, act}, regionPicture, regionPicture},
        {{"compare", "--diff", ref, ref, act}, ref, ref},
        {{"compare", "--diff", link, ref, act}, ref, link},
        {{"compare", "--diff", act, ref, act}, act, act},
        {{"compare", "--mask", mask, "--diff", mask, ref, act}, mask, mask},
        {{"compare", "--diff", fresh, "--update", freshDotted, act}, freshDotted, fresh},
        {{"compare", "--update", (dir / "ref.jpg").string(), act}, (dir / "ref.jpg").string(), ""},
        {{"snapshot", "--device", "sim", "--update", "--expect", (dir / "ref.jpeg").string(),
          fresh},
         (dir / "ref.jpeg").string(),
         ""},
    };
    // Taken once all the inputs exist, so later differences come from the runs. The bytes of both
    // pictures are kept as well, because a file overwritten in place need not change the list of
    // entries.
    const std::vector<std::string> before = DirectoryEntries(dir.Path());
    const std::vector<std::uint8_t> refBytes = ReadBytes(dir / "ref.bmp");
    const std::vector<std::uint8_t> actBytes = ReadBytes(dir / "act.bmp");
    for (const Case& c : cases) {
        std::string command;
        for (const std::string& arg : c.args)
            command += arg + " ";
        SCOPED_TRACE(command);
        const ProcessResult run = RunDisplay(c.args);
        EXPECT_EQ(run.exitCode, 64) << Quoted(run);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.first), std::string::npos) << run.err;
        // An empty second name is found in any text, so the JPEG cases pass here on their first
        // name alone.
        EXPECT_NE(run.err.find(c.second), std::string::npos) << run.err;
        EXPECT_EQ(DirectoryEntries(dir.Path()), before) << "a file was written";
        EXPECT_EQ(ReadBytes(dir / "ref.bmp"), refBytes) << "the reference changed";
        EXPECT_EQ(ReadBytes(dir / "act.bmp"), actBytes) << "the picture changed";
    }
    // Two names of two files are no clash.
    const ProcessResult apart =
        RunDisplay({"compare", "--diff", (dir / "diff.png").string(), ref, act});
    // The two pictures differ in one pixel, so 4 shows that the comparison was carried out and not
    // refused with 64.
    EXPECT_EQ(apart.exitCode, 4) << Quoted(apart);
}

// A name is the bytes it is: one that is not UTF-8 is read and written under exactly those
// bytes, so it is found, and two such names never become one.
TEST(PictureNames, NamesThatAreNotUtf8StayTheirBytes)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(11);
    // The byte 0xE9 followed by a dot is not valid UTF-8. The dot also ends the hex escape, which
    // would otherwise take in any hex digits after it.
    const std::string latin1 = (dir / "caf\xe9.bmp").string();  // café in Latin-1
    const std::string other = (dir / "caf\xe8.bmp").string();   // cafè: another file
    WriteBitmap(latin1, kScreenWidth, kScreenHeight, screen);
    // One pixel differs between the two files. If their names were ever mixed up, comparing them
    // would give 0 instead of 4.
    WriteBitmap(other, kScreenWidth, kScreenHeight, WithPixel(screen, 3, 4, 0));

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string written;  // the name a file is written under, when one is
    };
    const Case cases[] = {
        {{"compare", latin1, latin1}, 0, ""},
        {{"compare", latin1, other}, 4, ""},
        {{"compare", "--diff", (dir / "diff\xe9.png").string(), latin1, other},
         4,
         (dir / "diff\xe9.png").string()},
        {{"snapshot", "--device", "sim", (dir / "shot\xe9.png").string()},
         0,
         (dir / "shot\xe9.png").string()},
        {{"logo", "--dry-run", (dir / "frame\xe9.rgb555").string(), latin1},
         0,
         (dir / "frame\xe9.rgb555").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const std::size_t before = DirectoryEntries(dir.Path()).size();
        const ProcessResult run = RunDisplay(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << Quoted(run);
        // The count allows one new entry where a file is expected and none otherwise. Together
        // with the check of the exact name below, it rules out a second file under a converted
        // name.
        EXPECT_EQ(DirectoryEntries(dir.Path()).size(), before + (c.written.empty() ? 0 : 1));
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written)) << "not written under its own bytes";
        }
    }
}

// Input with no end, or more than its form holds, is refused after a bounded read, with a
// line that says what it is.
TEST(PictureInputs, EndlessOrOverlongInputsAreRefusedEarly)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(12);
    WriteBitmap(dir / "a.bmp", kScreenWidth, kScreenHeight, screen);
    std::vector<std::uint8_t> frame = Rgb555Bytes(screen);
    WriteFile(dir / "frame.rgb555", frame);
    // One byte more than a frame holds, 614,401 instead of 614,400, is the smallest excess the
    // program has to notice.
    frame.push_back(0);
    WriteFile(dir / "long.rgb555", frame);
    const std::string a = (dir / "a.bmp").string();
    const std::string program = DisplayProgram();

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"compare", "/dev/zero", a}, "/dev/zero is not a picture"},
        {{"/bin/sh", "-c",
          program + " logo --dry-run " + (dir / "out.bmp").string() + " - < /dev/zero"},
         "- is not a picture"},
        {{"compare", (dir / "long.rgb555").string(), (dir / "frame.rgb555").string()},
         "is longer than one frame"},
        {{"logo", "--dry-run", (dir / "out.bmp").string(), (dir / "long.rgb555").string()},
         "is longer than one frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Standard input can be redirected only through a shell, so that case carries its whole
        // command and goes to RunProcess. The others are arguments for the display program.
        const ProcessResult run = c.args[0] == "/bin/sh" ? RunProcess(c.args) : RunDisplay(c.args);
        EXPECT_EQ(run.exitCode, 3) << Quoted(run);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // An input that is too long must not be described as one that ended too soon.
        EXPECT_EQ(run.err.find("cut short"), std::string::npos) << run.err;
    }
    // Both logo cases name this file as their output, and a refused input must not leave one
    // behind.
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

TEST(SnapshotFiles, PngRecordRawFrameAndScaleAgreeWithTheScreen)
{
    ScratchDirectory dir;
    // Bit 15 set in some words: the device ignores it, so the raw file holds it as 0.
    std::vector<std::uint8_t> screenWords = Rgb555Bytes(DevicePicture(9));
    // Odd indexes are the high bytes of the words, and 0x80 there is bit 15. Steps of 14 keep the
    // index odd: bytes 1, 15 and 29 belong to words 0, 7 and 14.
    for (std::size_t i = 1; i < screenWords.size(); i += 14)
        screenWords[i] |= 0x80;
    WriteFile(dir / "screen.rgb555", screenWords);
    Emulator sim({"--screen", (dir / "screen.rgb555").string()});
    ASSERT_FALSE(sim.Device().empty());
    for (const char* file : {"shot.rgb555", "shot.png", "big.bmp"}) {
        std::vector<std::string> args{"snapshot", "--device", sim.Device(), (dir / file).string()};
        // The option goes in right after "snapshot", ahead of the file name.
        if (std::string(file) == "big.bmp")
            args.insert(args.begin() + 1, {"--scale", "3"});
        const ProcessResult run = RunDisplay(args);
        ASSERT_EQ(run.exitCode, 0) << file << "\n" << Quoted(run);
    }
    // Standard output has no extension to name the format, so --format asks for the raw frame.
    const ProcessResult piped =
        RunDisplay({"snapshot", "--device", sim.Device(), "--format", "rgb555", "-"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;

    std::vector<std::uint8_t> expected = screenWords;
    // Clears bit 15 in all words, touching high bytes only; this is the frame as the device gives
    // it back.
    for (std::size_t i = 1; i < expected.size(); i += 2)
        expected[i] &= 0x7F;
    const std::vector<std::uint8_t> raw = ReadBytes(dir / "shot.rgb555");
    EXPECT_TRUE(raw == expected);
    // The output is copied by its length, so zero bytes within the frame do not cut it short.
    EXPECT_TRUE(std::vector<std::uint8_t>(piped.out.begin(), piped.out.end()) == expected);

    const QImage png(QString::fromStdString((dir / "shot.png").string()), "png");
    ASSERT_FALSE(png.isNull());
    // The sum in the PNG is taken over the raw frame and not over the PNG file, so it can be
    // checked against shot.rgb555. It is written in lower-case hex, as toHex gives it.
    const QByteArray sha = QCryptographicHash::hash(
        QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())), QCryptographicHash::Sha256);
    EXPECT_EQ(png.text("Frame SHA-256").toLatin1(), sha.toHex());
    EXPECT_EQ(png.text("Software"), QString("ravik-display ") + RAVIK_VERSION);
    EXPECT_EQ(png.text("Source"), QString::fromStdString(sim.Device()));
    // The time differs from run to run, so it only has to be a valid ISO date and time.
    EXPECT_TRUE(QDateTime::fromString(png.text("Creation Time"), Qt::ISODate).isValid())
        << png.text("Creation Time").toStdString();

    const std::optional<DecodedBitmap> big = ReadBitmap(dir / "big.bmp");
    ASSERT_TRUE(big);
    ASSERT_EQ(big->width, 3 * kScreenWidth);
    ASSERT_EQ(big->height, 3 * kScreenHeight);
    // The first and the last pixel show that the enlarged picture is complete, and one in between
    // that rows and columns are not swapped.
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {123, 45}}) {
        const Colour colour =
            DeviceToColor(WordAt(expected, static_cast<std::size_t>(y) * kScreenWidth + x));
        // Goes through the 3 x 3 block that one screen pixel becomes, d / 3 giving the row and d %
        // 3 the column. For x 123, y 45 and d 5 that is row 136, column 371.
        for (int d = 0; d < 9; ++d) {
            const std::size_t at = static_cast<std::size_t>(3 * y + d / 3) * big->width + 3 * x +
                                   d % 3;
            EXPECT_EQ(big->pixels[at], colour) << x << "," << y;
        }
    }

    // The raw frame goes back to the device as a start-up picture unchanged.
    EXPECT_EQ(sim.Stop(), 0);
    // A second emulator, started to store the picture it receives; the first one was there to show
    // a screen.
    Emulator receiver({"--logo-out", (dir / "stored.bmp").string()});
    ASSERT_FALSE(receiver.Device().empty());
    const ProcessResult logo =
        RunDisplay({"logo", "--device", receiver.Device(), (dir / "shot.rgb555").string()});
    EXPECT_EQ(logo.exitCode, 0) << Quoted(logo);
    EXPECT_EQ(receiver.Stop(), 0);
    // A raw frame and a bitmap can be compared directly, so the uploaded file is checked against
    // what the receiver stored.
    const ProcessResult same =
        RunDisplay({"compare", (dir / "shot.rgb555").string(), (dir / "stored.bmp").string()});
    EXPECT_EQ(same.exitCode, 0) << Quoted(same);
}

// --- snapshot --stable, --retries ---------------------------------------------------------------

TEST(SnapshotStable, WaitsForTwoEqualFramesOrReportsAScreenThatNeverSettles)
{
    struct Case {
        int changing;
        std::string stable;  // the option as given
        int exitCode;
        int frames;  // the emulator sends
    };
    // After each of the first N frames the screen changes, so frames N + 1 and N + 2 agree.
    const Case cases[] = {
        {0, "--stable", 0, 2},
        {3, "--stable", 0, 5},
        {3, "--stable=4", 5, 4},
        {10, "--stable", 5, 5},
    };
    // With 3 changes, frames 4 and 5 are the first equal pair, so five frames are sent. A limit of
    // 4 stops one frame too early and gives 5 as the exit code. With 10 changes the plain option
    // gives up after five frames, so the second case settles on the last frame allowed.
    for (const Case& c : cases) {
        // A new emulator for each case starts its count of changing frames and its log afresh.
        ScratchDirectory dir;
        Emulator sim(
            {"--changing", std::to_string(c.changing), "--log", (dir / "log.json").string()});
        ASSERT_FALSE(sim.Device().empty());
        const ProcessResult run = RunDisplay(
            {"snapshot", "--device", sim.Device(), c.stable, (dir / "shot.bmp").string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.changing << c.stable << "\n" << Quoted(run);
        // Exit code 5 reports that the screen kept changing, but the picture is still there to
        // look at.
        EXPECT_TRUE(ReadBitmap(dir / "shot.bmp")) << "the last frame is written either way";
        if (c.exitCode == 5) {
            EXPECT_NE(run.err.find("did not settle"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(sim.Stop(), 0);
        const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
        ASSERT_TRUE(report);
        EXPECT_EQ(report->counters["framesSent"].toInt(), c.frames) << c.changing << c.stable;
    }
}

TEST(SnapshotRetries, TryAFailedTransferAgainOverAFreshLink)
{
    struct Case {
        std::string faultyLinks;
        std::string retries;
        int exitCode;
        int failures;  // failed transfers reported
    };
    // Retries come on top of the first try. With one faulty link and no retry the only try fails;
    // with two retries the second try succeeds and the third is not needed. With five faulty links
    // all three tries fail, so three failures are reported.
    const Case cases[] = {
        {"1", "0", 2, 1},
        {"1", "2", 0, 1},
        {"5", "2", 2, 3},
    };
    const std::string failureLine = "ReceiveImage: Ошибка контрольной суммы в группе строк: 10\n";
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const std::vector<Colour> screen = DevicePicture(4);
        WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
        Emulator sim({"--screen", (dir / "screen.bmp").string(), "--fault", "bad-sum=10",
                      "--faulty-links", c.faultyLinks, "--log", (dir / "log.json").string()});
        ASSERT_FALSE(sim.Device().empty());
        const ProcessResult run = RunDisplay({"snapshot", "--device", sim.Device(), "--retries",
                                              c.retries, (dir / "shot.bmp").string()});
        const std::string label = c.faultyLinks + " faulty, " + c.retries + " retries";
        EXPECT_EQ(run.exitCode, c.exitCode) << label << "\n" << Quoted(run);
        std::size_t failures = 0;
        // The search starts at the first failure line directly followed by "Error 2!" and from
        // there counts the failure lines one by one.
        for (std::size_t at = run.err.find(failureLine + "Error 2!\n"); at != std::string::npos;
             at = run.err.find(failureLine, at + 1))
            ++failures;
        EXPECT_EQ(failures, static_cast<std::size_t>(c.failures)) << label << "\n" << run.err;
        const std::optional<DecodedBitmap> shot = ReadBitmap(dir / "shot.bmp");
        // The picture exists exactly when the run succeeded; after the last failed try no readable
        // bitmap is left.
        EXPECT_EQ(shot.has_value(), c.exitCode == 0) << label;
        if (shot) {
            EXPECT_TRUE(shot->pixels == screen) << label;
            // Written as the rows arrived, through a failed transfer and a fresh one: still the
            // very bytes of the whole bitmap.
            EXPECT_TRUE(ReadBytes(dir / "shot.bmp") == ReadBytes(dir / "screen.bmp")) << label;
        }
        EXPECT_EQ(sim.Stop(), 0);
        const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
        ASSERT_TRUE(report);
        // Each try opens a link of its own, so the opens are the failed tries plus one for a
        // success: 1, 2 and 3 for the three cases.
        EXPECT_EQ(report->counters["linkOpens"].toInt(), c.failures + (c.exitCode == 0)) << label;
    }
}

TEST(GoldenImageOptions, AreUsageErrorsWhereTheyDoNotBelong)
{
    // Levels run from 0 to 31, so a tolerance of 32 is out of range. The number for --stable is
    // attached, as in --stable=4, so a separate 1 is not taken as its value. A --format that
    // contradicts the extension is refused as well.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"compare", "only-one.png"},
             {"compare", "--tolerance", "32", "a.png", "b.png"},
             {"compare", "--stable", "a.png", "b.png"},
             {"snapshot", "--tolerance", "1", "s.png"},  // without --expect
             {"snapshot", "--stable", "1", "s.png"},
             {"snapshot", "--retries", "-1", "s.png"},
             {"snapshot", "--format", "gif", "s"},
             {"snapshot", "--format", "bmp", "s.png"},
             {"snapshot", "--scale", "2", "s.rgb555"},
             {"snapshot", "--scale", "0", "s.png"},
             {"snapshot", "--expect", "r.png", "--repeat", "2", "s-{n}.png"},
             {"logo", "--scale", "2", "l.png"},  // without --dry-run
         }) {
        const ProcessResult run = RunDisplay(args);
        EXPECT_EQ(run.exitCode, 64) << args[1] << "\n" << run.err;
        // As for other usage errors, the complaint is exactly one line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
}  // namespace ravik::e2e
