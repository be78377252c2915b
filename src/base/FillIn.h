#pragma once
// Puts values into a text's places %1, %2, ... %9, as Qt's QString::arg does, for layers without
// Qt: a translated text may order its places differently from the source.

#include <initializer_list>
#include <string>
#include <string_view>

namespace ravik {

inline std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::size_t place = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && place < values.size()) {
            filled += *(values.begin() + place);
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace ravik
