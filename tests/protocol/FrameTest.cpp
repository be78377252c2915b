// SPDX-License-Identifier: Apache-2.0
// The frame as a surface: what a transfer writes lands word for word, what falls outside a
// smaller picture is dropped on writing and reads as white.

#include "Frame.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace ravik {
namespace {

TEST(Frame, RowsGoInWordForWordAndTheEdgesOfASmallerPictureHold)
{
    std::array<std::uint16_t, kScreenWidth> row{};
    std::iota(row.begin(), row.end(), std::uint16_t{1});

    Frame screen;
    EXPECT_TRUE(screen.IsScreenSized());
    screen.WriteRow(479, row);
    EXPECT_EQ(screen.Word(0, 479), 1);
    EXPECT_EQ(screen.Word(639, 479), 640);
    EXPECT_EQ(screen.Word(639, 478), kWhiteWord);

    Frame small(3, 2, 0);
    small.WriteRow(1, row);
    small.WriteRow(2, row);   // below the picture: dropped
    small.WriteRow(-1, row);  // above it
    EXPECT_EQ(small, [] {
        Frame expected(3, 2, 0);
        expected.SetWord(0, 1, 1);
        expected.SetWord(1, 1, 2);
        expected.SetWord(2, 1, 3);
        return expected;
    }());

    std::array<std::uint16_t, kScreenWidth> read{};
    small.ReadRow(1, read);
    EXPECT_EQ(read[2], 3);
    EXPECT_EQ(read[3], kWhiteWord);
    small.ReadRow(2, read);
    EXPECT_EQ(read[0], kWhiteWord);
}

TEST(Frame, ColoursComeInAndOutAsTheDeviceHoldsThem)
{
    Frame frame(2, 1, 0);
    frame.SetPixel(0, 0, 0x0F17FF);  // red 31, green 2, blue 1: the low three bits drop
    frame.SetPixel(5, 0, 0xFFFFFF);  // outside: nothing
    EXPECT_EQ(frame.Word(0, 0), 0x045F);
    EXPECT_EQ(frame.Pixel(0, 0), 0x0810FFu);
    EXPECT_EQ(frame.Pixel(2, 0), kColourOutside);
    EXPECT_EQ(frame.Word(1, 0), 0);
}

}  // namespace
}  // namespace ravik
