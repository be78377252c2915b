#include "PictureComparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ravik {
namespace {

int Channel(std::uint16_t word, int shift)
{
    return (word >> shift) & 31;
}

template <typename OnDifference>
void ForEachDifference(const MemorySurface& expected, const MemorySurface& actual,
                       const MemorySurface* mask, int tolerance, OnDifference onDifference)
{
    const int width = expected.Width();
    std::vector<Colour> e(width), a(width), m(width);
    for (int y = 0; y < expected.Height(); ++y) {
        expected.ReadRow(y, e);
        actual.ReadRow(y, a);
        if (mask)
            mask->ReadRow(y, m);
        for (int x = 0; x < width; ++x)
            if (!(mask && MaskIgnores(m[x])) && PixelsDiffer(e[x], a[x], tolerance))
                onDifference(x, y, e[x], a[x]);
    }
}

std::string Plural(long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool PixelsDiffer(Colour expected, Colour actual, int tolerance)
{
    const std::uint16_t e = ColorToDevice(expected);
    const std::uint16_t a = ColorToDevice(actual);
    if (e == a)
        return false;
    for (int shift : {0, 5, 10})
        if (std::abs(Channel(e, shift) - Channel(a, shift)) > tolerance)
            return true;
    return false;
}

Comparison ComparePictures(const MemorySurface& expected, const MemorySurface& actual,
                           const MemorySurface* mask, int tolerance)
{
    Comparison result;
    result.expectedWidth = expected.Width();
    result.expectedHeight = expected.Height();
    result.actualWidth = actual.Width();
    result.actualHeight = actual.Height();
    result.sizesMatch = expected.Width() == actual.Width() && expected.Height() == actual.Height();
    if (!result.sizesMatch)
        return result;
    ForEachDifference(expected, actual, mask, tolerance, [&](int x, int y, Colour e, Colour a) {
        if (result.differing++ == 0) {
            result.box = PixelBox{x, y, x, y};
            result.firstX = x;
            result.firstY = y;
            result.firstExpected = e;
            result.firstActual = a;
        }
        PixelBox& box = *result.box;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.bottom = y;  // rows come in order
    });
    return result;
}

MemorySurface DiffPicture(const MemorySurface& expected, const MemorySurface& actual,
                          const MemorySurface* mask, int tolerance)
{
    MemorySurface diff(actual.Width(), actual.Height());
    std::vector<Colour> row(actual.Width());
    for (int y = 0; y < actual.Height(); ++y) {
        actual.ReadRow(y, row);
        std::transform(row.begin(), row.end(), row.begin(), DimmedColour);
        diff.WriteRow(y, row);
    }
    if (expected.Width() == actual.Width() && expected.Height() == actual.Height())
        ForEachDifference(expected, actual, mask, tolerance,
                          [&](int x, int y, Colour, Colour) { diff.SetPixel(x, y, kDiffRed); });
    return diff;
}

std::string ColourText(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::string ComparisonLine(const Comparison& c, const ComparisonLimits& limits)
{
    if (!c.sizesMatch)
        return "the sizes differ: the reference is " + std::to_string(c.expectedWidth) + " x " +
               std::to_string(c.expectedHeight) + ", the picture " + std::to_string(c.actualWidth) +
               " x " + std::to_string(c.actualHeight);
    if (c.differing == 0)
        return "the pictures are equal";
    std::string line = Plural(c.differing, "pixel differs", "pixels differ");
    if (limits.maxDiffPixels > 0)
        line += " (" + std::to_string(limits.maxDiffPixels) + " allowed)";
    const PixelBox& box = *c.box;
    line += ", in x " + std::to_string(box.left) + "-" + std::to_string(box.right) + ", y " +
            std::to_string(box.top) + "-" + std::to_string(box.bottom) + "; first at x " +
            std::to_string(c.firstX) + ", y " + std::to_string(c.firstY) + ": expected " +
            ColourText(c.firstExpected) + ", actual " + ColourText(c.firstActual);
    return line;
}

}  // namespace ravik
