// SPDX-License-Identifier: Apache-2.0
// The command line's repeated snapshots and its prepared start-up pictures, against
// ravik-display-sim as real processes over a real pseudo-terminal.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the display program as a child process, gives it an emulator's device path where a link is
// needed, and judges it by its exit code, its error text and the files it leaves. The repeat tests
// also stop the emulator and read its wire log, so that files can be counted against requests and
// frames. The start-up picture tests prepare one picture twice, once as a dry run and once as an
// upload to the emulator, and compare the two results. The helpers list a folder in sorted order
// and count whole lines of text; the tests work in scratch directories, so they share no files.
std::vector<fs::path> FilesIn(const fs::path& dir)
{
    std::vector<fs::path> files(fs::directory_iterator(dir), {});
    // A directory iterator gives its entries in no particular order, and the callers compare the
    // list with an expected one or count on a steady order.
    std::sort(files.begin(), files.end());
    return files;
}

// Counts whole lines only: a match has to end in a newline and stand at the start of the text or
// right after another newline. In "Error 2!\nError 2!\n" the matches are at 0 and 9, which gives
// 2. A last line without its newline is not counted.
std::size_t CountLines(const std::string& text, const std::string& line)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(line + "\n"); at != std::string::npos;
         at = text.find(line + "\n", at + 1))
        count += at == 0 || text[at - 1] == '\n';
    return count;
}

// --- snapshot --repeat --------------------------------------------------------------------

TEST(RepeatedSnapshots, NumberEveryCaptureZeroPaddedToTheCount)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(3);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    Emulator sim({"--screen", (dir / "screen.bmp").string(), "--log", (dir / "log.json").string()});
    // An empty path means there is no device to run against, so the test ends here instead of
    // failing later for a less clear reason.
    ASSERT_FALSE(sim.Device().empty());
    // The captures get a folder of their own, because screen.bmp and log.json in the scratch
    // directory would otherwise turn up in the listing. The folder has to exist before the run; a
    // capture that cannot be written ends it with exit code 3.
    const fs::path shots = dir / "shots";
    fs::create_directory(shots);

    const ProcessResult run = RunDisplay({"snapshot", "--device", sim.Device(), "--repeat", "10",
                                          "--interval", "0", (shots / "shot-{n}.bmp").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<fs::path> expected;
    // The count 10 has two digits, so the first number is 01. The padding also makes the sorted
    // listing the same as the order of capture.
    for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
        expected.push_back(shots / ("shot-" + std::string(n) + ".bmp"));
    // Comparing the whole list finds a missing file, a file too many and a wrongly padded name in
    // one step.
    ASSERT_EQ(FilesIn(shots), expected);
    for (const fs::path& shot : expected) {
        const std::optional<DecodedBitmap> picture = ReadBitmap(shot);
        ASSERT_TRUE(picture) << shot;
        EXPECT_TRUE(picture->pixels == screen) << shot;
    }
    // The log is read after the emulator has ended, so its counters cover the whole run.
    EXPECT_EQ(sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->counters["framesSent"].toInt(), 10);
}

TEST(RepeatedSnapshots, TimeStampedNamesNeverMeetAndPngWorksToo)
{
    ScratchDirectory dir;
    Emulator sim({});
    ASSERT_FALSE(sim.Device().empty());
    // Unpaced, several captures fall into one second: they must still get names of their own.
    const ProcessResult run = RunDisplay({"snapshot", "--device", sim.Device(), "--repeat=4",
                                          "--interval=0", (dir / "at-{ts}.png").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<fs::path> files = FilesIn(dir.Path());
    // Two captures under one name would leave fewer than four files, since the later one would
    // replace the earlier.
    ASSERT_EQ(files.size(), 4u);
    QImage first;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        EXPECT_EQ(name.rfind("at-", 0), 0u) << name;
        // The shortest name allowed is 22 characters: "at-", 8 digits, a dash, 6 digits and
        // ".png". Longer ones pass too, which leaves room for whatever keeps captures of the same
        // second apart.
        EXPECT_GE(name.size(), std::string("at-20240101-120000.png").size()) << name;
        const QImage picture(QString::fromStdString(file.string()), "png");
        ASSERT_FALSE(picture.isNull()) << name;
        // A null image stands for "no reference yet". The check above has ruled out a null
        // picture, so the first file sets the reference and the later ones are compared with it.
        if (first.isNull())
            first = picture;
        EXPECT_EQ(picture, first) << name;
    }
}

TEST(RepeatedSnapshots, GoOnAfterATransferFailureAndEndWhenTheLinkCannotBeOpened)
{
    ScratchDirectory dir;
    Emulator sim({"--fault", "bad-sum=10", "--log", (dir / "log.json").string()});
    ASSERT_FALSE(sim.Device().empty());
    const fs::path shots = dir / "shots";
    fs::create_directory(shots);
    const ProcessResult failing = RunDisplay({"snapshot", "--device", sim.Device(), "--repeat", "3",
                                              "--interval", "0", (shots / "s-{n}.bmp").string()});
    EXPECT_EQ(failing.exitCode, 2);
    // One error line for each of the three captures shows that a failed transfer did not end the
    // run.
    EXPECT_EQ(CountLines(failing.err, "Error 2!"), 3u) << failing.err;
    EXPECT_EQ(CountLines(failing.err, "ReceiveImage: Ошибка контрольной суммы в группе строк: 10"),
              3u);
    EXPECT_TRUE(FilesIn(shots).empty());  // a failed capture writes nothing
    EXPECT_EQ(sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    // Three requests on the wire confirm that the later captures were really tried, not merely
    // reported as failed.
    EXPECT_EQ(report->counters["snapshotRequests"].toInt(), 3);

    // A count of 0 sets no limit, so this run returns only because a link that cannot be opened
    // ends it. A single "Error 1!" shows that it was not tried again.
    const ProcessResult noLink =
        RunDisplay({"snapshot", "--device", (dir / "no-such-tty").string(), "--repeat", "0",
                    "--interval", "0", (shots / "s-{n}.bmp").string()});
    EXPECT_EQ(noLink.exitCode, 1);
    EXPECT_EQ(CountLines(noLink.err, "Error 1!"), 1u) << noLink.err;
    EXPECT_TRUE(FilesIn(shots).empty());
}

TEST(RepeatedSnapshots, CtrlCEndsTheRunBetweenCapturesWithEveryFileWhole)
{
    const std::optional<fs::path> timeout = FindProgram("timeout");
    if (!timeout)
        GTEST_SKIP() << "needs timeout (coreutils)";
    // SIGTERM, as a service manager sends it, is held back just like Ctrl+C.
    for (const char* signal : {"INT", "TERM"}) {
        SCOPED_TRACE(signal);
        ScratchDirectory dir;
        const std::vector<Colour> screen = DevicePicture(7);
        WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
        // Paced, a capture takes about 0.8 s, so the signal comes in the middle of one.
        Emulator sim({"--pace", "--screen", (dir / "screen.bmp").string(), "--log",
                      (dir / "log.json").string()});
        ASSERT_FALSE(sim.Device().empty());
        const fs::path shots = dir / "shots";
        fs::create_directory(shots);

        // With --preserve-status, timeout returns the display program's own exit code instead of
        // its 124 for a run that timed out. The signal comes at 1.2 s, when the first capture is
        // done at about 0.8 s and the second is under way.
        const ProcessResult run =
            RunProcess({timeout->string(), "--preserve-status", std::string("--signal=") + signal,
                        "1.2", DisplayProgram(), "snapshot", "--device", sim.Device(), "--repeat",
                        "0", "--interval", "0", (shots / "s-{n}.bmp").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;  // every capture it took succeeded
        EXPECT_EQ(run.err, "");
        const std::vector<fs::path> files = FilesIn(shots);
        // Without at least one file the loop below would check nothing and still pass.
        ASSERT_GE(files.size(), 1u);
        for (const fs::path& file : files) {
            const std::optional<DecodedBitmap> picture = ReadBitmap(file);
            ASSERT_TRUE(picture) << file;
            EXPECT_TRUE(picture->pixels == screen) << file;
        }
        // The capture under way when the signal came was finished, and no other was started.
        EXPECT_EQ(sim.Stop(), 0);
        const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
        ASSERT_TRUE(report);
        EXPECT_EQ(report->counters["snapshotRequests"].toInt(), static_cast<int>(files.size()));
        EXPECT_EQ(report->counters["framesSent"].toInt(), static_cast<int>(files.size()));
    }
}

// --- logo --fit --dither --dry-run ----------------------------------------------------------

// A picture of colours the device cannot hold exactly, of another size than the screen.
void WriteGlowPicture(const fs::path& path)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The corners lie about 180 pixels from the centre, beyond the radius of 160, so they take the
    // end colour unmixed. Inside the radius the colours run smoothly, which gives rounding and
    // dithering something to work on.
    QRadialGradient glow(150, 100, 160);
    glow.setColorAt(0, QColor(250, 203, 121));
    glow.setColorAt(1, QColor(19, 11, 61));
    painter.fillRect(picture.rect(), glow);
    painter.end();
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "png"));
}

// The parameter is the list of preparation options, put unchanged into both the dry run and the
// upload.
class DryRun : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(DryRun, WritesExactlyTheFrameARealUploadDelivers)
{
    ScratchDirectory dir;
    WriteGlowPicture(dir / "glow.png");
    const std::vector<std::string>& preparation = GetParam();

    // The dry run opens no link, so it takes no --device.
    std::vector<std::string> dryArgs{"logo", "--dry-run", (dir / "dry.bmp").string()};
    // The options go in after the output name, so that name stays at index 2, where the PNG run
    // below replaces it.
    dryArgs.insert(dryArgs.end(), preparation.begin(), preparation.end());
    dryArgs.push_back((dir / "glow.png").string());
    const ProcessResult dry = RunDisplay(dryArgs);
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.err, "");

    Emulator sim({"--logo-out", (dir / "stored.bmp").string()});
    ASSERT_FALSE(sim.Device().empty());
    std::vector<std::string> uploadArgs{"logo", "--device", sim.Device()};
    uploadArgs.insert(uploadArgs.end(), preparation.begin(), preparation.end());
    uploadArgs.push_back((dir / "glow.png").string());
    const ProcessResult upload = RunDisplay(uploadArgs);
    EXPECT_EQ(upload.exitCode, 0) << upload.err;
    EXPECT_EQ(sim.Stop(), 0);

    const std::vector<std::uint8_t> stored = ReadBytes(dir / "stored.bmp");
    // 640 x 480 pixels of 3 bytes are 921,600 bytes, and the bitmap's headers add 54. A wrong size
    // ends the test before the contents are compared.
    ASSERT_EQ(stored.size(), 921'654u);
    EXPECT_TRUE(ReadBytes(dir / "dry.bmp") == stored);

    // The same frame as PNG.
    std::vector<std::string> pngArgs = dryArgs;
    pngArgs[2] = (dir / "dry.png").string();
    EXPECT_EQ(RunDisplay(pngArgs).exitCode, 0);
    const std::optional<DecodedBitmap> frame = ReadBitmap(dir / "stored.bmp");
    ASSERT_TRUE(frame);
    const QImage png = QImage(QString::fromStdString((dir / "dry.png").string()), "png")
                           .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), QSize(kScreenWidth, kScreenHeight));
    // Differing pixels are counted and checked once, so a bad frame gives one failure and not up
    // to 307,200.
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const QRgb rgb = png.pixel(x, y);
            // Colour keeps red in its lowest byte and blue in the third, the reverse of QRgb. Pure
            // red is 0xFFFF0000 as QRgb and 0x0000FF as Colour, so the channels are put together
            // anew before comparing.
            const Colour colour =
                static_cast<Colour>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
            differing += colour != frame->pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Preparations, DryRun,
                         // The window sends the top-left corner, as --crop does.
                         ::testing::Values(std::vector<std::string>{"--crop"},
                                           std::vector<std::string>{"--fit"},
                                           std::vector<std::string>{"--crop", "--dither"},
                                           std::vector<std::string>{"--fit", "--dither"}),
                         [](const auto& caseInfo) {
                             // The names are built from --fit and --dither alone: "--crop" with
                             // "--dither" gives "Dither", and "--fit" with "--dither" gives
                             // "FitDither".
                             std::string name;
                             for (const std::string& option : caseInfo.param)
                                 name += option == "--fit"      ? "Fit"
                                         : option == "--dither" ? "Dither"
                                                                : "";
                             // "--crop" alone adds nothing to the name, and GoogleTest does not
                             // accept an empty one. Names must also differ within the suite, so a
                             // new list of options needs a name of its own.
                             return name.empty() ? std::string("AsTheWindowSendsIt") : name;
                         });

TEST(FeatureOptions, AreUsageErrorsWhereTheyDoNotBelong)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"snapshot", "--repeat", "3", "same.bmp"},  // would replace itself
             {"snapshot", "--repeat", "-1", "s-{n}.bmp"},
             {"snapshot", "--repeat"},
             {"snapshot", "--interval", "1", "s.bmp"},  // without --repeat
             {"snapshot", "--repeat", "2", "--interval", "soon", "s-{n}.bmp"},
             {"snapshot", "--fit", "s.bmp"},
             {"logo", "--repeat", "2", "l-{n}.bmp"},
             {"logo", "--dry-run"},
             {"--dither"},
         }) {
        const ProcessResult run = RunDisplay(args);
        EXPECT_EQ(run.exitCode, 64) << args[1];
        // A usage error is exactly one line, and that line points to --help.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
    const ProcessResult help = RunDisplay({"--help"});
    for (const char* option :
         {"--repeat N", "--interval SECONDS", "--fit", "--dither", "--dry-run OUT", "{n}", "{ts}"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace ravik::e2e
