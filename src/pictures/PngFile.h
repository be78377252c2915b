// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG without Qt. Writing, by our own chunk writer with zlib on several cores (PngStrips.h):
// unlike Qt's writer, it says how many bits of each channel mean something (the sBIT chunk): a
// device frame has five, so a reader can recover the device's words exactly; text chunks carry
// where the picture came from. Reading, through libpng (the common files whole by a faster
// reader that gives the same, PlainPng.h): every colour type, bit depth, palette, transparency
// and interlacing, straight into the device's words or into 8-bit colours, with the colours
// the window's toolkit gives the same file (no gamma, transparency laid over white the way its
// painter lays it), and libpng's complaints kept from standard error: the caller says in its
// own words that a file is damaged.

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
    // For a picture looked at once (a difference picture, a report's): zlib's runs of equal bytes
    // only, each row filtered as suits runs (kQuickPng). Noise costs zlib most; a flat screen's
    // rows become runs of zeros once the row above or the pixel to the left is taken away.
    bool quick = false;
};

// The file's bytes: 8 bits a channel, RGB, no interlacing; a picture that is kept compressed as
// libpng would (zlib's default level, its row filters), a quick one as kQuickPng says. On
// failure (a picture without pixels) returns nothing and puts the reason into `error`.
bool EncodePng(const Frame& picture, const PngContent& content, std::vector<std::uint8_t>& bytes,
               std::string& error);

// Why a PNG could not be decoded.
enum class PngProblem {
    None,
    NotPng,    // the bytes do not begin with PNG's signature
    Damaged,   // libpng refused it: a bad CRC, corrupt image data, cut short
    TooLarge,  // more pixels than the caller takes: `width` and `height` say how many
};

struct PngOutcome {
    PngProblem problem = PngProblem::None;
    int width = 0;  // the picture's size, once its header was read
    int height = 0;
    explicit operator bool() const { return problem == PngProblem::None; }
};

// A picture of any size in 8-bit colours, row by row from the top-left: one 0xAARRGGBB word a
// pixel, not premultiplied (the layout of QImage's ARGB32). `transparent` says whether any alpha
// is below 255; a picture of 16 bits a channel with transparency comes already laid over white,
// as only that keeps its colours as exact as the window's toolkit shows them.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    bool transparent = false;
    std::vector<std::uint32_t> pixels;
};

// True when `bytes` begin with PNG's eight-byte signature.
bool HasPngSignature(std::span<const std::uint8_t> bytes);

// The most pixels a decoded picture may have unless the caller says otherwise: 256 MiB of
// 32-bit pixels, the window toolkit's own limit for a decoded picture.
inline constexpr std::uint64_t kLargestPngPixels = (std::uint64_t(256) << 20) / 4;

// Who decodes: the common files (8-bit RGB or RGBA, PlainPng.h) whole at once, everything else
// and everything that reader declines through libpng; or libpng alone, which gives the same
// pixels and outcome for every file, only slower.
enum class PngDecoder { Fastest, LibpngOnly };

// Decodes a whole PNG file held in memory; `picture` is left alone on failure. A file that
// would decode only in part (cut short, a CRC that does not match, image data that does not
// inflate) is Damaged.
PngOutcome DecodePng(std::span<const std::uint8_t> bytes, RgbaPicture& picture,
                     std::uint64_t largestPixels = kLargestPngPixels,
                     PngDecoder decoder = PngDecoder::Fastest);

// The same into the device's words, of the picture's own size: each colour's upper five bits,
// transparency laid over white first, as FrameOfPicture gives for the window's picture.
PngOutcome DecodePngFrame(std::span<const std::uint8_t> bytes, Frame& frame,
                          std::uint64_t largestPixels = kLargestPngPixels,
                          PngDecoder decoder = PngDecoder::Fastest);

// Reads the whole file and keeps nothing: whether it decodes whole, and its size.
PngOutcome CheckPng(std::span<const std::uint8_t> bytes, PngDecoder decoder = PngDecoder::Fastest);

// The size its header gives, without decoding anything (NotPng without a header).
PngOutcome PngSize(std::span<const std::uint8_t> bytes);

// `rgba` (0xAARRGGBB, not premultiplied) laid over white as the window's toolkit paints it:
// 0xFFRRGGBB.
std::uint32_t OverWhite(std::uint32_t rgba);

}  // namespace ravik
