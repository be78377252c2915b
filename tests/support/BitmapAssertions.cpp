// SPDX-License-Identifier: Apache-2.0
#include "BitmapAssertions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ravik::test {

// Checks a bitmap's length first and fatally, so that the header fields can then be read at fixed
// offsets without running past the end.
void ExpectScreenBitmapHeader(std::span<const std::uint8_t> file)
{
    // 54 header bytes and 640 * 480 * 3 = 921600 bytes of pixels.
    ASSERT_EQ(file.size(), 921654u);
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8);
    };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), 921654u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 640u);
    // A positive height is what marks the rows as stored bottom up.
    EXPECT_EQ(u32(22), 480u);
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 921600u);
    for (std::size_t at = 38; at < 54; ++at)
        EXPECT_EQ(file[at], 0) << at;
}

}  // namespace ravik::test
