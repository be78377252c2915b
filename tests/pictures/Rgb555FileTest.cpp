#include "Rgb555File.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ravik;

TEST(Rgb555File, HoldsEveryWordLittleEndianAndReadsItBack)
{
    // Every 15-bit word once, then again: the frame holds 307,200 pixels.
    std::vector<Colour> colours(kFrameWordCount);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = DeviceToColor(static_cast<std::uint16_t>(i & 0x7FFF));
    const std::vector<std::uint8_t> file = EncodeRgb555(colours);
    ASSERT_EQ(file.size(), 614'400u);
    EXPECT_EQ(file[2 * 0x1234], 0x34);
    EXPECT_EQ(file[2 * 0x1234 + 1], 0x12);

    std::vector<std::uint16_t> words;
    ASSERT_TRUE(DecodeRgb555(file, words));
    ASSERT_EQ(words.size(), kFrameWordCount);
    for (std::size_t i = 0; i < words.size(); ++i)
        ASSERT_EQ(words[i], i & 0x7FFF) << i;
}

TEST(Rgb555File, KeepsBit15AsTheFileHoldsIt)
{
    std::vector<std::uint8_t> file(kRgb555FileBytes, 0);
    file[1] = 0xFF;  // word 0 is 0xFF00
    std::vector<std::uint16_t> words;
    ASSERT_TRUE(DecodeRgb555(file, words));
    EXPECT_EQ(words[0], 0xFF00);
}

TEST(Rgb555File, RefusesAnyOtherSize)
{
    for (const std::size_t size :
         {std::size_t{0}, kRgb555FileBytes - 1, kRgb555FileBytes + 1, std::size_t{921'654}}) {
        std::vector<std::uint16_t> words;
        EXPECT_FALSE(DecodeRgb555(std::vector<std::uint8_t>(size), words)) << size;
    }
}
