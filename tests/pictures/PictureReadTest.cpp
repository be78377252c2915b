// SPDX-License-Identifier: Apache-2.0
// Frames read from files by the program's own readers, which the command line uses without the
// window toolkit, give what the toolkit's readers give the whole program for the same file.

#include "PictureRead.h"
#include "BitmapFile.h"
#include "FileBytes.h"
#include "ScratchDirectory.h"
#include "ToolkitPictures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ravik {
namespace {

// Every colour value, not only the device's: the low bits are what a reader may round.
std::vector<std::uint8_t> NoisyBitmap(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    return EncodeBitmap24(width, height, [&](int, std::span<Colour> row) {
        for (Colour& colour : row)
            colour = random() & 0xFFFFFF;
    });
}

TEST(PictureRead, PlainBitmapsReadAsTheToolkitReadsThem)
{
    const test::ScratchDirectory dir;
    std::vector<std::uint8_t> topDown = NoisyBitmap(7, 5, 3);
    // The same rows stored top row first: a negative height.
    const std::int32_t negative = -5;
    std::memcpy(topDown.data() + 22, &negative, 4);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"odd-width.bmp", NoisyBitmap(7, 5, 1)},  // rows padded to four bytes
        {"screen.bmp", NoisyBitmap(640, 480, 2)},
        {"top-down.bmp", topDown},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir / c.name;
        test::WriteBytes(path, c.bytes);
        Frame ours(0, 0);
        std::string reason;
        ASSERT_TRUE(LoadFrameByContent(path.string(), ours, reason)) << reason;
        Frame toolkits(0, 0);
        ASSERT_TRUE(DecodeFrameWithToolkit(c.bytes, path.string(), toolkits)) << c.name;
        ASSERT_EQ(ours.Width(), toolkits.Width()) << c.name;
        ASSERT_EQ(ours.Height(), toolkits.Height()) << c.name;
        EXPECT_TRUE(std::equal(ours.Words().begin(), ours.Words().end(), toolkits.Words().begin()))
            << c.name;
    }
}

TEST(PictureRead, APlainBitmapCutShortIsIncompleteAsWithTheToolkit)
{
    const test::ScratchDirectory dir;
    std::vector<std::uint8_t> bytes = NoisyBitmap(64, 48, 4);
    bytes.resize(bytes.size() - 100);
    const std::filesystem::path path = dir / "cut.bmp";
    test::WriteBytes(path, bytes);
    Frame frame(0, 0);
    std::string reason;
    EXPECT_FALSE(LoadFrameByContent(path.string(), frame, reason));
    EXPECT_EQ(DecodeFrameWithToolkit(bytes, path.string(), frame).problem, PictureProblem::Invalid);
    EXPECT_EQ(reason, DescribedProblem({PictureProblem::Invalid, {}, {}}, path.string(), false));
    EXPECT_EQ(frame.Width(), 0);
}

// A file is read whole whatever its size against the pieces it is read in, from a regular file
// (sized before it is read) and from a FIFO (which says nothing of its size); one byte past the
// limit is too large.
TEST(PictureRead, FilesOfEverySizeAroundAPieceReadWhole)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    const test::ScratchDirectory dir;
    std::mt19937 random(7);
    for (const std::size_t size :
         {std::size_t(1), std::size_t(70), kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 5}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        const std::filesystem::path file = dir / ("f" + std::to_string(size));
        test::WriteBytes(file, bytes);
        PictureBytes read;
        ASSERT_TRUE(ReadPictureBytes(file.string(), read)) << size;
        EXPECT_TRUE(read == bytes) << size;

        const std::filesystem::path fifo = dir / ("p" + std::to_string(size));
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([&] { test::WriteBytes(fifo, bytes); });
        PictureBytes piped;
        const PictureOutcome outcome = ReadPictureBytes(fifo.string(), piped);
        writer.join();
        ASSERT_TRUE(outcome) << size;
        EXPECT_TRUE(piped == bytes) << size;

        PictureBytes limited;
        EXPECT_TRUE(ReadPictureBytes(file.string(), limited, std::int64_t(size)));
        EXPECT_EQ(ReadPictureBytes(file.string(), limited, std::int64_t(size) - 1).problem,
                  PictureProblem::TooLarge)
            << size;
    }
    const std::filesystem::path empty = dir / "empty";
    test::WriteBytes(empty, std::vector<std::uint8_t>{});
    PictureBytes none;
    EXPECT_EQ(ReadPictureBytes(empty.string(), none).problem, PictureProblem::Empty);
}

}  // namespace
}  // namespace ravik
