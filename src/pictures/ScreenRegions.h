// SPDX-License-Identifier: Apache-2.0
#pragma once
// Comparing a screen with a reference area by area, as test suites describe a screen: areas that
// must match (each with the share of its pixels that must be equal, and how far its content may
// have moved), and areas to ignore. All of it in the device's 15-bit words.

#include "PictureComparison.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ravik {

enum class AreaKind { Match, Exclude, Ocr };

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    AreaKind kind = AreaKind::Match;
    double matchLevel = 100;  // per cent of the area's compared pixels that must be equal
    int margin = 0;  // how many pixels the content may stand away from where it was recorded
};

inline constexpr double kFullMatchLevel = 100;

// One match area of a comparison, at the position where its content fits best.
struct AreaMatch {
    ScreenArea area;
    long pixels = 0;     // compared: the area less what exclude areas cover
    long differing = 0;  // of those, beyond the tolerance at the best position
    int dx = 0;          // where the content was found, relative to where it was recorded
    int dy = 0;

    bool Passes() const
    {
        return static_cast<double>(pixels - differing) * 100.0 >= area.matchLevel * pixels;
    }
    // The share of equal pixels in per cent, rounded down to a tenth, so 99.96 % never shows
    // as 100 %.
    double EqualPercent() const;
};

struct RegionComparison {
    bool sizesMatch = true;
    int expectedWidth = 0;
    int expectedHeight = 0;
    int actualWidth = 0;
    int actualHeight = 0;
    std::vector<AreaMatch> areas;  // the match areas, in the order they were given
    std::optional<PixelBox> box;   // of the differing pixels, where they were compared

    bool Passes() const;
    long Differing() const;
};

// With no match area the whole picture is one, at the full match level. Areas lie inside the
// reference (the reader checks); the sizes of the two pictures must agree.
RegionComparison CompareRegions(const Frame& reference, std::span<const ScreenArea> areas,
                                const Frame& actual, int tolerance);

// The actual picture dimmed, the pixels that differ at each area's best position in full red.
Frame RegionDiffPicture(const Frame& reference, std::span<const ScreenArea> areas,
                        const Frame& actual, const RegionComparison& comparison, int tolerance);

// One line of result, e.g. "2 of 3 areas match; area 2 (x 10, y 20, 100 x 50): 93.4 % equal,
// 96 % needed, best 2 pixels right, 1 down".
std::string RegionComparisonLine(const RegionComparison& comparison);

}  // namespace ravik
