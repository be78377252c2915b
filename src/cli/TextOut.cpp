// SPDX-License-Identifier: Apache-2.0
#include "TextOut.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace ravik {
namespace {

// Text held for a descriptor, at most; a longer piece (a picture) is written as it is.
constexpr std::size_t kMostHeldBytes = 64 * 1024;

}  // namespace

// Two separate writes to an unheld descriptor would be two system calls, and another process's
// output could land between the text and its newline.
void TextOut::WriteLine(std::string_view line)
{
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line);
    whole += '\n';
    Write(whole);
}

TextOut& TextOut::operator<<(int number)
{
    // The longest 32-bit value, "-2147483648", takes 11 characters, so the conversion fits and its
    // error code is not looked at.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return *this << std::string_view(text, static_cast<std::size_t>(end - text));
}

void FdTextOut::Write(std::string_view bytes)
{
    if (failed_ || bytes.empty())
        return;
    if (holding_ == Holding::Unheld) {
        WriteAll(bytes);
        return;
    }
    // With 60000 bytes held, 10000 more would pass 65536: the held text goes out first, which
    // keeps the order, and the new piece is then held.
    if (held_.size() + bytes.size() > kMostHeldBytes) {
        Flush();
        if (bytes.size() > kMostHeldBytes) {
            WriteAll(bytes);
            return;
        }
    }
    held_.append(bytes);
}

void FdTextOut::Flush()
{
    if (!held_.empty())
        WriteAll(held_);
    held_.clear();
}

void FdTextOut::WriteAll(std::string_view bytes)
{
    while (!failed_ && !bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as a failure without an errno; retrying it could loop forever.
        if (written <= 0) {
            failed_ = true;
            reason_ = written < 0 ? errno : 0;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace ravik
