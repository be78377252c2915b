// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's language: which of the program's translations the locale asks for, read without
// Qt, so that every text Tr() and TrIn() give is in it. A locale we have no translation for,
// and the C locale, leave every text as written in the source.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ravik {

// Reads one environment variable; an unset one reads as empty.
using EnvironmentReader = std::function<std::string(const char* name)>;

// This process's own environment, as an EnvironmentReader.
std::string ProcessEnvironmentVariable(const char* name);

// The locale the environment names for one category ("LC_MESSAGES"): the first set of LC_ALL,
// the category's own variable and LANG; empty when none is set.
std::string CategoryLocaleName(const EnvironmentReader& variable, const char* category);

// The languages the environment asks for, best first, as gettext reads it: the messages locale
// is the first set of LC_ALL, LC_MESSAGES and LANG; when it is C or POSIX (or none is set) no
// translation applies, whatever LANGUAGE says. Otherwise LANGUAGE's colon-separated list when
// it is set, else the messages locale. Each entry comes without its encoding and modifier
// ("ru_RU.UTF-8@x" gives "ru_RU"), followed by its language alone ("ru").
std::vector<std::string> WantedLanguages(const EnvironmentReader& variable);

// Where the translation files may be: beside the program in a build tree, under the prefix the
// program is installed in, and where the package puts them.
std::vector<std::filesystem::path> TranslationFolders();

// Loads the program's translation for the first of `wanted` that has one in `folders`, and
// makes Tr() show it. Returns the language of the translation ("en", "ru"), or an empty string
// when none applied: then the texts stay as written in the source. A second call replaces what
// the first one chose. TrIn() reads its translations from `folders` too.
std::string UseLanguage(const std::vector<std::string>& wanted,
                        const std::vector<std::filesystem::path>& folders);

// UseLanguage() for the language of this process's environment.
std::string UseUserLanguage();

// What UseLanguage() chose, for the part of the program that hands it to Qt as well.
struct ChosenTranslation {
    std::filesystem::path file;  // empty: none
    std::string wanted;          // the entry of the wanted list it was found for ("ru_RU")
    std::string language;        // the file's own ("ru")
    bool operator==(const ChosenTranslation&) const = default;
};
ChosenTranslation CurrentTranslation();

}  // namespace ravik
