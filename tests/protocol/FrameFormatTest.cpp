// SPDX-License-Identifier: Apache-2.0
#include "FrameFormat.h"
#include "BitmapAssertions.h"
#include "BitmapFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace ravik;

TEST(PixelConversion, KnownWordsAndColours)
{
    // Serves both directions: the first table is read from word to colour, the second from colour
    // to word.
    struct Case {
        std::uint16_t word;
        Colour colour;
    };
    // The low five bits of a word are red, and red is also the low byte of a Colour. Level 31
    // widens to 0xFF and not to 0xF8, level 1 (0x0421 has it in all three channels) to 0x08, and
    // bit 15 makes no difference.
    const Case toColour[] = {
        {0x001F, 0x0000FF}, {0x03E0, 0x00FF00}, {0x7C00, 0xFF0000}, {0x7FFF, 0xFFFFFF},
        {0xFFFF, 0xFFFFFF}, {0x0421, 0x080808}, {0x0000, 0x000000},
    };
    for (const auto& c : toColour)
        EXPECT_EQ(DeviceToColor(c.word), c.colour) << std::hex << c.word;

    // A channel value of 7 still falls to level 0, and 8 is the first to reach level 1.
    // kColourOutside becomes white.
    const Case toWord[] = {
        {0x7FFF, 0xFFFFFF}, {0x0000, 0x000000},       {0x0000, 0x070707},
        {0x0421, 0x080808}, {0x7FFF, kColourOutside},
    };
    for (const auto& c : toWord)
        EXPECT_EQ(ColorToDevice(c.colour), c.word) << std::hex << c.colour;
}

TEST(PixelConversion, EveryWordSurvivesTheRoundTripWithoutBit15)
{
    // The counter is wider than a word on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (std::uint32_t w = 0; w <= 0xFFFF; ++w)
        ASSERT_EQ(ColorToDevice(DeviceToColor(static_cast<std::uint16_t>(w))), w & 0x7FFF) << w;
}

TEST(GroupSum, AddsWordsModulo65536IncludingBit15)
{
    std::vector<std::uint8_t> allOnes(kGroupBytes, 0xFF);
    // Each word 0xFFFF counts as -1 modulo 65536, so the 5,120 words of a group give 0x10000 -
    // 0x1400 = 0xEC00.
    EXPECT_EQ(GroupSum(allOnes), 0xEC00);

    std::vector<std::uint8_t> bytes = {0x34, 0x12, 0x01, 0x80};  // 0x1234 + 0x8001
    // Dropping bit 15 would give 0x1235 instead. Four bytes are enough input: the sum does not
    // insist on a full group.
    EXPECT_EQ(GroupSum(bytes), 0x9235);
}

TEST(Progress, StepsToExactly100)
{
    // The argument is the index of the group just done, out of 60, and the percentage is cut off,
    // not rounded: index 3 means 4 of 60, 6.67 %, shown as 6. Only the last index, 59, reaches
    // 100.
    EXPECT_EQ(ProgressAfterGroup(0), 1);
    EXPECT_EQ(ProgressAfterGroup(1), 3);
    EXPECT_EQ(ProgressAfterGroup(2), 5);
    EXPECT_EQ(ProgressAfterGroup(3), 6);
    EXPECT_EQ(ProgressAfterGroup(58), 98);
    EXPECT_EQ(ProgressAfterGroup(59), 100);
}

TEST(BitmapFile, FullFrameHasTheExpectedLayout)
{
    // The encoder asks for rows by their y in the picture, 0 at the top, whatever their order in
    // the file.
    const auto file = EncodeBitmap24(kScreenWidth, kScreenHeight, [](int y, std::span<Colour> row) {
        for (std::size_t x = 0; x < row.size(); ++x)
            row[x] = y == 0 && x == 0 ? 0x112233 : 0x000000;  // top-left pixel stands out
    });
    // A fatal failure inside a helper only leaves the helper. The macro ends this test too, before
    // the lines below index into a file that may be too short.
    ASSERT_NO_FATAL_FAILURE(test::ExpectScreenBitmapHeader(file));
    // Bottom row first: the top-left pixel is the first pixel of the last stored row,
    // stored blue, green, red.
    const std::size_t topRow = 54 + 1920u * 479;
    // A Colour keeps blue in its third byte, so 0x112233 has blue 0x11 and red 0x33.
    EXPECT_EQ(file[topRow], 0x11);
    EXPECT_EQ(file[topRow + 1], 0x22);
    EXPECT_EQ(file[topRow + 2], 0x33);
}

TEST(BitmapFile, OddWidthsArePaddedAndDecodeBack)
{
    const int width = 3, height = 2;
    const auto colourAt = [](int x, int y) {
        // The factor runs from 1 to 6, so every pixel has its own colour and a swapped row or
        // column shows. No channel overflows: the largest is 3 * 6 = 18.
        return static_cast<Colour>(0x010203 * (1 + x + 3 * y));
    };
    const auto file = EncodeBitmap24(width, height, [&](int y, std::span<Colour> row) {
        for (int x = 0; x < width; ++x)
            row[x] = colourAt(x, y);
    });
    EXPECT_EQ(file.size(), 54u + 2 * 12);  // 9 bytes a row padded to 12

    DecodedBitmap decoded;
    ASSERT_TRUE(DecodeBitmap(file, decoded));
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    // The decoded pixels start with the top row, although the file stores the bottom one first.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(decoded.pixels[y * width + x], colourAt(x, y));
}

// A frame written straight from its words is the file its colours give, bit 15 ignored, rows
// padded: the whole screen with every word, and small odd sizes.
TEST(BitmapFile, FrameOfWordsGivesTheFileItsColoursGive)
{
    // The widths need different padding: 640 pixels fill 1,920 bytes and need none, 3 pixels need
    // three bytes, and 1 and 5 pixels need one each.
    for (const auto& [width, height] : {std::pair{kScreenWidth, kScreenHeight}, std::pair{3, 2},
                                        std::pair{1, 1}, std::pair{5, 3}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Frame frame(width, height);
        std::uint16_t word = 0x9ABC;  // bit 15 set at first
        // Each pixel's word is computed from the one before, modulo 65536. The starting value
        // itself is not stored: the first pixel gets 0xBCCB, so even the 1 x 1 frame has bit 15
        // set.
        for (std::uint16_t& w : frame.Words())
            w = word = static_cast<std::uint16_t>(word * 31 + 7);
        const auto fromColours = EncodeBitmap24(width, height, [&](int y, std::span<Colour> row) {
            for (int x = 0; x < width; ++x)
                row[x] = DeviceToColor(frame.Word(x, y));
        });
        EXPECT_EQ(EncodeBitmap24(frame), fromColours);
    }
}

TEST(BitmapFile, RejectsTruncatedAndForeignFiles)
{
    auto file = EncodeBitmap24(4, 4, [](int, std::span<Colour> row) {
        std::fill(row.begin(), row.end(), 0);
    });
    DecodedBitmap decoded;
    // Rows of 4 pixels take 12 bytes without padding, so the byte cut off belongs to a pixel.
    std::vector<std::uint8_t> truncated(file.begin(), file.end() - 1);
    EXPECT_FALSE(DecodeBitmap(truncated, decoded));
    // The file is complete again here, and only its signature is wrong.
    file[0] = 'P';
    EXPECT_FALSE(DecodeBitmap(file, decoded));
    EXPECT_FALSE(DecodeBitmap(std::vector<std::uint8_t>(10, 0), decoded));
}

namespace {

struct Masks {
    std::uint32_t red, green, blue;
};

// A one-pixel bitmap file by hand: `bits` per pixel, the pixel stored as the little-endian
// `pixel`, and with `masks` BI_BITFIELDS and its three masks after the 40-byte header.
std::vector<std::uint8_t> OnePixelBitmap(int bits, std::uint32_t pixel,
                                         std::optional<Masks> masks = std::nullopt)
{
    // The pixel follows the 14-byte file header and the 40-byte info header, and 12 bytes later,
    // at 66, when three masks stand between.
    const std::size_t offset = 54 + (masks ? 12 : 0);
    std::vector<std::uint8_t> file(offset + 4, 0);
    // Writes byte by byte, lowest first, so the file does not depend on the byte order of the
    // machine.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, static_cast<std::uint32_t>(offset));
    put32(14, 40);
    put32(18, 1);
    put32(22, 1);
    file[26] = 1;
    file[28] = static_cast<std::uint8_t>(bits);
    // Compression 3 is BI_BITFIELDS, 0 is plain BI_RGB.
    put32(30, masks ? 3 : 0);
    if (masks) {
        put32(54, masks->red);
        put32(58, masks->green);
        put32(62, masks->blue);
    }
    put32(offset, pixel);  // a 24-bit pixel takes the low three bytes, the fourth is padding
    return file;
}

}  // namespace

TEST(BitmapFile, HonoursChannelMasksOf32BitFilesAndRefusesOthers)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::optional<Colour> colour;  // nothing: refused
    };
    // In the 10-bit case red is 0x3FF and green 0x200; their top 8 bits are 0xFF and 0x80. In the
    // 5-6-5 case blue is 1 of 31, and 255 / 31 rounds to 8. Bits outside every mask, such as the
    // 0xFF on top of 0xFF332211, do not count.
    const Case cases[] = {
        {"32-bit, no masks: blue, green, red, unused", OnePixelBitmap(32, 0x00332211), 0x112233},
        {"the same layout given as masks",
         OnePixelBitmap(32, 0x00332211, Masks{0x00FF0000, 0x0000FF00, 0x000000FF}), 0x112233},
        {"red in the low byte, blue in the third",
         OnePixelBitmap(32, 0xFF332211, Masks{0x000000FF, 0x0000FF00, 0x00FF0000}), 0x332211},
        {"10 bits a channel: the top 8 count",
         OnePixelBitmap(32, 0x3FF00000 | 0x200 << 10, Masks{0x3FF00000, 0x000FFC00, 0x000003FF}),
         0x0080FF},
        {"5-6-5 in 32 bits: widened, rounded",
         OnePixelBitmap(32, 0xF800 | 0x0001, Masks{0xF800, 0x07E0, 0x001F}), 0x0800FF},
        {"24-bit with masks", OnePixelBitmap(24, 0x332211, Masks{0xFF0000, 0xFF00, 0xFF}),
         std::nullopt},
        {"an empty mask", OnePixelBitmap(32, 0, Masks{0xFF0000, 0xFF00, 0}), std::nullopt},
        {"a mask with a gap", OnePixelBitmap(32, 0, Masks{0xFF0000, 0xF0F0, 0xF}), std::nullopt},
        {"overlapping masks", OnePixelBitmap(32, 0, Masks{0xFFFF00, 0x00FFFF, 0xFF000000}),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedBitmap decoded;
        const bool read = DecodeBitmap(c.file, decoded);
        // Stops the test when a file meant to be refused is read, so the colour used below is
        // there whenever `read` is true.
        ASSERT_EQ(read, c.colour.has_value());
        if (read) {
            ASSERT_EQ(decoded.pixels.size(), 1u);
            EXPECT_EQ(decoded.pixels[0], *c.colour);
        }
    }
}
