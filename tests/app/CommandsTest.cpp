// SPDX-License-Identifier: Apache-2.0
// The commands as functions: what they report while they run and the outcome they return, the
// device's screen coming from the simulated display in this process.

#include "CompareCommand.h"
#include "DevicesCommand.h"
#include "LogoCommand.h"
#include "PictureComparison.h"
#include "PictureRead.h"
#include "Rgb555File.h"
#include "ScratchDirectory.h"
#include "SimDisplay.h"
#include "SnapshotCommand.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ravik {
namespace {

namespace fs = std::filesystem;

// Keeps every line a command reports, in order.
class GatheredReport final : public CommandReport {
public:
    // Notes and results are kept apart because which of the two channels a line comes through is
    // itself under test: the same verdict is a result in one test and a note in another.
    std::vector<std::string> notes;
    std::vector<std::string> results;
    std::vector<std::uint8_t> standardOutput;

    void Note(std::string_view line) override { notes.emplace_back(line); }
    // Returning true tells the command that the line was delivered, and the unnamed error string
    // stays untouched. No test here therefore takes a command down its failed-output path.
    bool Result(std::string_view line, std::string&) override
    {
        results.emplace_back(line);
        return true;
    }
    bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string&) override
    {
        // Bytes are appended, so a picture handed over in several pieces ends up whole and in
        // order, and the size check on it counts all pieces together.
        standardOutput.insert(standardOutput.end(), bytes.begin(), bytes.end());
        return true;
    }
};

// Hashes the file's raw bytes and returns lowercase hex, the spelling an outcome's checksum has to
// match. A file that cannot be opened reads as no bytes and gives the hash of empty input, so it
// shows up as a mismatch and not as an error of its own.
std::string Sha256OfFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The simulated display's own screen, as a .rgb555 file, with a block of `width` x `height`
// pixels at (x, y) changed when `width` is not 0.
void WriteSimScreen(const fs::path& file, int x = 0, int y = 0, int width = 0, int height = 0)
{
    // The full pattern is the starting point. With the default arguments neither loop below runs,
    // and the file holds the pattern unchanged.
    std::vector<std::uint16_t> words = sim::SimDisplay::TestPattern();
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            words[static_cast<std::size_t>(row) * kScreenWidth + column] ^= 0x1f;
    std::ofstream out(file, std::ios::binary);
    // Each word goes out low byte first, whatever the byte order of the machine: 0x7c1f becomes 1f
    // 7c.
    for (const std::uint16_t word : words)
        out.put(static_cast<char>(word & 0xff)).put(static_cast<char>(word >> 8));
}

TEST(SnapshotCommandOutcome, NamesTheFileTheFrameAndTheComparison)
{
    test::ScratchDirectory dir;
    WriteSimScreen(dir / "same.rgb555");
    // A 3 x 2 block is changed, which is where the 6 differing pixels and the box expected further
    // down come from.
    WriteSimScreen(dir / "moved.rgb555", 100, 40, 3, 2);

    GatheredReport report;
    SnapshotOptions options{.device = "sim", .file = (dir / "shot.rgb555").string()};
    options.compare.reference = (dir / "same.rgb555").string();
    const CommandOutcome equal = RunSnapshotCommand(options, report);
    EXPECT_FALSE(equal.Failed()) << equal.reason;
    EXPECT_EQ(equal.result, ResultKind::Equal);
    EXPECT_EQ(equal.device, "sim");
    EXPECT_EQ(equal.files, std::vector<std::string>{options.file});
    // The checksum in the outcome is that of the saved .rgb555 file's bytes, so a user can verify
    // it with an ordinary SHA-256 tool.
    EXPECT_EQ(equal.frameSha256, Sha256OfFile(options.file));
    EXPECT_EQ(equal.attempts, 1);
    EXPECT_EQ(equal.differingPixels, 0);
    // Equal pictures give a count of 0 but no box at all, rather than a box of zero size.
    EXPECT_EQ(equal.box, std::nullopt);
    EXPECT_GT(equal.milliseconds, 0);
    EXPECT_EQ(report.results, std::vector<std::string>{"the pictures are equal"});
    EXPECT_TRUE(report.notes.empty());

    GatheredReport compared;
    CompareOptions compare;
    compare.request.reference = (dir / "moved.rgb555").string();
    // The file just saved by the snapshot is the actual picture here, so this half depends on the
    // first run having written it.
    compare.actual = options.file;
    const CommandOutcome different = RunCompareCommand(compare, compared);
    EXPECT_EQ(different.result, ResultKind::Different);
    // A difference is a verdict and not a failure: the result says Different while the failure
    // stays None.
    EXPECT_EQ(different.failure, Failure::None);
    EXPECT_EQ(different.differingPixels, 6);
    // The box is given as x, y, width and height, the same four numbers the changed block was
    // written with.
    EXPECT_EQ(different.box, (OutcomeBox{100, 40, 3, 2}));
    EXPECT_EQ(different.frameSha256, equal.frameSha256);
    // ASSERT stops the test when the count is wrong, as the next line would otherwise index an
    // empty vector.
    ASSERT_EQ(compared.results.size(), 1u);
    EXPECT_TRUE(compared.results[0].starts_with("6 pixels differ")) << compared.results[0];
}

// The difference picture is made from the actual picture, and --update still writes the actual
// picture itself as the new reference, whatever became of it for the difference.
TEST(CompareCommandOutcome, DiffAndUpdateEachWriteWhatTheySay)
{
    test::ScratchDirectory dir;
    WriteSimScreen(dir / "ref.rgb555");
    WriteSimScreen(dir / "act.rgb555", 100, 40, 3, 2);
    // The lambda returns a value, which rules out ASSERT inside it. A failed load is recorded by
    // EXPECT, and whatever the frame then holds is returned.
    const auto load = [](const fs::path& file) {
        Frame frame(0, 0);
        std::string error;
        EXPECT_TRUE(LoadFrameByContent(file.string(), frame, error)) << error;
        return frame;
    };
    const Frame reference = load(dir / "ref.rgb555");
    const Frame actual = load(dir / "act.rgb555");
    for (const bool update : {false, true}) {
        const fs::path kept = dir / "kept.rgb555";
        // The update round replaces the reference, so each round starts from a fresh copy and
        // ref.rgb555 itself is never at risk. From the second round on the copy already exists,
        // hence overwrite_existing.
        fs::copy_file(dir / "ref.rgb555", kept, fs::copy_options::overwrite_existing);
        CompareOptions compare;
        compare.request.reference = kept.string();
        compare.request.diff = (dir / "diff.rgb555").string();
        compare.request.update = update;
        compare.actual = (dir / "act.rgb555").string();
        GatheredReport report;
        const CommandOutcome outcome = RunCompareCommand(compare, report);
        EXPECT_FALSE(outcome.Failed()) << outcome.reason;
        // The count is 6 in both rounds, so the comparison has to use the old reference before an
        // update replaces it. Done in the other order it would find 0.
        EXPECT_EQ(outcome.differingPixels, 6) << "update " << update;
        EXPECT_TRUE(load(dir / "diff.rgb555") == DiffPicture(reference, actual, nullptr, 0))
            << "update " << update;
        // Without update the kept file must still be the old reference; with it, the plain actual
        // picture and not the difference picture.
        EXPECT_TRUE(load(kept) == (update ? actual : reference)) << "update " << update;
    }
}

// The checksum is only told (and so only worked out) where the outcome is to carry it (the
// first test holds the one told); the picture is whole without it, whether it is written as the
// rows come or at the end.
TEST(SnapshotCommandOutcome, TheChecksumIsLeftOutWhereItIsNotAskedFor)
{
    test::ScratchDirectory dir;
    std::vector<std::uint16_t> screen = sim::SimDisplay::TestPattern();
    // Bits outside kPixelBits are cleared from the expected words, because the comparison at the
    // end of the loop expects a saved picture without them.
    for (std::uint16_t& word : screen)
        word &= kPixelBits;
    // The names choose the path under test: raw words, a PNG, and a capture with stableFrames set
    // to 2, which the "stable" prefix switches on below.
    for (const char* name : {"shot.rgb555", "shot.png", "stable.rgb555"}) {
        SCOPED_TRACE(name);
        GatheredReport report;
        SnapshotOptions options{.device = "sim", .file = (dir / name).string()};
        options.frameSha256 = false;
        if (std::string_view(name).starts_with("stable"))
            options.stableFrames = 2;
        const CommandOutcome outcome = RunSnapshotCommand(options, report);
        EXPECT_FALSE(outcome.Failed()) << outcome.reason;
        EXPECT_TRUE(outcome.frameSha256.empty());
        Frame saved;
        std::string error;
        // One loader reads both formats, so the same word-for-word check serves the PNG and the
        // .rgb555 files.
        ASSERT_TRUE(LoadComparedPicture(options.file, saved, error)) << error;
        EXPECT_TRUE(std::ranges::equal(saved.Words(), screen));
    }
}

TEST(SnapshotCommandOutcome, PictureOnStandardOutputTakesNoNameAndTheVerdictIsANote)
{
    test::ScratchDirectory dir;
    WriteSimScreen(dir / "same.rgb555");
    GatheredReport report;
    // An engaged repeat with default values is combined with "-" here; it is reset further down,
    // so the second run is a single snapshot.
    SnapshotOptions options{.device = "sim", .file = "-", .repeat = RepeatOptions{}};
    // The name "-" has no extension to tell the format, so it is set explicitly.
    options.shape.format = PictureFormat::Rgb555;
    const CommandOutcome once = RunSnapshotCommand(options, report);
    EXPECT_FALSE(once.Failed()) << once.reason;
    EXPECT_EQ(once.files, std::vector<std::string>{"-"});
    EXPECT_TRUE(report.results.empty());
    // Exactly one frame of two-byte words: a stray line of text or a second picture in the stream
    // would change the size.
    EXPECT_EQ(report.standardOutput.size(), kFrameWordCount * 2);

    GatheredReport expected;
    options.repeat.reset();
    options.compare.reference = (dir / "same.rgb555").string();
    EXPECT_EQ(RunSnapshotCommand(options, expected).result, ResultKind::Equal);
    // Standard output belongs to the picture, so the verdict that is otherwise a result has to
    // come as a note. As a result line it would end up among the picture's bytes.
    EXPECT_TRUE(expected.results.empty());
    EXPECT_EQ(expected.notes, std::vector<std::string>{"the pictures are equal"});
}

TEST(SnapshotCommandOutcome, ALinkThatCannotOpenSaysWhyInOrder)
{
    test::ScratchDirectory dir;
    GatheredReport report;
    // The path lies in a fresh scratch directory, so it cannot exist on any machine that runs the
    // test.
    const std::string device = (dir / "no-such-tty").string();
    const CommandOutcome outcome =
        RunSnapshotCommand({.device = device, .file = (dir / "shot.bmp").string()}, report);
    EXPECT_EQ(outcome.result, ResultKind::Failed);
    EXPECT_EQ(outcome.failure, Failure::NoLink);
    EXPECT_EQ(outcome.device, device);
    EXPECT_TRUE(outcome.files.empty());
    EXPECT_EQ(outcome.attempts, 1);
    ASSERT_EQ(report.notes.size(), 3u);
    EXPECT_EQ(report.notes[0], "InitConnect: Не удается создать порт!");
    EXPECT_EQ(report.notes[1], "Error 1!");
    // The closing note and the outcome's reason are the same text, so a caller that reads only the
    // outcome loses nothing of the final message.
    EXPECT_EQ(report.notes[2], outcome.reason);
    EXPECT_TRUE(outcome.reason.starts_with("No device found (" + device)) << outcome.reason;
    // The failed run must not leave an empty or partial picture behind.
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

TEST(LogoCommandOutcome, DryRunWritesTheFrameAndOpensNoLink)
{
    test::ScratchDirectory dir;
    WriteSimScreen(dir / "logo.rgb555");
    GatheredReport report;
    const std::string out = (dir / "frame.rgb555").string();
    // The device name cannot be opened, so success shows that the dry run did not need it, and the
    // outcome names no device either.
    const CommandOutcome outcome = RunLogoCommand(
        {.device = "/nonexistent", .file = (dir / "logo.rgb555").string(), .dryRunFile = out},
        report);
    EXPECT_FALSE(outcome.Failed()) << outcome.reason;
    EXPECT_EQ(outcome.files, std::vector<std::string>{out});
    EXPECT_EQ(outcome.device, "");
    // A full-screen .rgb555 picture passes through unchanged, so output and input match byte for
    // byte.
    EXPECT_EQ(Sha256OfFile(out), Sha256OfFile(dir / "logo.rgb555"));

    GatheredReport missing;
    const CommandOutcome unread =
        RunLogoCommand({.file = (dir / "none.png").string(), .dryRunFile = out}, missing);
    EXPECT_EQ(unread.failure, Failure::File);
    ASSERT_FALSE(missing.notes.empty());
    // Only the last note is pinned to the message; others may come before it.
    EXPECT_EQ(missing.notes.back(),
              "Не удается открыть файл '" + (dir / "none.png").string() + "'");
}

// Bitwise CRC-32 as PNG uses it: start from all ones, take the low bit first, complement at the
// end. For "IEND" alone it gives 0xAE426082.
std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast a byte of 0x80 or more would be sign-extended where char is signed,
        // spoiling the upper bits.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers high byte first: 20,000 is 0x4E20 and becomes 00 00 4e 20.
std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The length counts the data alone, while the CRC covers type and data but not the length. An
// empty IEND thus has length 0 and a CRC over its four letters.
std::string PngChunk(const std::string& type, const std::string& data)
{
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
           BigEndian(Crc32(type + data));
}

// A PNG whose header promises 20,000 x 20,000 pixels: far more than a picture may take.
void WriteHugePng(const fs::path& file)
{
    // The length 5 is spelled out because the literal contains NUL bytes, and a string built
    // without it would stop at the first one.
    const std::string header = BigEndian(20'000) + BigEndian(20'000) +
                               std::string("\x08\x02\0\0\0", 5);
    std::ofstream out(file, std::ios::binary);
    // Sixteen zero bytes are no valid zlib stream, so the refusal for size has to come from the
    // header, before the pixels are decoded.
    out << "\x89PNG\r\n\x1a\n"
        << PngChunk("IHDR", header) << PngChunk("IDAT", std::string(16, '\0'))
        << PngChunk("IEND", "");
}

// Only a command that takes --fit suggests it for a picture too large to decode.
TEST(PictureTooLarge, SuggestsFitOnlyWhereTheCommandTakesIt)
{
    test::ScratchDirectory dir;
    const std::string huge = (dir / "huge.png").string();
    WriteHugePng(huge);
    GatheredReport compared;
    CompareOptions compare;
    compare.request.reference = huge;
    compare.actual = huge;
    const CommandOutcome comparison = RunCompareCommand(compare, compared);
    EXPECT_EQ(comparison.failure, Failure::File);
    EXPECT_EQ(comparison.reason,
              "ravik-display: picture too large (20000 × 20000); scale it down first");

    GatheredReport logo;
    const CommandOutcome dryRun =
        RunLogoCommand({.file = huge, .dryRunFile = (dir / "out.bmp").string()}, logo);
    EXPECT_EQ(dryRun.failure, Failure::File);
    ASSERT_FALSE(logo.notes.empty());
    EXPECT_EQ(logo.notes.front(),
              "picture too large (20000 × 20000); try --fit, or scale it down first");
}

TEST(DeviceTable, ShowsControlCharactersOfAChipsStringsAsEscapes)
{
    UsbDeviceInfo plain{.index = 0,
                        .serial = "FTAAA",
                        .hasSerial = true,
                        .description = "Single RS232-HS",
                        .portPath = "1-2",
                        .mayOpen = true,
                        .problem = ""};
    // These strings hold real terminal sequences: ESC ]0; sets a window title and ESC [2J clears
    // the screen. Printed raw, they would act on the user's terminal, and the line break would
    // split the table row.
    UsbDeviceInfo hostile{.index = 1,
                          .serial = "FT\x1b]0;x\x07",
                          .hasSerial = true,
                          .description = "Evil\r\n\x7f\x9b",
                          .portPath = "1-3",
                          .mayOpen = false,
                          .problem = "LIBUSB_ERROR_ACCESS\x1b[2J"};
    // Column widths come from the escaped text. The second serial prints as 14 characters, so with
    // a gap of two the description starts at column 16, also in the header. Only the device that
    // may not be opened gets a line of advice below the table.
    EXPECT_EQ(DeviceTableLines({plain, hostile}),
              (std::vector<std::string>{
                  "index  serial          description           port  access",
                  "0      FTAAA           Single RS232-HS       1-2   yes",
                  "1      FT\\x1b]0;x\\x07  Evil\\x0d\\x0a\\x7f\\x9b  1-3   no",
                  "Device 1 cannot be opened by this user (LIBUSB_ERROR_ACCESS\\x1b[2J): install "
                  "the udev rule (see the README), then unplug and replug it."}));
    EXPECT_EQ(PrintableText("tab\there"), "tab\\x09here");
}

}  // namespace
}  // namespace ravik
