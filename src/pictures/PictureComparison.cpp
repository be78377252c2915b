// SPDX-License-Identifier: Apache-2.0
#include "PictureComparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ravik {
namespace {

template <typename OnDifference>
void ForEachDifference(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance,
                       OnDifference onDifference)
{
    const int width = expected.Width();
    for (int y = 0; y < expected.Height(); ++y) {
        const std::span<const std::uint16_t> e = expected.Row(y);
        const std::span<const std::uint16_t> a = actual.Row(y);
        const std::span<const std::uint16_t> m = mask ? mask->Row(y) : e;
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            if (!(mask && MaskIgnores(m[i])) && WordsDiffer(e[i], a[i], tolerance))
                onDifference(x, y, e[i], a[i]);
        }
    }
}

std::string Plural(long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Comparison ComparePictures(const Frame& expected, const Frame& actual, const Frame* mask,
                           int tolerance)
{
    Comparison result;
    result.expectedWidth = expected.Width();
    result.expectedHeight = expected.Height();
    result.actualWidth = actual.Width();
    result.actualHeight = actual.Height();
    result.sizesMatch = expected.Width() == actual.Width() && expected.Height() == actual.Height();
    if (!result.sizesMatch)
        return result;
    ForEachDifference(expected, actual, mask, tolerance,
                      [&](int x, int y, std::uint16_t e, std::uint16_t a) {
                          if (result.differing++ == 0) {
                              result.box = PixelBox{x, y, x, y};
                              result.firstX = x;
                              result.firstY = y;
                              result.firstExpected = DeviceToColor(e);
                              result.firstActual = DeviceToColor(a);
                          }
                          PixelBox& box = *result.box;
                          box.left = std::min(box.left, x);
                          box.right = std::max(box.right, x);
                          box.bottom = y;  // rows come in order
                      });
    return result;
}

Frame DiffPicture(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance)
{
    Frame diff = actual;
    std::transform(diff.Words().begin(), diff.Words().end(), diff.Words().begin(), DimmedWord);
    if (expected.Width() == actual.Width() && expected.Height() == actual.Height())
        ForEachDifference(expected, actual, mask, tolerance,
                          [&](int x, int y, std::uint16_t, std::uint16_t) {
                              diff.SetWord(x, y, kDiffRed);
                          });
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
