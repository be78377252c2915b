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

// The same file in pieces, for one written while its picture is still drawn, each of the
// picture's pixels a `scale` x `scale` square: its header, and each row of the picture as the
// `scale` file rows it becomes, which lie together in the file.
class Bitmap24Layout {
public:
    Bitmap24Layout(int width, int height, int scale);
    std::vector<std::uint8_t> Header() const;
    std::size_t FileBytes() const;
    // Where the file rows of picture row `y` begin, and how many bytes they take.
    std::size_t RowsAt(int y) const;
    std::size_t RowsBytes() const { return stride_ * static_cast<std::size_t>(scale_); }
    // Row `words` (the picture's width of device words) as its file rows, into `out`
    // (RowsBytes() long).
    void EncodeRows(std::span<const std::uint16_t> words, std::span<std::uint8_t> out) const;

private:
    int width_;   // of the file's picture
    int height_;  // of the file's picture
    int scale_;
    std::size_t stride_;
};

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
