// SPDX-License-Identifier: Apache-2.0
// Filling a translated pattern, and Tr() with and without a translator.

#include "Translate.h"

#include <gtest/gtest.h>

namespace ravik {
namespace {

TEST(Fill, PutsEachValueInItsPlaceInOnePass)
{
    const struct {
        const char* pattern;
        std::vector<std::string_view> values;
        const char* filled;
    } cases[] = {
        {"ReceiveImage: group %1", {"10"}, "ReceiveImage: group 10"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        // A value is never read for placeholders: a file named "%2" stays as it is.
        {"cannot read %1: %2", {"a%2b", "why"}, "cannot read a%2b: why"},
        {"%1%1", {"x"}, "xx"},
        // Placeholders without a value, a lone "%" and "%0" are text.
        {"%1 and %3", {"x"}, "x and %3"},
        {"100% done%", {}, "100% done%"},
        {"%0", {"x"}, "%0"},
        {"", {"x"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fill(c.pattern, c.values), c.filled) << c.pattern;
}

TEST(Tr, TheSourceWithoutATranslatorAndTheTranslatorsTextWithOne)
{
    constexpr TrText kText = TrNoop("Context", "Текст");
    EXPECT_EQ(Tr(kText), "Текст");
    SetTranslator([](const char* context, const char* source) {
        return std::string(context) + ":" + source;
    });
    EXPECT_EQ(Tr(kText), "Context:Текст");
    EXPECT_EQ(Tr("Other", "text"), "Other:text");
    SetTranslator(nullptr);
    EXPECT_EQ(Tr(kText), "Текст");
}

}  // namespace
}  // namespace ravik
