// SPDX-License-Identifier: Apache-2.0
#include "Utf8Text.h"

namespace ravik {
namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many bytes a sequence that starts with `lead` takes, and the smallest code point that
// needs that many (a smaller one is an overlong form); 0 for a byte no sequence starts with.
struct LeadByte {
    std::size_t size;
    char32_t smallest;
    char32_t bits;
};

LeadByte Lead(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, lead};
    if (lead < 0xC2)  // a continuation byte, or the start of an overlong two-byte form
        return {0, 0, 0};
    if (lead < 0xE0)
        return {2, 0x80, lead & 0x1Fu};
    if (lead < 0xF0)
        return {3, 0x800, lead & 0x0Fu};
    if (lead < 0xF5)
        return {4, 0x10000, lead & 0x07u};
    return {0, 0, 0};
}

bool IsSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

}  // namespace

Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at)
{
    const LeadByte lead = Lead(static_cast<unsigned char>(text[at]));
    if (lead.size == 0 || text.size() - at < lead.size)
        return {};
    char32_t code = lead.bits;
    for (std::size_t i = 1; i < lead.size; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte))
            return {};
        code = (code << 6) | (byte & 0x3Fu);
    }
    if (code < lead.smallest || IsSurrogate(code) || code > 0x10FFFF)
        return {};
    return {code, lead.size};
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace ravik
