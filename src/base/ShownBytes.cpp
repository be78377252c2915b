// SPDX-License-Identifier: Apache-2.0
#include "ShownBytes.h"

#include "Utf8Text.h"

#include <cstddef>

namespace ravik {
namespace {

// Copies well-formed sequences unchanged and puts U+FFFD for each byte that starts none.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string ShownBytes(std::string_view bytes)
{
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = Utf8SequenceAt(bytes, at);
        if (sequence.size == 0) {
            AppendUtf8(shown, kReplacementCharacter);  // and on with the next byte
            // Stepping a single byte keeps a good character that follows a broken lead: C3 41
            // gives U+FFFD, then "A", not one mark for both.
            ++at;
            continue;
        }
        shown.append(bytes.substr(at, sequence.size));
        at += sequence.size;
    }
    return shown;
}

}  // namespace ravik
