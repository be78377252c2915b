// SPDX-License-Identifier: Apache-2.0
// The C library's locale as the command line sets it: what it reads of it (the system's reasons,
// their character set, the decimal point) is what setlocale(LC_ALL, "") gives, in the C locale,
// in C.UTF-8, in a Russian locale the build makes with localedef, and where the environment names
// locales the system does not have.

#include "SystemLocale.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace ravik {
namespace {

using Environment = std::map<std::string, std::string>;

struct SetUpCase {
    const char* name;
    Environment environment;
    LocaleSetUp setUp;
};

void PrintTo(const SetUpCase& c, std::ostream* out)
{
    *out << c.name;
}

class SetUp : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(SetUp, FindsEachCategorysLocaleAsTheCLibraryDoes)
{
    const SetUpCase& c = GetParam();
    const auto variable = [&c](const char* name) {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? std::string() : found->second;
    };
    EXPECT_EQ(LocaleSetUpFor(variable), c.setUp);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SetUp,
    ::testing::Values(
        SetUpCase{"Nothing", {}, LocaleSetUp::Nothing},
        SetUpCase{"CAndPosix", {{"LANG", "C"}, {"LC_TIME", "POSIX"}}, LocaleSetUp::Nothing},
        SetUpCase{"LcAllOverEveryCategory",
                  {{"LC_ALL", "C"}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "ru_RU.UTF-8"}},
                  LocaleSetUp::Nothing},
        // C.UTF-8 reads as C, unless LANGUAGE is given: gettext follows it there.
        SetUpCase{"CUtf8", {{"LANG", "C.UTF-8"}}, LocaleSetUp::Nothing},
        SetUpCase{"CUtf8SpelledAsItsFolder",
                  {{"LC_ALL", "C.utf8"}, {"LANGUAGE", ""}},
                  LocaleSetUp::Nothing},
        SetUpCase{"CUtf8AndC", {{"LANG", "C.UTF-8"}, {"LC_TIME", "C"}}, LocaleSetUp::Nothing},
        SetUpCase{"CUtf8WithLanguage",
                  {{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}},
                  LocaleSetUp::ReadCategories},
        SetUpCase{"CWithAnotherCodeset", {{"LANG", "C.ISO-8859-1"}}, LocaleSetUp::ReadCategories},
        SetUpCase{"EmptyLcAllDoesNotCount",
                  {{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}},
                  LocaleSetUp::ReadCategories},
        SetUpCase{"OneCategoryOfItsOwn",
                  {{"LANG", "ru_RU.UTF-8"}, {"LC_PAPER", "en_US.UTF-8"}},
                  LocaleSetUp::Whole},
        SetUpCase{
            "OneCategoryInC", {{"LANG", "ru_RU.UTF-8"}, {"LC_TIME", "C"}}, LocaleSetUp::Whole},
        SetUpCase{"OnlyOneCategory", {{"LC_MESSAGES", "ru_RU.UTF-8"}}, LocaleSetUp::Whole}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// What the program's C library calls show of the locale: the system's reasons (in the
// messages' language and the characters' set), the decimal point, and tolower of each byte.
struct Shown {
    std::string reasons;  // strerror and gai_strerror
    std::string decimal;  // 2.5 as printf writes it
    std::string lowered;

    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "'" << shown.reasons << "' " << shown.decimal;
}

Shown ShownNow()
{
    Shown shown;
    for (const int error : {ENOENT, EACCES, EBUSY})
        shown.reasons += std::string(std::strerror(error)) + '\n';
    shown.reasons += gai_strerror(EAI_NONAME);
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%.1f", 2.5);
    shown.decimal = decimal;
    for (int c = 0; c < 256; ++c)
        shown.lowered += static_cast<char>(std::tolower(c));
    return shown;
}

struct LocaleCase {
    const char* name;
    Environment environment;
    const char* decimal;  // as it shows that the locale asked for is the one in effect
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr const char* kLocaleVariables[] = {
    "LANGUAGE", "LC_ALL",     "LANG",         "LC_CTYPE",       "LC_NUMERIC",
    "LC_TIME",  "LC_COLLATE", "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",
    "LC_NAME",  "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// Each test in the environment of its case, the C library's locales read from the folder the
// build made a Russian locale in (so the test does not depend on the locales a machine has).
class EnvironmentLocale : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override
    {
        for (const char* name : kLocaleVariables)
            ::unsetenv(name);
        ::setenv("LOCPATH", RAVIK_TEST_LOCALES, 1);
        for (const auto& [name, value] : GetParam().environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        for (const char* name : kLocaleVariables)
            ::unsetenv(name);
        ::unsetenv("LOCPATH");
    }
};

TEST_P(EnvironmentLocale, WhatTheProgramReadsIsWhatTheWholeLocaleGives)
{
    std::setlocale(LC_ALL, "");
    const Shown whole = ShownNow();
    std::setlocale(LC_ALL, "C");

    UseEnvironmentLocale();
    const Shown ours = ShownNow();
    EXPECT_EQ(ours, whole);
    EXPECT_EQ(ours.decimal, GetParam().decimal);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, EnvironmentLocale,
    ::testing::Values(
        LocaleCase{"Nothing", {}, "2.5"},
        LocaleCase{"C", {{"LANG", "C"}, {"LANGUAGE", "ru"}}, "2.5"},
        LocaleCase{"CUtf8", {{"LANG", "C.UTF-8"}}, "2.5"},
        // Outside the C locale gettext, and so strerror, follows LANGUAGE.
        LocaleCase{"CUtf8WithLanguage", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}}, "2.5"},
        LocaleCase{"Russian", {{"LANG", "ru_RU.UTF-8"}}, "2,5"},
        LocaleCase{"RussianByLcAll", {{"LC_ALL", "ru_RU.UTF-8"}, {"LC_NUMERIC", "C"}}, "2,5"},
        LocaleCase{
            "RussianNumbersOnly", {{"LANG", "C.UTF-8"}, {"LC_NUMERIC", "ru_RU.UTF-8"}}, "2,5"},
        LocaleCase{"RussianButMessages",
                   {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANGUAGE", "ru"}},
                   "2,5"},
        // A locale the system does not have: setlocale changes nothing, whichever category
        // names it.
        LocaleCase{"Missing", {{"LANG", "de_DE.UTF-8"}}, "2.5"},
        LocaleCase{"OneCategoryMissing",
                   {{"LANG", "ru_RU.UTF-8"}, {"LC_MONETARY", "de_DE.UTF-8"}},
                   "2.5"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace ravik
