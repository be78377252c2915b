// SPDX-License-Identifier: Apache-2.0
#pragma once
// The picture as a 24-bit Windows bitmap file: a 54-byte header (resolution fields 0), then
// the rows bottom first, each pixel blue, green, red, each row padded to 4 bytes. A 640 x 480
// picture gives 921,654 bytes.

#include "Frame.h"
#include "FrameFormat.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ravik {

inline constexpr int kBitmapHeaderBytes = 54;

// `readRow(y, row)` fills `row` (width colour values) with row y, top row being 0.
using RowReader = std::function<void(int y, std::span<Colour> row)>;
std::vector<std::uint8_t> EncodeBitmap24(int width, int height, const RowReader& readRow);
// The same for a picture in the device's words (DeviceToColor), straight from its rows.
std::vector<std::uint8_t> EncodeBitmap24(const Frame& picture);

struct DecodedBitmap {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row-major, top row first
};
// Reads uncompressed 24- and 32-bit bitmaps, either row order, and 32-bit ones whose channels
// are given by masks (BI_BITFIELDS; each mask one run of bits, none overlapping). False for
// anything else, masks on a 24-bit file included.
bool DecodeBitmap(std::span<const std::uint8_t> file, DecodedBitmap& out);

// Whether `head` (the file's first kBitmapHeaderBytes at least) begins the form this program
// writes: an uncompressed 24-bit bitmap of a size DecodeBitmap takes, whose colours no reader
// can take differently (no alpha, no masks, no palette).
bool IsPlainBitmap24(std::span<const std::uint8_t> head);

}  // namespace ravik
