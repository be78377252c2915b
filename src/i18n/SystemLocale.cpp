// SPDX-License-Identifier: Apache-2.0
#include "SystemLocale.h"

#include <cctype>
#include <clocale>
#include <string>

namespace ravik {
namespace {

// Every category setlocale(LC_ALL, "") sets, by the name of its environment variable.
constexpr const char* kCategoryVariables[] = {
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// The categories the program's C library calls read.
constexpr int kReadCategories[] = {LC_CTYPE, LC_NUMERIC, LC_MESSAGES};

// A category no variable names is in the C locale.
std::string CategoryLocale(const EnvironmentReader& variable, const char* category)
{
    std::string name = CategoryLocaleName(variable, category);
    return name.empty() ? "C" : name;
}

bool IsTheCLocale(const std::string& name)
{
    return name == "C" || name == "POSIX";
}

// C.UTF-8 under any spelling of its character set the C library takes ("C.UTF-8", "C.utf8").
bool IsCWithUtf8(const std::string& name)
{
    if (!name.starts_with("C."))
        return false;
    std::string codeset;
    for (const char c : name.substr(2))
        if (std::isalnum(static_cast<unsigned char>(c)))
            codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return codeset == "utf8" && name.find('@') == std::string::npos;
}

// A locale in which everything the program reads is as in C: C.UTF-8 differs from C only in
// multibyte characters, which the program does not read through the C library, and in that
// gettext follows LANGUAGE in it, so it counts only while LANGUAGE is unset.
bool ReadsAsTheCLocale(const std::string& name, bool languageListed)
{
    return IsTheCLocale(name) || (!languageListed && IsCWithUtf8(name));
}

// Sets the read categories from one locale, all or none: when one of them cannot be loaded,
// the whole locale could not, and setlocale(LC_ALL, "") would have changed nothing.
void UseReadCategories()
{
    for (std::size_t set = 0; set < std::size(kReadCategories); ++set) {
        if (std::setlocale(kReadCategories[set], "") != nullptr)
            continue;
        for (std::size_t undo = 0; undo < set; ++undo)
            std::setlocale(kReadCategories[undo], "C");
        return;
    }
}

}  // namespace

LocaleSetUp LocaleSetUpFor(const EnvironmentReader& variable)
{
    const bool languageListed = !variable("LANGUAGE").empty();
    const std::string first = CategoryLocale(variable, kCategoryVariables[0]);
    bool allC = true;
    bool oneLocale = true;
    for (const char* category : kCategoryVariables) {
        const std::string name = CategoryLocale(variable, category);
        allC = allC && ReadsAsTheCLocale(name, languageListed);
        oneLocale = oneLocale && name == first;
    }
    if (allC)
        return LocaleSetUp::Nothing;
    return oneLocale ? LocaleSetUp::ReadCategories : LocaleSetUp::Whole;
}

void UseEnvironmentLocale()
{
    switch (LocaleSetUpFor(ProcessEnvironmentVariable)) {
    case LocaleSetUp::Nothing: return;
    case LocaleSetUp::ReadCategories: UseReadCategories(); return;
    case LocaleSetUp::Whole: std::setlocale(LC_ALL, ""); return;
    }
}

}  // namespace ravik
