// SPDX-License-Identifier: Apache-2.0
#include "TestPatterns.h"

#include <cstdint>

namespace ravik::test {

std::vector<Colour> DevicePicture(int seed)
{
    std::vector<Colour> pixels;
    pixels.reserve(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const auto word = static_cast<std::uint16_t>(
                ((x * 7 + y * 13 + seed * 101) ^ (x / 16) << 5 ^ (y / 16 + seed) << 10) & 0x7FFF);
            pixels.push_back(DeviceToColor(word));
        }
    return pixels;
}

}  // namespace ravik::test
