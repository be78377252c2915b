// SPDX-License-Identifier: Apache-2.0
#include "PictureFileCore.h"

#include "PictureTexts.h"
#include "ShownBytes.h"
#include "Translate.h"

#include <algorithm>
#include <cctype>

namespace ravik {

// Compares and takes apart file names byte by byte, and writes whole files with a readable message
// on failure. SaveFileBytes hands the bytes to WriteWholeFile and asks FileWriteError for the text
// only when that fails, so `error` keeps its old value on success.
bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view FileSuffix(std::string_view path)
{
    // Cutting at the last slash first keeps a folder's dot out: "a.b/c" gives nothing,
    // "a/b.tar.gz" gives "gz".
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool IsPngFileName(std::string_view path)
{
    constexpr std::string_view kPngEnd = ".png";
    // The length test must come first: for a shorter path the subtraction would wrap and substr
    // would throw.
    return path.size() >= kPngEnd.size() &&
           SameLetters(path.substr(path.size() - kPngEnd.size()), kPngEnd);
}

bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                   CrashSafety safety)
{
    const WriteOutcome written = WriteWholeFile(path, bytes, safety);
    if (!written)
        error = FileWriteError(path, written.reason);
    return written.ok;
}

std::string FileWriteError(const std::string& path, const std::string& reason)
{
    return Fill(texts::kFileErrorWithReason,
                {Fill(Tr(texts::kCannotCreateFile), {ShownBytes(path)}), ShownBytes(reason)});
}

}  // namespace ravik
