// SPDX-License-Identifier: Apache-2.0
#pragma once
// UTF-8 one code point at a time, for what makes bytes into text (ShownBytes.h) and for the
// writers of formats that hold only Unicode (JSON, XML). Well-formed means as Qt's decoder has
// it: no overlong form, no surrogate, nothing beyond U+10FFFF, nothing cut short; the
// non-characters (U+FFFE, ...) are code points like any other.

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

}  // namespace ravik
