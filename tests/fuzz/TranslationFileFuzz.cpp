// SPDX-License-Identifier: Apache-2.0
// Fuzzes the reader of the translation files with arbitrary bytes: it accepts or refuses them
// without reading outside them, and every text it finds in a file it accepted is valid UTF-8.

#include "FuzzTarget.h"

#include "TranslationFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "translations fuzz: %s\n", what);
    std::abort();
}

// The length of the UTF-8 sequence that `lead` begins, 0 when it begins none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

// Well-formed UTF-8 without surrogates and overlong forms.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || length > text.size() - i)
            return false;
        std::uint32_t code = static_cast<unsigned char>(text[i]) & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3f);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// Texts of the seeds' files, and ones in none.
constexpr struct {
    const char* context;
    const char* source;
} kTexts[] = {
    {"First", "AQ"},   {"First", "BA"},    {"Second", "Both"}, {"First", "Faces"},
    {"First", "Open"}, {"First", "Draft"}, {"First", "Empty"}, {"TMainForm", "Снимок"},
    {"", ""},          {"First", ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<ravik::TranslationFile> file = ravik::TranslationFile::FromBytes(bytes);
    if (!file)
        return 0;
    if (file->Language().size() > size)
        Fail("the language is longer than the file");
    for (const auto& text : kTexts) {
        const std::optional<std::string> found = file->Find(text.context, text.source);
        if (found && !IsUtf8(*found))
            Fail("a translation is not valid UTF-8");
    }
    return 0;
}
