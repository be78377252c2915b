// SPDX-License-Identifier: Apache-2.0
#pragma once
// The PNG files nearly every picture here is: 8 bits a channel, RGB or RGBA, not interlaced, and
// no chunk besides the image data that could change a pixel. Such a file is read whole in one
// go: every chunk's CRC checked, the image data inflated at once by libdeflate into a buffer of
// the size the header promises, each row unfiltered and handed on while it is still in cache.
// Anything else, and anything found wrong on the way (a CRC, the zlib stream, data missing or
// left over, a filter unknown), is declined, so that libpng reads the file and says what it
// always said of it: this reader only ever gives the pixels libpng would give.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ravik {

// What a plain file's chunks say: its size, its channels, and its image data in file order.
struct PlainPng {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
    std::vector<std::span<const std::uint8_t>> imageData;
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * channels; }
    // The rows as inflated: each with its filter's byte before it.
    std::size_t InflatedBytes() const
    {
        return (RowBytes() + 1) * static_cast<std::size_t>(height);
    }
};

// The layout of `bytes` when it is a plain file whose chunks are sound; nothing otherwise.
std::optional<PlainPng> PlainPngChunks(std::span<const std::uint8_t> bytes);

// What each unfiltered row is handed to: its RowBytes() bytes, the picture's width, and where
// that row's converted pixels go.
using PlainRowSink = void (*)(const std::uint8_t* row, int width, void* out);

// Inflates and unfilters the image data, handing row y to `take` with out + y * outRowBytes; a
// row found to be the same as the row above (stored unfiltered, or as the row above with
// nothing added) is not handed over again: what `take` made of the row above is copied there.
// False, with some rows perhaps handed over already, when the data is not exactly the rows the
// header promises, each with a filter PNG knows.
bool ReadPlainPngRows(const PlainPng& png, PlainRowSink take, std::uint8_t* out,
                      std::size_t outRowBytes);

// The same with the image data inflated into `workspace` (InflatedBytes() at least): the rows
// handed over may be written into it too, `out` at its start, for each row y is read whole
// before row y is handed over, and row y + 1 begins beyond what row y is given
// (outRowBytes <= RowBytes() + 1).
bool ReadPlainPngRowsWithin(const PlainPng& png, std::span<std::uint8_t> workspace,
                            PlainRowSink take, std::uint8_t* out, std::size_t outRowBytes);

}  // namespace ravik
