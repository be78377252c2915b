// SPDX-License-Identifier: Apache-2.0
#pragma once
// Picture files as far as they need only Qt Core: which name asks for PNG, and writing a whole
// file's bytes safely. The command line writes its bitmaps through these without loading
// Qt Gui; the window's picture files (PictureFile.h) use the same.

#include "FileWriter.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace ravik {

// The file name that stands for standard input or output.
inline constexpr char kStandardStreamName[] = "-";

// True when `path` names a PNG file (".png" in any letter case).
bool IsPngFileName(const QString& path);

// Writes `bytes` under exactly `path` through the one file writer (FileWriter.h). On failure
// returns false with the user's text in `error` ("Cannot create file PATH: REASON").
bool SaveFileBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error);
// The same for a name taken as the bytes it is, down to open(); a captured picture, made again
// in a moment, needs only CrashSafety::Consistent.
bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, QString& error,
                   CrashSafety safety = CrashSafety::Durable);

}  // namespace ravik
