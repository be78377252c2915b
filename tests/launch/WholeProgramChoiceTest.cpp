// SPDX-License-Identifier: Apache-2.0
// What the command line hands on to the whole program before doing anything: what it is linked
// without, judged from the invocation and the first bytes of the pictures it names.

#include "WholeProgramChoice.h"

#include "BitmapFile.h"
#include "CommandLine.h"
#include "FileBytes.h"
#include "PictureKind.h"
#include "PngFile.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ravik {
namespace {

std::vector<std::uint8_t> PngBytes()
{
    Frame frame(4, 3);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodePng(frame, {}, bytes, error)) << error;
    return bytes;
}

std::vector<std::uint8_t> Bitmap24Bytes()
{
    return EncodeBitmap24(4, 3, [](int, std::span<Colour> row) {
        std::fill(row.begin(), row.end(), Colour{0x336699});
    });
}

// The same header with another pixel size: what only the toolkit's reader decodes as it does.
std::vector<std::uint8_t> BitmapWithBits(std::uint8_t bits)
{
    std::vector<std::uint8_t> bytes = Bitmap24Bytes();
    bytes[28] = bits;
    return bytes;
}

std::vector<std::uint8_t> Text(std::string_view text)
{
    return {text.begin(), text.end()};
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> png = PngBytes();
        Write("a.png", png);
        Write("b.png", png);
        Write("shot.bmp", Bitmap24Bytes());
        Write("wide.bmp", BitmapWithBits(32));
        Write("palette.bmp", BitmapWithBits(8));
        Write("photo.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0});
        Write("png-named.jpg", png);
        Write("anim.gif", Text("GIF89a\x01\x00\x01\x00"));
        Write("notes.txt", Text("not a picture at all"));
        Write("cut.png", {0x89, 'P', 'N', 'G'});
        Write("empty.png", {});
        Write("frame.RGB555", Text("any bytes: the name decides"));
        // Region references: areas beside a PNG, and beside a picture that is not one.
        const std::string areas =
            R"({"area":[{"xpos":0,"ypos":0,"width":2,"height":2,"type":"match"}]})";
        Write("menu.json", Text(areas));
        Write("menu.png", png);
        Write("odd.json", Text(areas));
        Write("odd.png", Text("GIF89a\x01\x00\x01\x00"));
        std::filesystem::create_directory(dir / "refs");
        std::filesystem::create_directory(dir / "same");
        std::filesystem::create_directory(dir / "mixed");
        for (const char* folder : {"refs", "same", "mixed"})
            Write(std::string(folder) + "/one.png", png);
        Write("mixed/two.png", Text("GIF89a\x01\x00\x01\x00"));
        ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        test::WriteBytes(dir / name, bytes);
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    test::ScratchDirectory dir;
};

TEST_F(PictureFiles, OwnReadersTakePngPlainBitmapsRawFramesAndWhatCannotBeRead)
{
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {"a.png", true},        {"png-named.jpg", true},  // the content decides
        {"shot.bmp", true},     {"frame.RGB555", true},   // a raw frame by its name
        {"empty.png", true},                              // every reader says it is empty
        {"missing.png", true},                            // and that it is not there
        {"refs", true},                                   // and that it is a folder
        {"wide.bmp", false},  // 32 bits: alpha and masks are the toolkit's
        {"palette.bmp", false}, {"photo.jpg", false},    {"anim.gif", false},
        {"notes.txt", false},   {"cut.png", false},  // too short to tell
        {"pipe.png", false},  // a FIFO is not opened: that would wait for its writer
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnReadersTake(Path(c.name)), c.ours) << c.name;
}

// Standard input as a picture: looked at where it stands when it is a file, never when it is a
// pipe, which would lose what was looked at.
TEST_F(PictureFiles, StandardInputIsLookedAtOnlyWhenItIsAFile)
{
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    const auto withStdin = [&](int fd) {
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
        return OwnReadersTake("-");
    };
    EXPECT_TRUE(withStdin(::open(Path("a.png").c_str(), O_RDONLY)));
    const int gif = ::open(Path("anim.gif").c_str(), O_RDONLY);
    EXPECT_FALSE(withStdin(gif));
    // What was looked at is still there to read.
    char first = 0;
    EXPECT_EQ(::read(STDIN_FILENO, &first, 1), 1);
    EXPECT_EQ(first, 'G');
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(::write(ends[1], "\x89PNG\r\n\x1a\n", 8), 8);
    ::close(ends[1]);
    EXPECT_FALSE(withStdin(ends[0]));
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

TEST_F(PictureFiles, TheWholeProgramTakesWhatTheCommandLineIsLinkedWithout)
{
    const test::CurrentDirectory here(dir.Path());
    const struct {
        std::vector<std::string> args;
        bool whole;
    } cases[] = {
        // Forms the command line never runs itself.
        {{}, true},
        {{"--device", "sim"}, true},
        {{"serve"}, true},
        {{"serve", "--device", "sim", "--listen", "127.0.0.1:0"}, true},
        {{"logo", "--device", "sim", "a.png"}, true},
        {{"logo", "--dry-run", "out.bmp", "a.png"}, true},
        {{"snapshot", "--device", "rfc2217://host:7000", "shot.png"}, true},
        {{"wait", "--device", "rfc2217://[::1]:7000", "a.png"}, true},
        {{"find", "--device", "rfc2217://host:7000", "a.png"}, true},
        // Pictures it reads and writes itself.
        {{"snapshot", "out.png"}, false},
        {{"snapshot", "out"}, false},
        {{"snapshot", "--device", "sim", "--format", "rgb555", "-"}, false},
        {{"snapshot", "--device", "sim", "--expect", "a.png", "out.bmp"}, false},
        {{"compare", "a.png", "shot.bmp"}, false},
        {{"compare", "a.png", "b.png", "--diff", "d.png"}, false},
        {{"compare", "menu.json", "b.png"}, false},
        {{"compare", "menu.png", "b.png"}, false},     // the areas beside it: a region reference
        {{"compare", "a.png", "missing.png"}, false},  // its reader says what is wrong
        {{"compare", "refs", "same"}, false},
        {{"find", "a.png", "b.png"}, false},
        {{"wait", "--device", "usb:1", "a.png", "menu.json"}, false},
        {{"devices"}, false},
        {{"--help"}, false},
        {{"logo", "--help"}, false},
        {{"--version"}, false},
        // Pictures only the toolkit decodes or writes.
        {{"snapshot", "out.jpg"}, true},
        {{"snapshot", "--device", "sim", "--expect", "photo.jpg", "out.png"}, true},
        {{"compare", "photo.jpg", "a.png"}, true},
        {{"compare", "a.png", "wide.bmp"}, true},
        {{"compare", "a.png", "b.png", "--diff", "d.ppm"}, true},
        {{"compare", "a.png", "b.png", "--mask", "anim.gif"}, true},
        {{"compare", "odd.json", "a.png"}, true},
        {{"compare", "--update", "png-named.jpg", "a.png"}, true},  // written back as JPEG
        {{"compare", "refs", "mixed"}, true},
        {{"find", "anim.gif", "a.png"}, true},
        {{"wait", "--device", "usb:1", "a.png", "photo.jpg"}, true},
        {{"wait", "--device", "usb:1", "a.png", "--save", "last.jpg"}, true},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += " " + arg;
        std::string error;
        const std::optional<Invocation> parsed = ParseCommandLine(c.args, error);
        ASSERT_TRUE(parsed) << joined << ": " << error;
        EXPECT_EQ(NeedsTheWholeProgram(*parsed), c.whole) << joined;
    }
}

}  // namespace
}  // namespace ravik
