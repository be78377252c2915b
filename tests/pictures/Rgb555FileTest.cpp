// SPDX-License-Identifier: Apache-2.0
#include "Rgb555File.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ravik;

TEST(Rgb555File, HoldsEveryWordLittleEndianAndReadsItBack)
{
    // Every 15-bit word once, then again: the frame holds 307,200 pixels.
    Frame frame;
    for (std::size_t i = 0; i < kFrameWordCount; ++i)
        frame.Words()[i] = static_cast<std::uint16_t>(i & 0x7FFF);
    const std::vector<std::uint8_t> file = EncodeRgb555(frame);
    ASSERT_EQ(file.size(), 614'400u);
    EXPECT_EQ(file[2 * 0x1234], 0x34);
    EXPECT_EQ(file[2 * 0x1234 + 1], 0x12);

    // Starting from a 0 x 0 frame shows that decoding itself gives the frame its full size.
    Frame back(0, 0);
    ASSERT_TRUE(DecodeRgb555(file, back));
    EXPECT_EQ(back, frame);
}

TEST(Rgb555File, KeepsBit15AsTheFileHoldsIt)
{
    std::vector<std::uint8_t> file(kRgb555FileBytes, 0);
    // The high byte of a word comes second, so byte 1 sets bits 8 to 15 of word 0.
    file[1] = 0xFF;  // word 0 is 0xFF00
    Frame frame;
    ASSERT_TRUE(DecodeRgb555(file, frame));
    EXPECT_EQ(frame.Word(0, 0), 0xFF00);
}

TEST(Rgb555File, RefusesAnyOtherSize)
{
    // The last size is a 24-bit bitmap of the screen: 54 header bytes and 480 rows of 1,920 bytes.
    for (const std::size_t size :
         {std::size_t{0}, kRgb555FileBytes - 1, kRgb555FileBytes + 1, std::size_t{921'654}}) {
        // The odd size and the known word would betray a resize or a write before the refusal.
        Frame frame(1, 1, 0x1234);
        EXPECT_FALSE(DecodeRgb555(std::vector<std::uint8_t>(size), frame)) << size;
        EXPECT_EQ(frame, Frame(1, 1, 0x1234)) << "left as it was";
    }
}
