// SPDX-License-Identifier: Apache-2.0
#pragma once
// Bytes that ought to be UTF-8 but need not be (a file name, a device's serial number, a line a
// file or a device gave us), made into text for people and for formats that hold only Unicode
// (JSON, XML, HTML). The rules are those of Qt's decoder, so the command line and the window
// show a name alike: every byte that does not begin a well-formed sequence (an overlong form, a
// surrogate, beyond U+10FFFF, cut short) becomes one U+FFFD, and a byte order mark at the very
// start is dropped.

#include <cstddef>
#include <string>
#include <string_view>

namespace ravik {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at `text[at]` and the bytes it takes; nothing (size 0) when the
// bytes there are not a well-formed sequence.
struct Utf8Sequence {
    char32_t codePoint = 0;
    std::size_t size = 0;
};
Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at);

// `code` as UTF-8, appended to `out`.
void AppendUtf8(std::string& out, char32_t code);

// `bytes` as valid UTF-8 by the rules above.
std::string Utf8FromBytes(std::string_view bytes);

}  // namespace ravik
