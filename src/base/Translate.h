#pragma once
// Words for people pass through here on their way out, so layers without Qt can have their texts
// translated too. The program's edge installs a translator (Qt's, chosen by the locale); without
// one every text stays as written in the source.

#include <string>
#include <string_view>

namespace ravik {

// Takes the context (the unit or routine the text belongs to) and the source text, both
// NUL-terminated and alive for the whole run, and returns the text to show.
using Translator = std::string (*)(const char* context, const char* source);

// Installed once at start, before any other thread runs.
void SetTranslator(Translator translator);

// The text to show for `source`; the source itself when no translator is installed.
std::string Tr(const char* context, const char* source);

}  // namespace ravik
