// SPDX-License-Identifier: Apache-2.0
#pragma once
// Picture files as far as names and bytes go: what a name's extension is, which name asks for
// PNG, and writing a whole file's bytes safely. The command line writes its pictures through
// these; the window's picture files (PictureFile.h) use the same.

#include "FileWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ravik {

// The file name that stands for standard input or output.
inline constexpr char kStandardStreamName[] = "-";

// Whether `a` and `b` are the same but for the letter case of ASCII letters.
bool SameLetters(std::string_view a, std::string_view b);

// The extension of the last part of `path`: what follows its last dot, as written; empty when
// that part has no dot (or `path` ends in "/").
std::string_view FileSuffix(std::string_view path);

// True when `path` names a PNG file (".png" in any letter case).
bool IsPngFileName(std::string_view path);

// Writes `bytes` under exactly `path` (the bytes the name is, down to open()) through the one
// file writer (FileWriter.h). On failure returns false with the user's text in `error`
// ("Cannot create file PATH: REASON"). A captured picture, made again in a moment, needs only
// CrashSafety::Consistent.
bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                   CrashSafety safety = CrashSafety::Durable);
// The user's text for a file that could not be written for `reason`.
std::string FileWriteError(const std::string& path, const std::string& reason);

}  // namespace ravik
