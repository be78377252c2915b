// SPDX-License-Identifier: Apache-2.0
#pragma once
// Comparing two pictures as the device sees them: in the device's words, each 8-bit channel of
// a picture file taken as its top five bits when it is loaded, so pictures saved by programs
// that widen the device's five bits to eight differently (shifting, bit replication, rounding)
// compare equal.

#include "Frame.h"

#include <algorithm>
#include <optional>
#include <string>

namespace ravik {

struct ComparisonLimits {
    int tolerance = 0;       // per-channel difference allowed, in device levels (0-31)
    long maxDiffPixels = 0;  // differing pixels allowed
};

inline constexpr int kMaxTolerance = 31;

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;   // inclusive
    int bottom = 0;  // inclusive
};

struct Comparison {
    bool sizesMatch = true;
    int expectedWidth = 0;
    int expectedHeight = 0;
    int actualWidth = 0;
    int actualHeight = 0;
    long differing = 0;           // pixels beyond the tolerance, masked ones not counted
    std::optional<PixelBox> box;  // of the differing pixels
    int firstX = 0;               // the first differing pixel in row order
    int firstY = 0;
    Colour firstExpected = 0;  // as the device shows them
    Colour firstActual = 0;

    bool Passes(const ComparisonLimits& limits) const
    {
        return sizesMatch && differing <= limits.maxDiffPixels;
    }
};

// True when a mask pixel says "ignore here": black.
constexpr bool MaskIgnores(std::uint16_t mask)
{
    return (mask & kPixelBits) == 0;
}

// The largest per-channel difference of the two words, in device levels (0-31); bit 15
// counts for nothing.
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
    return ((expected ^ actual) & kPixelBits) != 0 && WordDistance(expected, actual) > tolerance;
}

// A difference picture shows the actual picture with each channel at a quarter of its
// brightness, so the differing pixels stand out in full red on any picture.
constexpr std::uint16_t DimmedWord(std::uint16_t word)
{
    return static_cast<std::uint16_t>((word >> 2) & 0x1CE7u);  // 0b00111'00111'00111
}
inline constexpr std::uint16_t kDiffRed = 0x001F;

// `mask`, when given, has the pictures' size (the caller checks).
Comparison ComparePictures(const Frame& expected, const Frame& actual, const Frame* mask,
                           int tolerance);

// The actual picture dimmed, its differing pixels in full red, for people to see where.
Frame DiffPicture(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance);
// The same once ComparePictures has found where the differences lie (its `box`, nothing when none
// differ), so only that box is looked through again.
Frame DiffPicture(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance,
                  const std::optional<PixelBox>& differencesWithin);
// The same made in the actual picture's own memory, for a caller that needs it no more: no
// picture's worth of memory is touched for the first time.
Frame DiffPicture(const Frame& expected, Frame&& actual, const Frame* mask, int tolerance,
                  const std::optional<PixelBox>& differencesWithin);

// "#rrggbb".
std::string ColourText(Colour colour);

// The one line of result, without its line end, e.g.
//   "3 pixels differ (2 allowed), in x 10-12, y 4-4; first at x 10, y 4: expected #ff0000,
//    actual #f80000"
std::string ComparisonLine(const Comparison& comparison, const ComparisonLimits& limits);

}  // namespace ravik
