// SPDX-License-Identifier: Apache-2.0
// ravik-display's command line against ravik-display-sim, both as real processes talking over
// a real pseudo-terminal.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <fstream>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the display program as a child process, mostly against an emulator process reached through
// the device path that emulator reports, and judges it by exit code, output text, files written
// and the bytes the emulator logged. Each test keeps its files in its own scratch directory. Where
// a test reads the emulator's log or stored picture, it stops the emulator first. The expected
// exit codes are 1 for a link that cannot be opened, 2 for a device that answers wrongly or not at
// all, 3 for a file problem and 64 for a usage error.
constexpr std::size_t kSnapshotFileBytes = 921'654;
// The line after "Error 2!" when the link held and the device was at fault.
const std::string kDeviceAtFault = "The device did not answer as it should; switch it off and "
                                   "on again, then run the command again.\n";
const std::string kNoDevice = "; plug the display in and check its cable, or try --device sim "
                              "for the simulated display.\n";

// `text` with every DEVICE replaced by `device`.
std::string WithDevice(std::string text, const std::string& device)
{
    // The search goes on behind the inserted text, so a device path that itself contains DEVICE is
    // not replaced again without end.
    for (std::size_t at = text.find("DEVICE"); at != std::string::npos;
         at = text.find("DEVICE", at + device.size()))
        text.replace(at, 6, device);
    return text;
}

// A wrong size is reported here but does not stop the test; the pixels are returned either way for
// the caller to compare.
std::vector<Colour> ScreenOf(const DecodedBitmap& bitmap)
{
    EXPECT_EQ(bitmap.width, kScreenWidth);
    EXPECT_EQ(bitmap.height, kScreenHeight);
    return bitmap.pixels;
}

// The parameter says whether the emulator is started with --pace; the result must be the same both
// ways.
class SnapshotCommand : public ::testing::TestWithParam<bool> {};

TEST_P(SnapshotCommand, WritesTheScreenPixelForPixelAndLeavesNoSettingsFile)
{
    const bool paced = GetParam();
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(1);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    std::vector<std::string> simArgs{"--screen", (dir / "screen.bmp").string(), "--log",
                                     (dir / "log.json").string()};
    if (paced)
        simArgs.push_back("--pace");
    Emulator sim(simArgs);
    ASSERT_FALSE(sim.Device().empty());

    // The command runs in a directory of its own, apart from the emulator's picture and log, so
    // the listing below shows just what the command created. The output name is relative for the
    // same reason.
    const fs::path work = dir / "work";
    fs::create_directory(work);
    ProcessOptions inWork;
    inWork.workingDirectory = work;
    const ProcessResult run =
        RunDisplay({"snapshot", "--device", sim.Device(), "shot.bmp"}, inWork);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");  // not a terminal: no progress bar
    EXPECT_EQ(run.out, "");

    // 640 x 480 pixels of 3 bytes are 921,600, and the bitmap headers add 54.
    EXPECT_EQ(fs::file_size(work / "shot.bmp"), kSnapshotFileBytes);
    const std::optional<DecodedBitmap> shot = ReadBitmap(work / "shot.bmp");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(ScreenOf(*shot) == screen);
    // Comparing the whole listing catches any extra file, whatever its name.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(work), {}),
              std::vector<fs::path>{work / "shot.bmp"});

    EXPECT_EQ(sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    // One frame and one request for each group: the picture came through at the first try, with no
    // group asked for twice.
    EXPECT_EQ(report->counters["framesSent"].toInt(), 1);
    EXPECT_EQ(report->counters["groupRequests"].toInt(), kGroupCount);
}

INSTANTIATE_TEST_SUITE_P(Wire, SnapshotCommand, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "Paced" : "Unpaced"; });

// One fault and how the command must report it. The expected text has DEVICE where the emulator's
// path belongs, since that path is known only once the emulator runs.
struct FailedSnapshot {
    const char* name;
    std::vector<std::string> simArgs;
    int exitCode;
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailedSnapshot. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const FailedSnapshot& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSnapshotCommand : public ::testing::TestWithParam<FailedSnapshot> {};

TEST_P(FailedSnapshotCommand, ReportsTheLineAndWritesNoFile)
{
    const FailedSnapshot& c = GetParam();
    ScratchDirectory dir;
    Emulator sim(c.simArgs);
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult run =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "shot.bmp").string()});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, WithDevice(c.err, sim.Device()));
    // Even a fault late in the transfer, such as a bad sum in group 10 or a missing closing
    // answer, must leave no partial picture behind.
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

// In the first four cases the link opens and the device misbehaves, so they end with 2 and the
// advice to switch it off and on. In Absent the port itself cannot be opened, so it ends with 1,
// the system's reason and the advice about the cable. The number given to a fault comes back in
// the message, as 10 does for bad-sum=10.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSnapshotCommand,
    ::testing::Values(
        FailedSnapshot{"BadSum",
                       {"--fault", "bad-sum=10"},
                       2,
                       "ReceiveImage: Ошибка контрольной суммы в группе строк: 10\nError 2!\n" +
                           kDeviceAtFault},
        FailedSnapshot{"WrongFirstAnswer",
                       {"--fault", "first-answer=53"},
                       2,
                       "ReceiveImage: Неверный первый ответ: 53\nError 2!\n" + kDeviceAtFault},
        FailedSnapshot{"NoClosingAnswer",
                       {"--fault", "stop-after=59"},
                       2,
                       "ReceiveImage: Нет второго ответа\nError 2!\n" + kDeviceAtFault},
        // The stall outlasts both the block read and the sum read after it.
        FailedSnapshot{"StallInGroup",
                       {"--fault", "pause-group=3", "--pause-ms", "1000"},
                       2,
                       "ReceiveImage: Ошибка приема данных в группе строк: 3\nError 2!\n" +
                           kDeviceAtFault},
        FailedSnapshot{"Absent",
                       {"--fault", "absent"},
                       1,
                       "InitConnect: Не удается создать порт!\nError 1!\n"
                       "No device found (DEVICE: Input/output error)" +
                           kNoDevice}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// This plain suite can share its name with the parameterized one above because that one is
// registered with the prefix "Wire/". The emulator serves two snapshots, one with standard error
// on a terminal and one without.
TEST(SnapshotCommand, DrawsAProgressBarOnlyOnATerminal)
{
    ScratchDirectory dir;
    Emulator sim({"--exit-after", "2"});
    ASSERT_FALSE(sim.Device().empty());
    ProcessOptions onTerminal;
    onTerminal.stderrIsTerminal = true;
    const ProcessResult run =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "shot.bmp").string()}, onTerminal);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A full bar is 40 marks wide, and the carriage return redraws it on the same line.
    EXPECT_NE(run.err.find("\r[" + std::string(40, '#') + "] 100%"), std::string::npos) << run.err;
    // The bracket and the percent sign pin this to an early step: neither "] 10%" nor "] 100%"
    // contains it. So the bar was drawn during the transfer and not just at its end.
    EXPECT_NE(run.err.find("] 1%"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(dir / "shot.bmp"));

    const ProcessResult piped =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "piped.bmp").string()});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
}

TEST(SnapshotCommand, SilentDeviceFailsAfterAboutTheReadTimeOut)
{
    ScratchDirectory dir;
    Emulator sim({"--fault", "silent"});
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult run =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "shot.bmp").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "ReceiveImage: Нет первого ответа\nError 2!\n" + kDeviceAtFault);
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
    // It waited for the snapshot's read time-out of 300 ms, not the upload's 2,000 ms (how
    // long it takes in all is a figure of bench/).
    EXPECT_GE(run.elapsed, 300ms);
    // The elapsed time cannot show which time-out was set, so a second run with --verbose has the
    // program state it. The text is searched for rather than compared whole, because other lines
    // surround it.
    const ProcessResult told = RunDisplay(
        {"snapshot", "--verbose", "--device", sim.Device(), (dir / "shot.bmp").string()});
    EXPECT_NE(told.err.find("link: time-outs read 300 ms, write none: ok\n"), std::string::npos)
        << told.err;
}

TEST(SnapshotCommand, MissingDevicePathIsALinkFailure)
{
    ScratchDirectory dir;
    // No emulator is needed: the path lies in the fresh scratch directory, where nothing has that
    // name.
    const ProcessResult run = RunDisplay(
        {"snapshot", "--device", (dir / "no-such-tty").string(), (dir / "shot.bmp").string()});
    EXPECT_EQ(run.exitCode, 1);
    // The same two opening lines as for an absent device, but the reason in brackets now names the
    // missing path.
    EXPECT_EQ(run.err, "InitConnect: Не удается создать порт!\nError 1!\nNo device found (" +
                           (dir / "no-such-tty").string() + ": No such file or directory)" +
                           kNoDevice);
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

// One emulator serves both snapshots (the client closes and reopens the line) and ends by
// itself after them.
TEST(SnapshotCommand, WritesPngByItsNameAndBitmapToStandardOutput)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(3);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    Emulator sim({"--screen", (dir / "screen.bmp").string(), "--exit-after", "2"});
    ASSERT_FALSE(sim.Device().empty());

    // The name ends in capitals, so the choice of PNG must not depend on the case of the
    // extension.
    const ProcessResult png =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "SHOT.PNG").string()});
    EXPECT_EQ(png.exitCode, 0) << png.err;
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString((dir / "SHOT.PNG").string()), "png"));
    ASSERT_EQ(picture.size(), QSize(kScreenWidth, kScreenHeight));
    // Differences are counted and checked once, so a wrong picture gives one failure and not up to
    // 307,200.
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const QRgb rgb = picture.pixel(x, y);
            // A Colour holds red in its lowest byte, then green, then blue, while QRgb has blue
            // lowest, so the channels are put together anew. Pure red is 0x0000FF here and
            // 0xFF0000 in the colour part of a QRgb.
            const Colour c = static_cast<Colour>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
            differing += c != screen[static_cast<std::size_t>(y) * kScreenWidth + x];
        }
    EXPECT_EQ(differing, 0);

    const ProcessResult stdoutShot = RunDisplay({"snapshot", "--device", sim.Device(), "-"});
    EXPECT_EQ(stdoutShot.exitCode, 0) << stdoutShot.err;
    // The exact size also proves that nothing but the bitmap went to standard output; a single
    // line of text there would spoil the file for whoever reads the pipe.
    EXPECT_EQ(stdoutShot.out.size(), kSnapshotFileBytes);
    DecodedBitmap bitmap;
    ASSERT_TRUE(DecodeBitmap(std::span(reinterpret_cast<const std::uint8_t*>(stdoutShot.out.data()),
                                       stdoutShot.out.size()),
                             bitmap));
    EXPECT_TRUE(ScreenOf(bitmap) == screen);

    // No Stop here: the second snapshot reaches the --exit-after count and the emulator has to end
    // by itself.
    EXPECT_EQ(sim.WaitForExit(5s), 0);
}

TEST(SnapshotCommand, UnwritableFileIsAFileError)
{
    ScratchDirectory dir;
    Emulator sim({"--exit-after", "2"});
    ASSERT_FALSE(sim.Device().empty());
    // Both picture formats must report the failure in the same words and with the same exit code.
    for (const char* name : {"shot.bmp", "shot.png"}) {
        const std::string path = (dir / "no-such-dir" / name).string();
        const ProcessResult run = RunDisplay({"snapshot", "--device", sim.Device(), path});
        EXPECT_EQ(run.exitCode, 3) << name;
        EXPECT_EQ(run.err, "Cannot create file " + path +
                               ": No such file or directory; choose another name or folder\n");
    }
}

TEST(LogoCommand, DeviceStoresThePictureThenGetsTheCommandAt2400Baud)
{
    ScratchDirectory dir;
    const std::vector<Colour> logo = DevicePicture(2);
    WriteBitmap(dir / "logo.bmp", kScreenWidth, kScreenHeight, logo);
    Emulator sim(
        {"--logo-out", (dir / "stored.bmp").string(), "--log", (dir / "log.json").string()});
    ASSERT_FALSE(sim.Device().empty());

    const ProcessResult run =
        RunDisplay({"logo", "--device", sim.Device(), (dir / "logo.bmp").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The stored picture and the log are read only after the emulator has ended.
    EXPECT_EQ(sim.Stop(), 0);

    const std::optional<DecodedBitmap> stored = ReadBitmap(dir / "stored.bmp");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(ScreenOf(*stored) == logo);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    // Asking for the bytes sent at 2400 baud separates the command from the picture, which goes at
    // another rate. The comparison is exact, so these three bytes must be all that was sent at
    // that rate.
    EXPECT_EQ(report->Bytes("toDevice", 2400), (std::vector<std::uint8_t>{0x4B, 0x62, 0xAA}));
    EXPECT_EQ(report->counters["logosReceived"].toInt(), 1);
    EXPECT_EQ(report->counters["kbCommands"].toInt(), 1);
}

TEST(LogoCommand, SmallPngWithCropGoesToTheTopLeftOnWhite)
{
    ScratchDirectory dir;
    QImage small(320, 240, QImage::Format_RGB32);
    const std::vector<Colour> colours = DevicePicture(4);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // The small picture takes its pixels from the top left of a full-width one, so the row
            // stride is 640 and not 320. Its last pixel, x 319 and y 239, comes from index 239 *
            // 640 + 319 = 153,279.
            const Colour c = colours[static_cast<std::size_t>(y) * kScreenWidth + x];
            small.setPixel(x, y, qRgb(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF));
        }
    ASSERT_TRUE(small.save(QString::fromStdString((dir / "small.png").string()), "png"));
    Emulator sim({"--logo-out", (dir / "stored.bmp").string()});
    ASSERT_FALSE(sim.Device().empty());

    const ProcessResult run =
        RunDisplay({"logo", "--crop", "--device", sim.Device(), (dir / "small.png").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sim.Stop(), 0);

    const std::optional<DecodedBitmap> stored = ReadBitmap(dir / "stored.bmp");
    ASSERT_TRUE(stored);
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
            // Since the source used the same stride, one index serves both pictures: inside 320 x
            // 240 the stored pixel must equal the source at that index, and everywhere else it
            // must be white.
            const Colour expected = x < 320 && y < 240 ? colours[i] : 0xFFFFFF;
            differing += stored->pixels[i] != expected;
        }
    EXPECT_EQ(differing, 0);
}

// A picture of another size than the screen's is never cut or scaled silently: without --fit
// or --crop the command says so and opens no link.
TEST(LogoCommand, APictureOfAnotherSizeNeedsFitOrCrop)
{
    ScratchDirectory dir;
    // The picture is refused if either side differs, even by the single extra row of 640 x 481.
    // The exact size needs no option, and --fit together with --crop is a usage error even when
    // the size is right.
    const struct {
        int width;
        int height;
        std::vector<std::string> options;
        int exitCode;
        std::string err;  // FILE stands for the picture's name
    } cases[] = {
        {1920,
         1080,
         {},
         3,
         "ravik-display: FILE is 1920 x 1080, not 640 x 480; give --fit to scale it to the "
         "screen or --crop to send its top-left corner as it is\n"},
        {320,
         240,
         {},
         3,
         "ravik-display: FILE is 320 x 240, not 640 x 480; give --fit to scale it to the screen "
         "or --crop to send its top-left corner as it is\n"},
        {640,
         481,
         {},
         3,
         "ravik-display: FILE is 640 x 481, not 640 x 480; give --fit to scale it to the screen "
         "or --crop to send its top-left corner as it is\n"},
        {640, 480, {}, 0, ""},
        {1920, 1080, {"--fit"}, 0, ""},
        {1920, 1080, {"--crop"}, 0, ""},
        {320, 240, {"--crop"}, 0, ""},
        {640,
         480,
         {"--fit", "--crop"},
         64,
         "ravik-display: --fit and --crop say different things; give one of them; try "
         "'ravik-display --help'\n"},
    };
    // Each case gets a fresh emulator, so its log holds the traffic of that case alone. The log
    // and any picture of the same size are overwritten by the next case.
    for (const auto& c : cases) {
        const std::string file =
            (dir / (std::to_string(c.width) + "x" + std::to_string(c.height) + ".png")).string();
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(QString::fromStdString(file), "png"));
        Emulator sim({"--log", (dir / "wire.json").string()});
        ASSERT_FALSE(sim.Device().empty());
        std::vector<std::string> args{"logo", "--device", sim.Device()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const ProcessResult run = RunDisplay(args);
        SCOPED_TRACE(file);
        EXPECT_EQ(run.exitCode, c.exitCode);
        std::string err = c.err;
        // Only the messages about size contain FILE; the other expected texts stay as they are.
        if (const std::size_t at = err.find("FILE"); at != std::string::npos)
            err.replace(at, 4, file);
        EXPECT_EQ(run.err, err);
        // Stopping comes before reading the log, and an exit code of 0 shows that the emulator
        // also ends normally when no picture was sent.
        EXPECT_EQ(sim.Stop(), 0);
        const std::optional<WireReport> wire = ReadWireReport(dir / "wire.json");
        ASSERT_TRUE(wire);
        // This checks both directions: a refused picture puts no byte on the line, and an accepted
        // one puts some there.
        EXPECT_EQ(wire->Bytes("toDevice").empty(), c.exitCode != 0)
            << "a refused picture is never sent";
    }
}

TEST(LogoCommand, RejectedUploadSendsNoCommand)
{
    ScratchDirectory dir;
    WriteBitmap(dir / "logo.bmp", kScreenWidth, kScreenHeight, DevicePicture(5));
    // The emulator answers the first byte with 53, so the upload must break off before any of the
    // picture is sent.
    Emulator sim({"--fault", "first-answer=53", "--logo-out", (dir / "stored.bmp").string(),
                  "--log", (dir / "log.json").string()});
    ASSERT_FALSE(sim.Device().empty());

    const ProcessResult run =
        RunDisplay({"logo", "--device", sim.Device(), (dir / "logo.bmp").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "SaveLogo: Неверный первый ответ: 53\nError 2!\n" + kDeviceAtFault);
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_FALSE(fs::exists(dir / "stored.bmp"));
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->Bytes("toDevice", 2400).empty());
    // Just the opening byte went out. Together with the empty result at 2400 baud, this shows that
    // the store command is not sent after a failed upload.
    EXPECT_EQ(report->Bytes("toDevice"), std::vector<std::uint8_t>{0x88});
}

// A picture that cannot be loaded is a file error before any link is opened.
// A picture that cannot be sent whole is refused before any link is opened: the device path
// does not exist, so an attempt would end with exit 1 instead of 3.
TEST(LogoCommand, UnreadablePictureIsAFileError)
{
    ScratchDirectory dir;
    const std::string missing = (dir / "missing.bmp").string();
    const std::string text = (dir / "notes.txt").string();
    std::ofstream(text) << "not a picture";
    const std::string empty = (dir / "empty.png").string();
    // Opening the stream for writing already creates the file, so it exists with a length of zero.
    // That is a case of its own, with another message than a missing file.
    std::ofstream(empty).flush();
    const std::string whole = (dir / "whole.bmp").string();
    WriteBitmap(whole, kScreenWidth, kScreenHeight, DevicePicture(3));
    const std::vector<std::uint8_t> bitmap = ReadBytes(whole);
    const std::string cutBitmap = (dir / "cut.bmp").string();
    // The first 50,000 bytes keep the start of the file intact, so it is recognized as a bitmap
    // and has to be refused for its missing pixels, not as an unknown format.
    std::ofstream(cutBitmap, std::ios::binary)
        .write(reinterpret_cast<const char*>(bitmap.data()), 50'000);
    const std::string cutJpeg = (dir / "cut.jpg").string();
    {
        QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Encoded in memory first, so that the length is known and exactly half can be written.
        // The file begins as a proper JPEG and breaks off inside.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPG"));
        std::ofstream(cutJpeg, std::ios::binary).write(jpeg.constData(), jpeg.size() / 2);
    }
    // libpng's own "libpng error: ..." line must not come before ours.
    const std::string cutPng = (dir / "cut.png").string();
    {
        QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        std::ofstream(cutPng, std::ios::binary).write(png.constData(), png.size() / 2);
    }
    // The reason is the first line expected on standard error; the line that names the file again
    // follows it in every case.
    struct Case {
        std::string file;
        std::string reason;
    };
    for (const Case& c : {
             Case{missing, "cannot read " + missing +
                               ": No such file or directory; check its name and permissions"},
             Case{text, text + " is not a picture this program reads; convert it to PNG or BMP"},
             Case{empty, empty + " is empty; choose a picture file"},
             Case{cutBitmap, cutBitmap + " is damaged or cut short, so only part of it would be "
                                         "sent; use a complete picture file"},
             Case{cutJpeg, cutJpeg + " is damaged or cut short, so only part of it would be "
                                     "sent; use a complete picture file"},
             Case{cutPng, cutPng + " is damaged or cut short, so only part of it would be "
                                   "sent; use a complete picture file"},
         }) {
        const ProcessResult run =
            RunDisplay({"logo", "--device", (dir / "no-such-tty").string(), c.file});
        EXPECT_EQ(run.exitCode, 3) << c.file;
        // The whole of standard error is compared, so a message printed by a picture library on
        // its own would fail the test.
        EXPECT_EQ(run.err, c.reason + "\nНе удается открыть файл '" + c.file + "'\n");
    }
}

// The content decides the format, and "-" is standard input.
TEST(LogoCommand, ReadsByContentAndFromStandardInput)
{
    ScratchDirectory dir;
    const std::vector<Colour> picture = DevicePicture(4);
    WriteBitmap(dir / "frame.bmp", kScreenWidth, kScreenHeight, picture);
    QImage png(QString::fromStdString((dir / "frame.bmp").string()));
    // A PNG under a bitmap's name: a program that went by the extension would choose the wrong
    // reader.
    ASSERT_TRUE(png.save(QString::fromStdString((dir / "png-named.bmp").string()), "PNG"));
    // The same picture arrives by name, as a redirected file and through a pipe. The pipe matters
    // because it cannot be rewound after a look at the first bytes, as a file can. With --dry-run
    // the picture goes to out.bmp, so no device is needed.
    for (const std::string& command :
         {"'" + DisplayProgram() + "' logo --dry-run out.bmp png-named.bmp",
          "'" + DisplayProgram() + "' logo --dry-run out.bmp - < png-named.bmp",
          "cat png-named.bmp | '" + DisplayProgram() + "' logo --dry-run out.bmp -"}) {
        ProcessOptions inDir;
        inDir.workingDirectory = dir.Path();
        // Otherwise the output of the previous command could pass for that of one that wrote
        // nothing. For the first command there is no file yet, which is not an error here.
        fs::remove(dir / "out.bmp");
        // The shell is needed for the redirection and the pipe. In the piped command its exit code
        // is that of the last program, the one under test.
        const ProcessResult run = RunProcess({"sh", "-c", command}, inDir);
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        const std::optional<DecodedBitmap> out = ReadBitmap(dir / "out.bmp");
        ASSERT_TRUE(out) << command;
        EXPECT_TRUE(out->pixels == picture) << command;
    }
}

TEST(CommandLine, UsageErrorsGiveOneLineHint)
{
    // Covers missing and surplus arguments, an option with no value or an empty one, an unknown
    // option, an unknown command and an option the command does not take.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"snapshot"},
             {"snapshot", "a.bmp", "b.bmp"},
             {"logo"},
             {"snapshot", "--device"},
             {"snapshot", "--device=", "a.bmp"},
             {"--bogus"},
             {"frobnicate"},
             {"devices", "extra"},
             {"snapshot", "--from-menu", "a.bmp"},
         }) {
        const ProcessResult run = RunDisplay(args);
        EXPECT_EQ(run.exitCode, 64) << args.front();
        EXPECT_EQ(run.out, "");
        // Exactly one line break: the error and its pointer to --help share a single line, with no
        // usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

TEST(CommandLine, HelpAndVersion)
{
    const ProcessResult help = RunDisplay({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The help is searched for its command lines only, so other wording can change freely, while
    // the version line below must match to the last character.
    EXPECT_NE(help.out.find("ravik-display snapshot [--device DEV] FILE"), std::string::npos);
    EXPECT_NE(help.out.find("ravik-display logo [--device DEV] FILE"), std::string::npos);
    EXPECT_NE(help.out.find("ravik-display devices"), std::string::npos);
    const ProcessResult version = RunDisplay({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("ravik-display ") + RAVIK_VERSION + "\n");
}

}  // namespace
}  // namespace ravik::e2e
