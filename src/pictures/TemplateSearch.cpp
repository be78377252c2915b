// SPDX-License-Identifier: Apache-2.0
#include "TemplateSearch.h"

#include <algorithm>
#include <numeric>

namespace ravik {
namespace {

// The template's pixels in the order they are tried at each place: those whose colour is rarest
// on the screen first, so most places are rejected at the first or second pixel, whatever the
// content (a flat background, noise, an icon among similar ones).
struct ProbeOrder {
    std::vector<std::uint16_t> words;
    std::vector<std::ptrdiff_t> offsets;  // from the place's top-left word in the screen
};

ProbeOrder RarestFirst(const Frame& screen, const Frame& pattern, SearchRect region)
{
    std::vector<std::uint32_t> count(1u << 15, 0);
    for (int y = region.y; y < region.y + region.height; ++y) {
        const std::uint16_t* row = screen.Row(y).data();
        for (int x = region.x; x < region.x + region.width; ++x)
            ++count[row[x] & 0x7FFF];
    }
    std::vector<std::size_t> order(pattern.Words().size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return count[pattern.Words()[a] & 0x7FFF] < count[pattern.Words()[b] & 0x7FFF];
    });
    ProbeOrder probes;
    for (const std::size_t i : order) {
        const int x = static_cast<int>(i % pattern.Width());
        const int y = static_cast<int>(i / pattern.Width());
        probes.words.push_back(pattern.Words()[i]);
        probes.offsets.push_back(static_cast<std::ptrdiff_t>(y) * screen.Width() + x);
    }
    return probes;
}

// The distance of the template at `place`, or nothing when some pixel is beyond the tolerance.
std::optional<long> DistanceAt(const ProbeOrder& probes, const std::uint16_t* place, int tolerance)
{
    const std::size_t n = probes.words.size();
    if (tolerance == 0) {
        for (std::size_t i = 0; i < n; ++i)
            if ((probes.words[i] ^ place[probes.offsets[i]]) & 0x7FFF)
                return std::nullopt;
        return 0;
    }
    long distance = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = WordDistance(probes.words[i] & 0x7FFF, place[probes.offsets[i]] & 0x7FFF);
        if (d > tolerance)
            return std::nullopt;
        distance += d;
    }
    return distance;
}

void KeepBest(std::optional<TemplateMatch>& best, const TemplateMatch& match)
{
    if (!best || match.distance < best->distance)
        best = match;
}

}  // namespace

TemplateSearchResult FindTemplate(const Frame& screen, const Frame& pattern,
                                  const TemplateSearchOptions& options)
{
    TemplateSearchResult result;
    const SearchRect region =
        options.region.value_or(SearchRect{0, 0, screen.Width(), screen.Height()});
    if (pattern.Width() <= 0 || pattern.Height() <= 0 || pattern.Width() > region.width ||
        pattern.Height() > region.height)
        return result;
    const ProbeOrder probes = RarestFirst(screen, pattern, region);
    const int lastX = region.x + region.width - pattern.Width();
    const int lastY = region.y + region.height - pattern.Height();
    // For --all: the row up to which each screen column is covered by a listed place, and per
    // row the running count of covered columns, so an overlap costs one subtraction to see.
    std::vector<int> coveredUntil(static_cast<std::size_t>(screen.Width()) + 1, -1);
    std::vector<int> coveredBefore(static_cast<std::size_t>(screen.Width()) + 1, 0);
    for (int y = region.y; y <= lastY; ++y) {
        if (options.all)
            for (int x = 0; x < screen.Width(); ++x)
                coveredBefore[x + 1] = coveredBefore[x] + (coveredUntil[x] > y);
        const std::uint16_t* row = screen.Row(y).data();
        for (int x = region.x; x <= lastX; ++x) {
            if (options.all && coveredBefore[x + pattern.Width()] != coveredBefore[x])
                continue;
            const std::optional<long> distance = DistanceAt(probes, row + x, options.tolerance);
            if (!distance)
                continue;
            const TemplateMatch match{x, y, *distance};
            KeepBest(result.best, match);
            if (!options.all) {
                if (match.distance == 0)
                    return result;
                continue;
            }
            result.all.push_back(match);
            std::fill(coveredUntil.begin() + x, coveredUntil.begin() + x + pattern.Width(),
                      y + pattern.Height());
            x += pattern.Width() - 1;  // the rest of this row up to there overlaps it
        }
    }
    return result;
}

}  // namespace ravik
