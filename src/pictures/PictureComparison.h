#pragma once
// Comparing two pictures as the device sees them: each 8-bit channel taken as its top five
// bits, so pictures saved by programs that widen the device's five bits to eight differently
// (shifting, bit replication, rounding) compare equal.

#include "MemorySurface.h"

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
    Colour firstExpected = 0;
    Colour firstActual = 0;

    bool Passes(const ComparisonLimits& limits) const
    {
        return sizesMatch && differing <= limits.maxDiffPixels;
    }
};

// True when a mask pixel says "ignore here": black as the device sees it.
constexpr bool MaskIgnores(Colour mask)
{
    return ColorToDevice(mask) == 0;
}

// True when some channel of the two colours differs by more than `tolerance` device levels.
bool PixelsDiffer(Colour expected, Colour actual, int tolerance);

// A difference picture shows the actual picture with each channel at a quarter of its
// brightness, so the differing pixels stand out in full red on any picture.
constexpr Colour DimmedColour(Colour colour)
{
    return (colour >> 2) & 0x3F3F3Fu;
}
inline constexpr Colour kDiffRed = 0x0000FF;

// `mask`, when given, has the pictures' size (the caller checks).
Comparison ComparePictures(const MemorySurface& expected, const MemorySurface& actual,
                           const MemorySurface* mask, int tolerance);

// The actual picture dimmed, its differing pixels in full red, for people to see where.
MemorySurface DiffPicture(const MemorySurface& expected, const MemorySurface& actual,
                          const MemorySurface* mask, int tolerance);

// "#rrggbb".
std::string ColourText(Colour colour);

// The one line of result, without its line end, e.g.
//   "3 pixels differ (2 allowed), in x 10-12, y 4-4; first at x 10, y 4: expected #ff0000,
//    actual #f80000"
std::string ComparisonLine(const Comparison& comparison, const ComparisonLimits& limits);

}  // namespace ravik
