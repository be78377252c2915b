// SPDX-License-Identifier: Apache-2.0
#include "PictureComparison.h"

#include "Translate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace ravik {
namespace {

// The first place from `from` on, up to `end`, where the two rows do not hold the same word.
// Words that are the same never differ, whatever the tolerance or the mask, so the runs where
// two pictures agree (most of any screen) are passed over many words at a time.
std::size_t SkipSameWords(const std::uint16_t* expected, const std::uint16_t* actual,
                          std::size_t from, std::size_t end)
{
    // A block of 16 words is 32 bytes, compared in one memcmp call; the bound in the loop keeps
    // that call inside the row.
    constexpr std::size_t kRun = 16;
    while (from + kRun <= end &&
           std::memcmp(expected + from, actual + from, kRun * sizeof *expected) == 0)
        from += kRun;
    // Finds the exact word inside the block that failed, or finishes a tail shorter than 16. With
    // 40 equal words, the blocks reach 32 and this loop takes 32 to 39, so the result is `end`.
    while (from < end && expected[from] == actual[from])
        ++from;
    return from;
}

// Calls `onDifference` for each pixel in `box` (every row from top to bottom, each from left to
// right) that differs beyond `tolerance` where `mask` does not ignore it.
template <typename OnDifference>
void ForEachDifferenceIn(const PixelBox& box, const Frame& expected, const Frame& actual,
                         const Frame* mask, int tolerance, OnDifference onDifference)
{
    // One past the inclusive right edge. A picture of width 0 arrives with right = -1, which wraps
    // round to 0 here, so no word is read.
    const auto end = static_cast<std::size_t>(box.right) + 1;
    for (int y = box.top; y <= box.bottom; ++y) {
        const std::uint16_t* e = expected.Row(y).data();
        const std::uint16_t* a = actual.Row(y).data();
        const std::uint16_t* m = mask ? mask->Row(y).data() : nullptr;
        // The condition itself moves `i` on to the next unequal word; `++i` then steps past that
        // word, whether it was reported or not.
        for (std::size_t i = static_cast<std::size_t>(box.left);
             (i = SkipSameWords(e, a, i, end)) < end; ++i) {
            // Unequal words need not count: the mask may ignore the place, the channels may lie
            // within the tolerance, or only bit 15 may differ. At tolerance 1, 0x001F against
            // 0x001E is a distance of 1 and is passed over.
            if (!(m && MaskIgnores(m[i])) && WordsDiffer(e[i], a[i], tolerance))
                onDifference(static_cast<int>(i), y, e[i], a[i]);
        }
    }
}

template <typename OnDifference>
void ForEachDifference(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance,
                       OnDifference onDifference)
{
    const PixelBox whole{0, 0, expected.Width() - 1, expected.Height() - 1};
    ForEachDifferenceIn(whole, expected, actual, mask, tolerance, onDifference);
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
    // Leaves `differing` at 0 and `box` empty, so a zero count means equality only when
    // `sizesMatch` is true.
    if (!result.sizesMatch)
        return result;
    ForEachDifference(expected, actual, mask, tolerance,
                      [&](int x, int y, std::uint16_t e, std::uint16_t a) {
                          // The first difference creates the box as a single pixel, which makes
                          // the dereference below valid for this call and later ones. Differences
                          // at (12,4) and then (10,5) give x 10-12, y 4-5, with (12,4) still the
                          // first.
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
                          // Since y never decreases, the top set by the first difference stays
                          // right as well.
                          box.bottom = y;  // rows come in order
                      });
    return result;
}

Frame DiffPicture(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance)
{
    const std::optional<PixelBox> whole =
        PixelBox{0, 0, expected.Width() - 1, expected.Height() - 1};
    return DiffPicture(expected, actual, mask, tolerance, whole);
}

Frame DiffPicture(const Frame& expected, const Frame& actual, const Frame* mask, int tolerance,
                  const std::optional<PixelBox>& differencesWithin)
{
    // The explicit copy leaves the caller's picture untouched and selects the overload taking
    // `Frame&&`; passing `actual` itself would call this same function without end.
    return DiffPicture(expected, Frame(actual), mask, tolerance, differencesWithin);
}

Frame DiffPicture(const Frame& expected, Frame&& actual, const Frame* mask, int tolerance,
                  const std::optional<PixelBox>& differencesWithin)
{
    Frame diff = std::move(actual);
    // Without a box, or with unequal sizes, the result is the dimmed picture with no red. The size
    // check also keeps the row comparison within both pictures.
    const bool compared = differencesWithin && expected.Width() == diff.Width() &&
                          expected.Height() == diff.Height();
    // Row by row: where a row differs is found while it still holds the actual words, then the
    // row is dimmed and those places put in red.
    std::vector<int> differing;
    for (int y = 0; y < diff.Height(); ++y) {
        differing.clear();
        if (compared && y >= differencesWithin->top && y <= differencesWithin->bottom)
            ForEachDifferenceIn({differencesWithin->left, y, differencesWithin->right, y}, expected,
                                diff, mask, tolerance,
                                [&](int x, int, std::uint16_t, std::uint16_t) {
                                    differing.push_back(x);
                                });
        const std::span<std::uint16_t> row = diff.Row(y);
        // Shifting by two pushes bits of one channel into its neighbour, and the mask in
        // DimmedWord removes them: 0x7FFF becomes 0x1CE7, each channel going from 31 to 7.
        std::transform(row.begin(), row.end(), row.begin(), DimmedWord);
        // Red goes in after the dimming, which would otherwise reduce it from 31 to 7.
        for (const int x : differing)
            row[static_cast<std::size_t>(x)] = kDiffRed;
    }
    return diff;
}

std::string ColourText(Colour colour)
{
    // Room for "#", six digits and the terminating zero. Red is the lowest byte, so 0x0000F8 gives
    // "#f80000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

std::string ComparisonLine(const Comparison& c, const ComparisonLimits& limits)
{
    // Must come before the count is looked at, because pictures of different sizes have a count of
    // 0 and would be reported as equal.
    if (!c.sizesMatch)
        return Fill(Tr("PictureComparison",
                       "the sizes differ: the reference is %1 x %2, the picture %3 x %4"),
                    {std::to_string(c.expectedWidth), std::to_string(c.expectedHeight),
                     std::to_string(c.actualWidth), std::to_string(c.actualHeight)});
    // Equal here means no difference beyond the tolerance and outside the mask; the words
    // themselves may differ.
    if (c.differing == 0)
        return Tr("PictureComparison", "the pictures are equal");
    std::string line = c.differing == 1 ? Tr("PictureComparison", "1 pixel differs")
                                        : Fill(Tr("PictureComparison", "%1 pixels differ"),
                                               {std::to_string(c.differing)});
    if (limits.maxDiffPixels > 0)
        line +=
            Fill(Tr("PictureComparison", " (%1 allowed)"), {std::to_string(limits.maxDiffPixels)});
    // ComparePictures sets the box whenever it counts a difference; a Comparison filled in
    // elsewhere must do the same before it gets here.
    const PixelBox& box = *c.box;
    line += Fill(Tr("PictureComparison",
                    ", in x %1-%2, y %3-%4; first at x %5, y %6: expected %7, actual %8"),
                 {std::to_string(box.left), std::to_string(box.right), std::to_string(box.top),
                  std::to_string(box.bottom), std::to_string(c.firstX), std::to_string(c.firstY),
                  ColourText(c.firstExpected), ColourText(c.firstActual)});
    return line;
}

}  // namespace ravik
