// SPDX-License-Identifier: Apache-2.0
#pragma once
// A PNG file written by our own code, its image data compressed in horizontal strips on several
// cores at once. Each strip is deflated on its own and ends on a byte boundary (a sync flush),
// so the strips laid end to end are one zlib stream: the first carries the stream's header, the
// last ends it, and the stream's Adler-32 is put together from the strips' own. A reader sees
// an ordinary file, each strip in an IDAT chunk of its own; the pixels are those of a file
// written by one compressor going through every row, only the compressed bytes differ.

#include "Frame.h"
#include "PngFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ravik {

// How each row is filtered before it is compressed.
enum class PngRowFilters {
    Up,  // every row as its difference from the row above
    // Per row: the row above taken away where most pixels repeat it, the pixel to the left where
    // most repeat that, else the row as it is. What compresses best into runs: a flat screen
    // becomes runs of zeros, a noisy one keeps the few values a device colour has.
    ForRuns,
    // Per row, whichever of the five filters leaves bytes nearest zeros: libpng's own choice,
    // for pictures that are kept.
    NearestZeros,
};

// zlib's Z_DEFAULT_STRATEGY, Z_FILTERED (libpng's for filtered rows) and Z_RLE (runs of equal
// bytes only).
enum class ZlibStrategy { Default, Filtered, RunsOnly };

struct PngCompression {
    int level = 1;  // zlib's compression level, 0-9
    ZlibStrategy strategy = ZlibStrategy::RunsOnly;
    PngRowFilters filters = PngRowFilters::ForRuns;
    int strips = 0;  // how many strips; 0: as many as pay on the cores this process has
};

// Pictures looked at once (a difference picture): zlib's fastest, runs only, rows filtered for
// runs. A screen of noise, the costliest, is written in a fifth of libpng's time on one core.
inline constexpr PngCompression kQuickPng{};
// Pictures that are kept (snapshots, references): zlib's default level with the strategy and
// the row filters libpng chooses by default, so the files are as small as libpng's own.
inline constexpr PngCompression kKeptPng{6, ZlibStrategy::Filtered, PngRowFilters::NearestZeros, 0};

// How many strips pay for a picture of that size: each large enough that compressing it takes
// much longer than starting a thread, no more than there are rows, at most `cores`.
int StripsThatPay(int width, int height, unsigned cores);

// How many strips `picture` is written in on `cores`: as many as `compression` asks for, else as
// many as pay, the rows that repeat the row above counted as the little work they are when
// compressing for runs; never one too large for its chunk.
int StripCount(const Frame& picture, const PngCompression& compression, unsigned cores);

// The file's bytes: 8 bits a channel, RGB, no interlacing; sBIT and the text chunks as `content`
// says (the `quick` member plays no part: `compression` says how). On failure (a picture without
// pixels, memory) returns false, leaves `bytes` empty and puts the reason into `error`.
bool EncodePngInStrips(const Frame& picture, const PngContent& content,
                       const PngCompression& compression, std::vector<std::uint8_t>& bytes,
                       std::string& error);

}  // namespace ravik
