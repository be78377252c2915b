// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing a picture as PNG through libpng, which, unlike Qt's writer, can say how many bits of
// each channel mean something (the sBIT chunk): a device frame has five, so a reader can
// recover the device's words exactly. Text chunks (tEXt) carry where the picture came from.

#include "Frame.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ravik {

struct PngTextChunk {
    std::string keyword;  // 1-79 Latin-1 characters
    std::string text;     // UTF-8: plain ASCII goes into tEXt, anything else into iTXt
};

struct PngContent {
    bool deviceBits = false;  // sBIT 5/5/5: the low three bits of each channel carry nothing
    std::vector<PngTextChunk> texts;
    // zlib's fastest level, runs of equal bytes only and no row filters: for a picture looked at
    // once (a difference picture, a report's), written in a fifth of the time.
    bool quick = false;
};

// The file's bytes: 8 bits a channel, RGB, no interlacing. On failure returns nothing and
// puts libpng's reason into `error`.
bool EncodePng(const Frame& picture, const PngContent& content, std::vector<std::uint8_t>& bytes,
               std::string& error);

}  // namespace ravik
