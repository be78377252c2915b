// SPDX-License-Identifier: Apache-2.0
#include "PlainPng.h"

#include "PngFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace ravik {
namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkFrameBytes = 12;  // length, type and CRC around the data
constexpr std::size_t kHeaderBytes = 13;
// libpng's own limits, past which it refuses a file (or complains of it) where this reader
// would not: a picture's side (its default user limit), any chunk's length (its default chunk
// memory limit, below which image data is always allowed too).
constexpr std::uint32_t kLongestSide = 1000000;
constexpr std::uint32_t kLongestChunk = 8000000;
// Image data this reader inflates at once; a larger picture goes to libpng, which reads it row
// by row without holding all of it.
constexpr std::size_t kMostInflatedBytes = std::size_t(64) << 20;

enum ColourType : std::uint8_t { kTruecolour = 2, kTruecolourAlpha = 6 };

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool IsLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A chunk type libpng takes without complaint: four letters, the reserved third one upper case.
bool IsSoundType(const std::uint8_t* type)
{
    return std::all_of(type, type + 4, IsLetter) && (type[2] & 0x20) == 0;
}

bool IsType(const std::uint8_t* type, std::string_view name)
{
    return std::memcmp(type, name.data(), 4) == 0;
}

// Critical chunks have an upper-case first letter; a reader must understand each one it meets.
bool IsCritical(const std::uint8_t* type)
{
    return (type[0] & 0x20) == 0;
}

// The header of a plain file: 8-bit RGB or RGBA, PNG's only compression and filter method, no
// interlacing, a size libpng takes and this reader holds.
bool ReadHeader(std::span<const std::uint8_t> data, PlainPng& png)
{
    if (data.size() != kHeaderBytes)
        return false;
    const std::uint32_t width = BigEndian32(data.data());
    const std::uint32_t height = BigEndian32(data.data() + 4);
    const std::uint8_t depth = data[8];
    const std::uint8_t colourType = data[9];
    const bool methodsKnown = data[10] == 0 && data[11] == 0 && data[12] == 0;
    if (width == 0 || height == 0 || width > kLongestSide || height > kLongestSide || depth != 8 ||
        (colourType != kTruecolour && colourType != kTruecolourAlpha) || !methodsKnown)
        return false;
    png.width = static_cast<int>(width);
    png.height = static_cast<int>(height);
    png.channels = colourType == kTruecolour ? 3 : 4;
    return (png.RowBytes() + 1) * height <= kMostInflatedBytes;
}

// The image data as one stream: the file's own bytes when it has a single IDAT chunk, else a
// copy of them end to end in `joined`.
std::span<const std::uint8_t> ImageStream(const PlainPng& png,
                                          std::unique_ptr<std::uint8_t[]>& joined)
{
    if (png.imageData.size() == 1)
        return png.imageData.front();
    std::size_t total = 0;
    for (const auto& piece : png.imageData)
        total += piece.size();
    joined = std::make_unique_for_overwrite<std::uint8_t[]>(total + 1);
    std::size_t at = 0;
    for (const auto& piece : png.imageData) {
        if (!piece.empty())
            std::memcpy(joined.get() + at, piece.data(), piece.size());
        at += piece.size();
    }
    return {joined.get(), total};
}

// zlib takes the window its stream's header names, and refuses a distance beyond it, where
// libdeflate always allows 32 KiB: only a stream that names the full window reads the same.
bool NamesFullWindow(std::span<const std::uint8_t> stream)
{
    return !stream.empty() && stream[0] == 0x78;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const
    {
        libdeflate_free_decompressor(decompressor);
    }
};

// Inflates the whole stream into exactly `size` bytes, every byte of it used, its Adler-32
// right. One difference from zlib remains: libdeflate also takes the codes deflate reserves
// (lengths 286 and 287, distances 30 and 31, more length codes than 286 in a block's header),
// which zlib refuses; only a stream made to use them whose Adler-32 is still right decodes
// here where libpng would call the file damaged.
bool InflateExactly(std::span<const std::uint8_t> stream, std::uint8_t* out, std::size_t size)
{
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor || !NamesFullWindow(stream))
        return false;
    std::size_t used = 0;
    return libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(), out,
                                         size, &used, nullptr) == LIBDEFLATE_SUCCESS &&
           used == stream.size();
}

enum RowFilter : std::uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

// Each filter undone from `in` (the row as filtered) into `out`, with `prior` the row above
// already unfiltered (zeros above the first).
template <int Bpp>
void UndoSub(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes)
{
    std::memcpy(out, in, Bpp);
    for (std::size_t i = Bpp; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + out[i - Bpp]);
}

void UndoUp(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
}

template <int Bpp>
void UndoAverage(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                 std::size_t bytes)
{
    for (std::size_t i = 0; i < Bpp; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
    for (std::size_t i = Bpp; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - Bpp] + prior[i]) >> 1));
}

// Of left, above and upper left, the one nearest left + above - upper left (ties in that order).
inline int PaethPredictor(int left, int above, int upperLeft)
{
    const int toLeft = std::abs(above - upperLeft);
    const int toAbove = std::abs(left - upperLeft);
    const int toUpperLeft = std::abs(left + above - 2 * upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft)
        return left;
    return toAbove <= toUpperLeft ? above : upperLeft;
}

template <int Bpp>
void UndoPaeth(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
               std::size_t bytes)
{
    // With nothing to the left, the pixel above is nearest.
    for (std::size_t i = 0; i < Bpp; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
    for (std::size_t i = Bpp; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] +
                                           PaethPredictor(out[i - Bpp], prior[i], prior[i - Bpp]));
}

// False for a filter PNG does not have.
template <int Bpp>
bool UndoFilter(std::uint8_t filter, const std::uint8_t* in, const std::uint8_t* prior,
                std::uint8_t* out, std::size_t bytes)
{
    switch (filter) {
    case kNone: std::memcpy(out, in, bytes); return true;
    case kSub: UndoSub<Bpp>(in, out, bytes); return true;
    case kUp: UndoUp(in, prior, out, bytes); return true;
    case kAverage: UndoAverage<Bpp>(in, prior, out, bytes); return true;
    case kPaeth: UndoPaeth<Bpp>(in, prior, out, bytes); return true;
    default: return false;
    }
}

// Whether a row as filtered (its filter's byte first) holds the same bytes as `prior`, the row
// above unfiltered, as writers mostly leave them: unfiltered and the same, or the row above with
// nothing added.
bool RepeatsRowAbove(const std::uint8_t* filtered, const std::uint8_t* prior, std::size_t bytes)
{
    if (filtered[0] == kNone)
        return std::memcmp(filtered + 1, prior, bytes) == 0;
    if (filtered[0] != kUp)
        return false;
    std::uint8_t any = 0;
    for (std::size_t i = 1; i <= bytes; ++i)
        any |= filtered[i];
    return any == 0;
}

// Each row unfiltered into one of two row buffers (the other holds the row above), then handed
// on; the inflated rows are only read, each before the row handed on before it is written
// over, so the converted rows may take their place.
template <int Bpp>
bool UnfilterRows(const PlainPng& png, const std::uint8_t* inflated, PlainRowSink take,
                  std::uint8_t* out, std::size_t outRowBytes)
{
    const std::size_t rowBytes = png.RowBytes();
    std::vector<std::uint8_t> rows(2 * rowBytes, 0);
    std::uint8_t* prior = rows.data();
    std::uint8_t* row = rows.data() + rowBytes;
    for (int y = 0; y < png.height; ++y) {
        const std::uint8_t* const filtered = inflated +
                                             static_cast<std::size_t>(y) * (rowBytes + 1);
        std::uint8_t* const to = out + static_cast<std::size_t>(y) * outRowBytes;
        if (y > 0 && RepeatsRowAbove(filtered, prior, rowBytes)) {
            // Most rows of a flat screen: what the row becomes is what the row above became,
            // and the row above stays the row above. A reader that only checks the file has
            // nowhere to put rows (no memory at all: memmove takes no null pointer).
            if (outRowBytes > 0)
                std::memmove(to, to - outRowBytes, outRowBytes);
            continue;
        }
        if (!UndoFilter<Bpp>(filtered[0], filtered + 1, prior, row, rowBytes))
            return false;
        take(row, png.width, to);
        std::swap(prior, row);
    }
    return true;
}

}  // namespace

std::optional<PlainPng> PlainPngChunks(std::span<const std::uint8_t> bytes)
{
    if (!HasPngSignature(bytes))
        return std::nullopt;
    PlainPng png;
    bool headerRead = false;
    bool imageDataEnded = false;  // a chunk other than IDAT came after the image data
    std::size_t at = kSignatureBytes;
    while (bytes.size() - at >= kChunkFrameBytes) {
        const std::uint8_t* const chunk = bytes.data() + at;
        const std::uint32_t length = BigEndian32(chunk);
        if (length > kLongestChunk || bytes.size() - at - kChunkFrameBytes < length)
            return std::nullopt;
        const std::uint8_t* const type = chunk + 4;
        const std::span<const std::uint8_t> data(chunk + 8, length);
        if (!IsSoundType(type) ||
            libdeflate_crc32(0, type, length + std::size_t{4}) != BigEndian32(chunk + 8 + length))
            return std::nullopt;
        at += kChunkFrameBytes + length;
        if (IsType(type, "IHDR")) {
            if (headerRead || !ReadHeader(data, png))
                return std::nullopt;
            headerRead = true;
        } else if (!headerRead) {
            return std::nullopt;
        } else if (IsType(type, "IDAT")) {
            if (imageDataEnded)
                return std::nullopt;
            png.imageData.push_back(data);
        } else if (IsType(type, "IEND")) {
            // Nothing after the end either, so a file with something appended reads as before.
            if (length != 0 || png.imageData.empty() || at != bytes.size())
                return std::nullopt;
            return png;
        } else if (IsCritical(type) || IsType(type, "tRNS")) {
            // A palette (which RGB may carry) or a transparent colour: libpng's to read.
            return std::nullopt;
        } else {
            imageDataEnded = !png.imageData.empty();
        }
    }
    return std::nullopt;
}

bool ReadPlainPngRows(const PlainPng& png, PlainRowSink take, std::uint8_t* out,
                      std::size_t outRowBytes)
{
    const auto inflated = std::make_unique_for_overwrite<std::uint8_t[]>(png.InflatedBytes());
    return ReadPlainPngRowsWithin(png, {inflated.get(), png.InflatedBytes()}, take, out,
                                  outRowBytes);
}

bool ReadPlainPngRowsWithin(const PlainPng& png, std::span<std::uint8_t> workspace,
                            PlainRowSink take, std::uint8_t* out, std::size_t outRowBytes)
{
    std::unique_ptr<std::uint8_t[]> joined;
    const std::span<const std::uint8_t> stream = ImageStream(png, joined);
    const std::size_t size = png.InflatedBytes();
    if (workspace.size() < size || !InflateExactly(stream, workspace.data(), size))
        return false;
    return png.channels == 3 ? UnfilterRows<3>(png, workspace.data(), take, out, outRowBytes)
                             : UnfilterRows<4>(png, workspace.data(), take, out, outRowBytes);
}

}  // namespace ravik
