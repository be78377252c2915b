#pragma once
// A picture as the device holds it: one 15-bit word a pixel (5 bits each of red, green and blue),
// of any size. Screens, references and templates are compared in this form, so a comparison
// costs one word a pixel and no colour conversion inside its loops.

#include "MemorySurface.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ravik {

struct WordPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> words;  // row-major from the top-left

    std::uint16_t At(int x, int y) const { return words[static_cast<std::size_t>(y) * width + x]; }
    const std::uint16_t* Row(int y) const
    {
        return words.data() + static_cast<std::size_t>(y) * width;
    }
};

// Each pixel of `picture` as the device sees it (ColorToDevice).
WordPicture ToWords(const MemorySurface& picture);

// The largest per-channel difference of the two words, in device levels (0-31).
constexpr int WordDistance(std::uint16_t expected, std::uint16_t actual)
{
    int largest = 0;
    for (int shift : {0, 5, 10}) {
        const int d = ((expected >> shift) & 31) - ((actual >> shift) & 31);
        largest = std::max(largest, d < 0 ? -d : d);
    }
    return largest;
}

// True when some channel of the two words differs by more than `tolerance` device levels.
constexpr bool WordsDiffer(std::uint16_t expected, std::uint16_t actual, int tolerance)
{
    return expected != actual && WordDistance(expected, actual) > tolerance;
}

}  // namespace ravik
