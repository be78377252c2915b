// SPDX-License-Identifier: Apache-2.0
#pragma once
// Words for people pass through here on their way out, so layers without Qt can have their texts
// translated too. The program's edge installs a translator (the translation file the locale
// chooses, read by i18n without Qt); without one every text stays as written in the source.
//
// The extraction tool (scripts/update-translations) reads Tr("context", "source") calls and
// TrNoop("context", "source") marks as Qt's translate() and QT_TRANSLATE_NOOP(), so every text
// written in either form lands in the translation files.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace ravik {

// Takes the context (the unit or routine the text belongs to) and the source text, both
// NUL-terminated and alive for the whole run, and returns the text to show.
using Translator = std::string (*)(const char* context, const char* source);

// Installed once at start, before any other thread runs, with the language it translates into
// ("ru"; empty with no translator).
void SetTranslator(Translator translator, std::string language = {});

// The language of the installed translator; empty when every text stays as written.
const std::string& TranslatedLanguage();

// The text to show for `source`; the source itself when no translator is installed.
std::string Tr(const char* context, const char* source);

// Translates into one named language ("en", "ru"), whatever the process's own: for a service
// that answers each client in the language it asks for. Installed with the translator.
using LanguageTranslator = std::string (*)(const char* language, const char* context,
                                           const char* source);
void SetLanguageTranslator(LanguageTranslator translator);

// A text marked for translation where it is defined and translated where it is shown.
struct TrText {
    const char* context;
    const char* source;
};
constexpr TrText TrNoop(const char* context, const char* source)
{
    return {context, source};
}
std::string Tr(const TrText& text);
// The text in `language`; the source itself when there is no translation into it.
std::string TrIn(const char* language, const TrText& text);

// `pattern` with %1 … %9 replaced by the values in order, in one pass, so a value that holds
// "%2" stays as it is. A text with numbers or names in it is translated as a pattern first and
// filled in afterwards: Fill(Tr(kText), {name}).
std::string Fill(std::string_view pattern, std::span<const std::string_view> values);
inline std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    return Fill(pattern, std::span(values.begin(), values.size()));
}

}  // namespace ravik
