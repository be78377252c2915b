#pragma once
// The forms a snapshot is written in: a Windows bitmap, PNG (with the frame's record), or the
// raw .rgb555 frame; chosen by the file's name or, where the name cannot say, by --format.

#include "CaptureRecord.h"
#include "MemorySurface.h"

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

// The format to write `file` in: what its name says, else `chosen` (--format), else a bitmap.
// Nothing, with the reason in `error`, when the name and --format disagree.
std::optional<PictureFormat> OutputFormat(std::string_view file,
                                          std::optional<PictureFormat> chosen,
                                          std::string& error);

struct OutputShape {
    PictureFormat format = PictureFormat::Bmp;
    int scale = 1;  // each pixel a scale x scale square; not for .rgb555
};

// The file's bytes. A PNG of a frame the device sent (`record` given) carries sBIT 5/5/5 and
// the record's text chunks. On failure returns false with the reason in `error`.
bool EncodeSnapshot(const MemorySurface& frame, const OutputShape& shape,
                    const CaptureRecord* record, std::vector<std::uint8_t>& bytes,
                    std::string& error);

}  // namespace ravik
