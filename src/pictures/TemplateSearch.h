// SPDX-License-Identifier: Apache-2.0
#pragma once
// Finding a small picture (an icon, a cursor) anywhere on the screen, in the device's 15-bit
// words: a place matches when every pixel of the template is within the tolerance there.

#include "PictureComparison.h"

#include <optional>
#include <vector>

namespace ravik {

struct SearchRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct TemplateSearchOptions {
    int tolerance = 0;                 // per-channel difference allowed, in device levels
    std::optional<SearchRect> region;  // where the template must lie; the whole screen if none
    bool all = false;                  // every place, not only the best
};

struct TemplateMatch {
    int x = 0;  // the template's top-left corner on the screen
    int y = 0;
    long distance = 0;  // the sum of the largest channel difference of each pixel: 0 when exact
};

struct TemplateSearchResult {
    std::optional<TemplateMatch> best;  // the smallest distance; the first in row order of equals
    // With `all`: every place that matches, in row order, leaving out each place that overlaps
    // one listed before it.
    std::vector<TemplateMatch> all;
};

// The template and the region lie inside the screen (the caller checks).
TemplateSearchResult FindTemplate(const Frame& screen, const Frame& pattern,
                                  const TemplateSearchOptions& options);

}  // namespace ravik
