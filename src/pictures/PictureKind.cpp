// SPDX-License-Identifier: Apache-2.0
#include "PictureKind.h"

#include "BitmapFile.h"
#include "PngFile.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

namespace ravik {
namespace {

// Decides from a file's name, kind or first bytes whether the program's own readers take it.
// OwnReadersTake settles raw frames by name, then asks the system what kind of file it is; only a
// regular file gets its head read by ReadHead and judged by HeadIsOurs. A look that fails answers
// true, which leaves the error for those readers to report.
bool NamesRawFrame(std::string_view path)
{
    constexpr std::string_view kSuffix = ".rgb555";
    if (path.size() < kSuffix.size() || path.find('/', path.size() - kSuffix.size()) != path.npos)
        return false;
    return std::equal(kSuffix.begin(), kSuffix.end(), path.end() - kSuffix.size(),
                      [](char a, char b) {
                          // Only the path's letter is lowered, as the suffix is lower case
                          // already.
                          return a == std::tolower(static_cast<unsigned char>(b));
                      });
}

bool HeadIsOurs(std::span<const std::uint8_t> head)
{
    if (head.empty())
        return true;  // nothing to decode, which every reader says alike
    return HasPngSignature(head) || IsPlainBitmap24(head);
}

// The first bytes of `fd` from `offset`, without moving it; nothing when they cannot be read.
bool ReadHead(int fd, off_t offset, std::span<std::uint8_t> into, std::size_t& got)
{
    ssize_t n = 0;
    do
        n = ::pread(fd, into.data(), into.size(), offset);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    got = static_cast<std::size_t>(n);
    return true;
}

}  // namespace

bool OwnReadersTake(const std::string& path)
{
    if (path != "-" && NamesRawFrame(path))
        return true;
    std::array<std::uint8_t, kBitmapHeaderBytes> head{};
    std::size_t got = 0;
    if (path == "-") {
        struct stat status {};
        if (::fstat(STDIN_FILENO, &status) != 0)
            return true;
        if (!S_ISREG(status.st_mode))
            return false;
        // Standard input may be partly read already, so the head is taken from its current
        // position, not from 0.
        const off_t offset = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        // The order matters: `got` is set only once ReadHead succeeds, and only that many bytes
        // are judged.
        return offset < 0 || !ReadHead(STDIN_FILENO, offset, head, got) ||
               HeadIsOurs({head.data(), got});
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return true;
    // Opening a FIFO waits for its writer, and reading one takes what it holds.
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode);
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid() || !ReadHead(fd.Get(), 0, head, got))
        return true;
    return HeadIsOurs({head.data(), got});
}

}  // namespace ravik
