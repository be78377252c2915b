// SPDX-License-Identifier: Apache-2.0
#include "Translate.h"

#include <utility>

namespace ravik {

namespace {
// Keeps the installed translators in plain globals without a lock, so they must be set before
// other threads read them. Tr and TrIn pass a text to their translator, or return the source when
// there is none. Fill works on the finished pattern and needs neither.
Translator installed = nullptr;
LanguageTranslator installedForLanguages = nullptr;
std::string installedLanguage;
}  // namespace

void SetLanguageTranslator(LanguageTranslator translator)
{
    installedForLanguages = translator;
}

std::string TrIn(const char* language, const TrText& text)
{
    return installedForLanguages ? installedForLanguages(language, text.context, text.source)
                                 : std::string(text.source);
}

void SetTranslator(Translator translator, std::string language)
{
    installed = translator;
    // A language given with a null translator is dropped, so none is named while texts stay
    // untranslated.
    installedLanguage = translator ? std::move(language) : std::string();
}

const std::string& TranslatedLanguage()
{
    return installedLanguage;
}

std::string Tr(const char* context, const char* source)
{
    return installed ? installed(context, source) : std::string(source);
}

std::string Tr(const TrText& text)
{
    return installed ? installed(text.context, text.source) : std::string(text.source);
}

std::string Fill(std::string_view pattern, std::span<const std::string_view> given)
{
    std::string filled;
    filled.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t number = next >= '1' && next <= '9' ? std::size_t(next - '0') : 0;
        // Only one digit counts: "%12" is the first value followed by "2". "%0", a "%" at the end
        // and a number beyond the values given are copied as they stand.
        if (pattern[i] == '%' && number >= 1 && number <= given.size()) {
            filled += given[number - 1];
            ++i;
        } else {
            filled += pattern[i];
        }
    }
    return filled;
}

}  // namespace ravik
