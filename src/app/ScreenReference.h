// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a screen is checked against: a picture (with a mask of what not to compare), or a region
// reference (a JSON file of areas beside its picture). `compare`, `snapshot --expect`, `wait`
// and the directory comparison judge a screen through here, so they agree on every verdict.

#include "Frame.h"
#include "Needle.h"
#include "PictureComparison.h"
#include "ScreenRegions.h"

#include <optional>
#include <string>

namespace ravik {

struct ScreenReference {
    std::string file;         // as it was named: a picture, or the region reference's .json
    std::string pictureFile;  // the picture compared with
    Frame picture{0, 0};
    std::optional<Frame> mask;             // --mask, for a plain picture
    std::optional<RegionReference> areas;  // for a region reference
};

// Loads `file` (a picture, a .json of areas, or a .png with a .json beside it) and `maskFile`
// (none when empty). On failure returns false with a line naming the file and what is wrong.
bool LoadScreenReference(const std::string& file, const std::string& maskFile,
                         ScreenReference& reference, std::string& error);

struct ScreenVerdict {
    bool passes = false;
    bool sizesMatch = true;
    long differing = 0;
    std::optional<PixelBox> box;
    std::string line;  // the comparison's line, without advice
    std::optional<RegionComparison> regions;
};

// A plain picture passes within `limits`; a region reference when each area reaches its match
// level (within limits.tolerance).
ScreenVerdict JudgeScreen(const ScreenReference& reference, const Frame& actual,
                          const ComparisonLimits& limits);

// The actual picture dimmed, the differing pixels of `verdict` in full red.
Frame VerdictDiffPicture(const ScreenReference& reference, const Frame& actual,
                         const ComparisonLimits& limits, const ScreenVerdict& verdict);
// The same made in the actual picture's memory, where the verdict allows (DiffPicture).
Frame VerdictDiffPicture(const ScreenReference& reference, Frame&& actual,
                         const ComparisonLimits& limits, const ScreenVerdict& verdict);

}  // namespace ravik
