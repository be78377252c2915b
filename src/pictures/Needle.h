// SPDX-License-Identifier: Apache-2.0
#pragma once
// Region references in the form test suites keep their screens in (openQA's "needles"): a JSON
// file of areas beside a PNG of the same name,
//   {"area": [{"xpos": 10, "ypos": 20, "width": 100, "height": 50, "type": "match",
//              "match": 96, "margin": 8}], "tags": ["login"]}
// Fields this program does not use ("properties", "click_point", ...) are ignored, so existing
// files work unchanged.

#include "ScreenRegions.h"

#include <optional>
#include <string>
#include <vector>

namespace ravik {

struct RegionReference {
    std::string file;         // the JSON file
    std::string pictureFile;  // the picture of the same name, ending in .png
    std::vector<ScreenArea> areas;
    std::vector<std::string> tags;
};

// The JSON file that makes `reference` a region reference: itself when it ends in ".json", the
// ".json" beside it when it is a ".png" that has one; nothing for a plain picture.
std::optional<std::string> NeedleFileFor(const std::string& reference);

// The picture of the region reference `file`: the same name ending in ".png" for ".json".
std::string NeedlePictureFile(const std::string& file);

// Reads the areas of `file`. On failure returns false with a line naming the file and what is
// wrong in `error`; an ocr area is refused, as this program does not read text.
bool ReadNeedle(const std::string& file, RegionReference& needle, std::string& error);

// Reads areas from JSON text; `file` names it in the lines of `error`.
bool ParseNeedle(const std::string& file, const std::string& json, RegionReference& needle,
                 std::string& error);

// Whether every area lies inside the needle's picture, `width` x `height`.
bool AreasInsidePicture(const RegionReference& needle, int width, int height, std::string& error);

}  // namespace ravik
