// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text of the translation files (Translate.h) as Qt code shows it.

#include "Translate.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

namespace ravik {

inline QString Text(const TrText& text)
{
    return QString::fromStdString(Tr(text));
}

// The translated pattern with %1 … %9 filled in (Fill, Translate.h).
inline QString Text(const TrText& text, std::initializer_list<QString> values)
{
    std::vector<std::string> held;
    for (const QString& value : values)
        held.push_back(value.toStdString());
    const std::vector<std::string_view> views(held.begin(), held.end());
    return QString::fromStdString(Fill(Tr(text), views));
}

// A text that is not translated: a name, a caption the system keeps in every language.
inline QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A text made outside Qt (UTF-8): a line already put together, a name as ShownBytes.h shows it.
inline QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

}  // namespace ravik
