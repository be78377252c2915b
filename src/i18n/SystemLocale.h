// SPDX-License-Identifier: Apache-2.0
#pragma once
// The C library's own locale, taken from the environment as setlocale(LC_ALL, "") takes it, at
// the cost of the categories this program reads. The command line's C library calls read three:
// LC_MESSAGES (the system's reasons, strerror and gai_strerror, which also follow LANGUAGE
// unless the messages locale is C), LC_CTYPE (the character set those reasons come in, and
// tolower) and LC_NUMERIC (the decimal point of a number printed with a fraction). It prints
// dates only as numbers and collates, formats money, paper sizes, names, addresses and
// measures nowhere, so the other nine categories change nothing it writes; loading them is
// most of setlocale's time where each category is a file of its own (C.UTF-8 on Debian). In
// C.UTF-8 all three read as in C unless LANGUAGE asks for the reasons' language, so there the
// process stays in the C locale it started in.

#include "Language.h"

namespace ravik {

// What setting the C library's locale from the environment takes.
enum class LocaleSetUp {
    Nothing,         // every category reads as C (C, POSIX, or C.UTF-8 without LANGUAGE)
    ReadCategories,  // one locale for every category: the three the program reads, from it
    Whole,           // categories from different locales: all of them, as setlocale does
};

// Each category's locale as the C library finds it: LC_ALL, else the category's own variable,
// else LANG, else C (an empty variable counts as unset).
LocaleSetUp LocaleSetUpFor(const EnvironmentReader& variable);

// Sets the C library's locale from this process's environment, once, while it is still the C
// locale the process started in: what the program reads of LC_MESSAGES, LC_CTYPE and LC_NUMERIC
// comes out as setlocale(LC_ALL, "") sets it. As that call does, a locale the system does not have
// leaves every category at C.
void UseEnvironmentLocale();

}  // namespace ravik
