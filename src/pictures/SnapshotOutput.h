// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forms a snapshot is written in: a Windows bitmap, PNG (with the frame's record), the raw
// .rgb555 frame, or another format Qt writes (.jpg, .ppm, ...); chosen by the file's name or,
// where the name cannot say, by --format.

#include "CaptureRecord.h"
#include "Frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravik {

enum class PictureFormat { Bmp, Png, Rgb555 };

inline constexpr int kMaxScale = 16;

// "bmp", "png" or "rgb555" (any letter case), as --format takes them.
std::optional<PictureFormat> PictureFormatNamed(std::string_view name);
std::string_view PictureFormatName(PictureFormat format);

// The format a file's extension names, if any (".bmp", ".png", ".rgb555", any letter case).
std::optional<PictureFormat> PictureFormatOfName(std::string_view file);

// What a picture file is written as: one of our formats, or another one Qt writes.
struct OutputFormat {
    std::optional<PictureFormat> ours;
    std::string toolkitFormat;  // when not ours: Qt's name of the format (its extension)
};

// The format to write `file` ("-": standard output) in: what its extension names (none: a
// bitmap), else `chosen` (--format). Nothing, with the reason in `error`, when no writer knows
// the extension or the name and --format disagree.
std::optional<OutputFormat> OutputFormatOf(const std::string& file,
                                           std::optional<PictureFormat> chosen, std::string& error);

struct OutputShape {
    PictureFormat format = PictureFormat::Bmp;
    int scale = 1;       // each pixel a scale x scale square; not for .rgb555
    bool quick = false;  // PNG at zlib's fastest level, unfiltered (PngContent::quick)
};

// The file's bytes. A PNG of a frame the device sent (`record` given) carries sBIT 5/5/5 and
// the record's text chunks. On failure returns false with the reason in `error`.
bool EncodeSnapshot(const Frame& frame, const OutputShape& shape, const CaptureRecord* record,
                    std::vector<std::uint8_t>& bytes, std::string& error);

// Writes `frame` in `format`, `scale` times larger, under exactly `file`, replacing an old
// file only once the new one is complete. Synced only as far as CrashSafety::Consistent asks: a
// crash leaves the old picture or the new one, and a new name may be lost. On failure returns
// false with the reason in `error`.
bool WritePictureFile(const std::string& file, const Frame& frame, const OutputFormat& format,
                      int scale, const CaptureRecord* record, std::string& error);

// Writes a picture made to be looked at (a difference picture): PNG quickly (OutputShape::quick),
// other formats as WritePictureFile writes them.
bool WriteViewedPicture(const std::string& file, const Frame& picture, const OutputFormat& format,
                        std::string& error);

}  // namespace ravik
