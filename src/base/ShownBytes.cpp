// SPDX-License-Identifier: Apache-2.0
#include "ShownBytes.h"

#include <cstddef>
#include <cstdint>

namespace ravik {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many bytes the well-formed sequence at `at` takes; 0 when the byte there starts none.
// `cutShort` tells a sequence that is right so far but ends with the bytes.
std::size_t SequenceLength(std::string_view bytes, std::size_t at, bool& cutShort)
{
    cutShort = false;
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t smallest = 0;
    std::uint32_t code = 0;
    if (lead <= 0xC1)
        return 0;  // a continuation byte, or the lead of an overlong two-byte form
    if (lead < 0xE0) {
        length = 2;
        smallest = 0x80;
        code = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        smallest = 0x800;
        code = lead & 0x0F;
    } else if (lead < 0xF5) {
        length = 4;
        smallest = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    const std::size_t available = bytes.size() - at - 1;
    for (std::size_t k = 1; k < length; ++k) {
        if (k > available) {
            cutShort = true;
            return 0;
        }
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if (!IsContinuation(next))
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < smallest || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

}  // namespace

std::string ShownBytes(std::string_view bytes)
{
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        bool cutShort = false;
        const std::size_t length = SequenceLength(bytes, at, cutShort);
        if (cutShort) {
            for (; at < bytes.size(); ++at)
                shown += kReplacement;
            break;
        }
        if (length == 0) {
            shown += kReplacement;
            ++at;
            continue;
        }
        shown.append(bytes.substr(at, length));
        at += length;
    }
    return shown;
}

}  // namespace ravik
