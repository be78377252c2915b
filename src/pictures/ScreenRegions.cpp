// SPDX-License-Identifier: Apache-2.0
#include "ScreenRegions.h"

#include "ScreenMatchTexts.h"
#include "Translate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ravik {
namespace {

// For each pixel of `area`, whether it is compared: not under an exclude area.
std::vector<char> ComparedPixels(const ScreenArea& area, std::span<const ScreenArea> areas)
{
    // Row-major in the area's own coordinates, 1 where a pixel is compared. Only Exclude areas
    // clear entries; Ocr areas have no effect here.
    std::vector<char> compared(static_cast<std::size_t>(area.width) * area.height, 1);
    for (const ScreenArea& other : areas) {
        if (other.kind != AreaKind::Exclude)
            continue;
        // Walks the overlap of the two areas, and not at all when they are apart. An area at x 10,
        // 100 wide, and an exclude area at x 90, 50 wide, share x 90 to 109, which clears columns
        // 80 to 99.
        for (int y = std::max(area.y, other.y);
             y < std::min(area.y + area.height, other.y + other.height); ++y)
            for (int x = std::max(area.x, other.x);
                 x < std::min(area.x + area.width, other.x + other.width); ++x)
                compared[static_cast<std::size_t>(y - area.y) * area.width + (x - area.x)] = 0;
    }
    return compared;
}

struct Offset {
    int dx;
    int dy;
};

// Every offset within `margin` that keeps the area inside the picture, nearest first, so the
// place where the content was recorded wins a tie.
std::vector<Offset> OffsetsNearestFirst(const ScreenArea& area, int width, int height)
{
    // At most (2 * margin + 1) squared entries: 25 for margin 2, but 15 if the area touches only
    // the left edge, since dx -2 and -1 drop out. CountDiffering reads rows without bounds checks
    // and relies on this filter.
    std::vector<Offset> offsets;
    for (int dy = -area.margin; dy <= area.margin; ++dy)
        for (int dx = -area.margin; dx <= area.margin; ++dx)
            if (area.x + dx >= 0 && area.y + dy >= 0 && area.x + dx + area.width <= width &&
                area.y + dy + area.height <= height)
                offsets.push_back({dx, dy});
    // Orders by the larger of the two distances, then by their sum: (1, 0) comes before (1, 1),
    // which comes before (2, 0). The stable sort leaves equals in scan order, so (0, -1) precedes
    // (-1, 0).
    std::stable_sort(offsets.begin(), offsets.end(), [](Offset a, Offset b) {
        const auto ring = [](Offset o) { return std::max(std::abs(o.dx), std::abs(o.dy)); };
        const auto steps = [](Offset o) { return std::abs(o.dx) + std::abs(o.dy); };
        return ring(a) != ring(b) ? ring(a) < ring(b) : steps(a) < steps(b);
    });
    return offsets;
}

// The differing pixels of `area` with its content moved by `offset`, counting no further than
// `enough`.
long CountDiffering(const Frame& reference, const ScreenArea& area,
                    const std::vector<char>& compared, const Frame& actual, Offset offset,
                    int tolerance, long enough)
{
    long differing = 0;
    for (int row = 0; row < area.height; ++row) {
        // Only the actual picture's pointer is shifted. The mask stays tied to the reference
        // position, so excluded pixels move along with the content.
        const std::uint16_t* e = reference.Row(area.y + row).data() + area.x;
        const std::uint16_t* a = actual.Row(area.y + row + offset.dy).data() + area.x + offset.dx;
        const char* c = compared.data() + static_cast<std::size_t>(row) * area.width;
        for (int x = 0; x < area.width; ++x)
            differing += c[x] && WordsDiffer(e[x], a[x], tolerance);
        // Checked once a row, so the result may exceed `enough` by part of a row; such a count
        // only says that this offset is no better.
        if (differing > enough)
            return differing;
    }
    return differing;
}

// Tries the offsets nearest first and keeps the one with the fewest differing pixels. Only a
// strictly smaller count replaces the best, so a tie stays with the nearer offset, and a perfect
// fit ends the search.
AreaMatch MatchArea(const Frame& reference, const ScreenArea& area,
                    std::span<const ScreenArea> areas, const Frame& actual, int tolerance)
{
    AreaMatch match{area};
    const std::vector<char> compared = ComparedPixels(area, areas);
    match.pixels = std::count(compared.begin(), compared.end(), 1);
    // One more than any real count, so the first offset tried is always taken, even when every
    // pixel is excluded and the count is 0.
    match.differing = match.pixels + 1;
    for (const Offset offset : OffsetsNearestFirst(area, actual.Width(), actual.Height())) {
        // The limit stops a count once it can no longer win: with 40 as the best so far, `enough`
        // is 39, and a count that reaches 40 is given up.
        const long differing = CountDiffering(reference, area, compared, actual, offset, tolerance,
                                              match.differing - 1);
        if (differing < match.differing) {
            match.differing = differing;
            match.dx = offset.dx;
            match.dy = offset.dy;
        }
        if (match.differing == 0)
            break;
    }
    return match;
}

// Revisits each area at the offset stored in `comparison` and reports positions in the actual
// picture, not the reference. `areas` and `tolerance` must be those the comparison was made with,
// or other pixels are reported. A pixel under two overlapping match areas can be reported twice.
template <typename OnDifference>
void ForEachAreaDifference(const Frame& reference, std::span<const ScreenArea> areas,
                           const Frame& actual, const RegionComparison& comparison, int tolerance,
                           OnDifference onDifference)
{
    for (const AreaMatch& match : comparison.areas) {
        const ScreenArea& area = match.area;
        const std::vector<char> compared = ComparedPixels(area, areas);
        for (int row = 0; row < area.height; ++row)
            for (int col = 0; col < area.width; ++col) {
                const int x = area.x + col;
                const int y = area.y + row;
                if (compared[static_cast<std::size_t>(row) * area.width + col] &&
                    WordsDiffer(reference.Word(x, y), actual.Word(x + match.dx, y + match.dy),
                                tolerance))
                    onDifference(x + match.dx, y + match.dy);
            }
    }
}

std::vector<ScreenArea> MatchAreas(std::span<const ScreenArea> areas, int width, int height)
{
    std::vector<ScreenArea> matched;
    for (const ScreenArea& area : areas)
        if (area.kind == AreaKind::Match)
            matched.push_back(area);
    // The defaults of ScreenArea supply level 100 and margin 0. Exclude areas still apply, because
    // MatchArea gets the original list for its mask.
    if (matched.empty())
        matched.push_back({0, 0, width, height});
    return matched;
}

std::string Number(long n)
{
    return std::to_string(n);
}

// One decimal, dropped when it is zero: 93.4 stays "93.4" and 96 gives "96". The format rounds to
// nearest and would turn 99.96 into "100", which is why EqualPercent rounds down beforehand.
std::string Percent(double percent)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", percent);
    std::string shown = text;
    if (shown.ends_with(".0"))
        shown.resize(shown.size() - 2);
    return shown;
}

}  // namespace

double AreaMatch::EqualPercent() const
{
    // A fully excluded area has nothing to divide by; 100 agrees with Passes(), which holds for
    // zero pixels.
    if (pixels == 0)
        return 100.0;
    // With 4 of 10,000 pixels differing, 999.6 is floored to 999 and gives 99.9.
    return std::floor(static_cast<double>(pixels - differing) * 1000.0 / pixels) / 10.0;
}

bool RegionComparison::Passes() const
{
    // all_of holds for an empty list, and `areas` is empty when the sizes differ, so the size test
    // has to be part of the result.
    return sizesMatch && std::all_of(areas.begin(), areas.end(),
                                     [](const AreaMatch& area) { return area.Passes(); });
}

// A pixel in two overlapping areas counts in both. Pictures of different sizes give 0 as well, so
// 0 alone does not mean they match.
long RegionComparison::Differing() const
{
    long differing = 0;
    for (const AreaMatch& area : areas)
        differing += area.differing;
    return differing;
}

RegionComparison CompareRegions(const Frame& reference, std::span<const ScreenArea> areas,
                                const Frame& actual, int tolerance)
{
    RegionComparison result;
    result.expectedWidth = reference.Width();
    result.expectedHeight = reference.Height();
    result.actualWidth = actual.Width();
    result.actualHeight = actual.Height();
    result.sizesMatch = reference.Width() == actual.Width() &&
                        reference.Height() == actual.Height();
    // The offset search and the pixel reads below need equal sizes, so `areas` and `box` stay
    // empty here.
    if (!result.sizesMatch)
        return result;
    for (const ScreenArea& area : MatchAreas(areas, reference.Width(), reference.Height()))
        result.areas.push_back(MatchArea(reference, area, areas, actual, tolerance));
    // A second walk, since the best offsets are known only after the search. The box includes its
    // edges, so a single pixel gives left equal to right, and it also covers differences in areas
    // that pass.
    ForEachAreaDifference(reference, areas, actual, result, tolerance, [&](int x, int y) {
        if (!result.box) {
            result.box = PixelBox{x, y, x, y};
            return;
        }
        PixelBox& box = *result.box;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    });
    return result;
}

Frame RegionDiffPicture(const Frame& reference, std::span<const ScreenArea> areas,
                        const Frame& actual, const RegionComparison& comparison, int tolerance)
{
    Frame diff = actual;
    std::transform(diff.Words().begin(), diff.Words().end(), diff.Words().begin(), DimmedWord);
    // With different sizes there are no areas to mark, and the picture is only dimmed.
    if (comparison.sizesMatch)
        ForEachAreaDifference(reference, areas, actual, comparison, tolerance,
                              [&](int x, int y) { diff.SetWord(x, y, kDiffRed); });
    return diff;
}

std::string RegionComparisonLine(const RegionComparison& c)
{
    if (!c.sizesMatch) {
        Comparison sizes;
        sizes.sizesMatch = false;
        sizes.expectedWidth = c.expectedWidth;
        sizes.expectedHeight = c.expectedHeight;
        sizes.actualWidth = c.actualWidth;
        sizes.actualHeight = c.actualHeight;
        return ComparisonLine(sizes, {});
    }
    // Only the first failing area is described. Its number counts from 1 among the match areas, so
    // exclude areas in the given list do not shift it.
    const auto failing = std::find_if(c.areas.begin(), c.areas.end(),
                                      [](const AreaMatch& area) { return !area.Passes(); });
    const std::string total = Number(static_cast<long>(c.areas.size()));
    if (failing == c.areas.end())
        return Fill(Tr(texts::kEveryAreaMatches), {total});
    const long matching = std::count_if(c.areas.begin(), c.areas.end(),
                                        [](const AreaMatch& area) { return area.Passes(); });
    const ScreenArea& area = failing->area;
    std::string line =
        Fill(Tr(texts::kAreasMatching),
             {Number(matching), total, Number(failing - c.areas.begin() + 1), Number(area.x),
              Number(area.y), Number(area.width), Number(area.height),
              Percent(failing->EqualPercent()), Percent(area.matchLevel)});
    // Given as a position in the picture, not as a shift: an area at x 10 found with dx 2 is
    // reported at x 12.
    if (failing->dx != 0 || failing->dy != 0)
        line += Fill(Tr(texts::kAreaFitsBestAt),
                     {Number(area.x + failing->dx), Number(area.y + failing->dy)});
    return line;
}

}  // namespace ravik
