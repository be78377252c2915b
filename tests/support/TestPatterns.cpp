// SPDX-License-Identifier: Apache-2.0
#include "TestPatterns.h"

#include <algorithm>
#include <cstdint>

namespace ravik::test {

// Makes repeatable test screens from a seed, either as colours decoded from 15-bit words or as raw
// words that can be copied into a frame.
std::vector<Colour> DevicePicture(int seed)
{
    std::vector<Colour> pixels;
    pixels.reserve(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // Shifts bind tighter than XOR: seed 0, x 16, y 0 gives 112 ^ 32 = 80.
            const auto word = static_cast<std::uint16_t>(
                ((x * 7 + y * 13 + seed * 101) ^ (x / 16) << 5 ^ (y / 16 + seed) << 10) & 0x7FFF);
            pixels.push_back(DeviceToColor(word));
        }
    return pixels;
}

std::vector<std::uint16_t> RandomScreen(std::uint32_t seed)
{
    std::vector<std::uint16_t> words(kFrameWordCount);
    for (auto& word : words) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this generator repeat after short periods, so the word comes from bits
        // 16 to 30.
        word = static_cast<std::uint16_t>((seed >> 16) & 0x7FFF);
    }
    return words;
}

Frame FrameOf(const std::vector<std::uint16_t>& words)
{
    Frame frame;
    // The copy checks no bounds, so words must not outnumber the frame's own.
    std::copy(words.begin(), words.end(), frame.Words().begin());
    return frame;
}

}  // namespace ravik::test
