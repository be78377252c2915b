// SPDX-License-Identifier: Apache-2.0
// Numbers typed on a command line: all of the text or nothing, within the caller's bounds.

#include "NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace ravik {
namespace {

// Holds the two number parsers to tables of typed texts: each text goes in with its bounds, and
// the result must equal the expected value, or nullopt where the text is refused.
TEST(NumberText, WholeNumbersAreTheWholeTextWithinTheirBounds)
{
    struct Case {
        const char* text;
        long min;
        long max;
        NumberBase base;
        std::optional<long> value;
    };
    // Twenty nines overflow a 64-bit long. With the bound at the very top, a parser that clamped
    // to the largest long would let them through, so this case shows that overflow is refused.
    constexpr long kMost = std::numeric_limits<long>::max();
    for (const Case& c : {
             // Both bounds are included: 10 passes for 0 to 10 and 11 does not. The hex prefix
             // counts only under DecimalOrHex, in either case, and needs digits right after it,
             // without a sign. A leading zero does not mean octal: 017 is 17, not 15.
             Case{"0", 0, 10, NumberBase::Decimal, 0},
             Case{"10", 0, 10, NumberBase::Decimal, 10},
             Case{"11", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"-1", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"-1", -5, 10, NumberBase::Decimal, -1},
             Case{"", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{" 3", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"3 ", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"+3", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"3x", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"1.5", 0, 10, NumberBase::Decimal, std::nullopt},
             Case{"99999999999999999999", 0, kMost, NumberBase::Decimal, std::nullopt},
             Case{"0x1f", 0, 255, NumberBase::Decimal, std::nullopt},
             Case{"0x1f", 0, 255, NumberBase::DecimalOrHex, 31},
             Case{"0XFF", 0, 255, NumberBase::DecimalOrHex, 255},
             Case{"0x", 0, 255, NumberBase::DecimalOrHex, std::nullopt},
             Case{"0x-1", -5, 255, NumberBase::DecimalOrHex, std::nullopt},
             Case{"017", 0, 255, NumberBase::DecimalOrHex, 17},
         })
        EXPECT_EQ(ParseWholeNumber(c.text, c.min, c.max, c.base), c.value) << "'" << c.text << "'";
}

TEST(NumberText, DecimalsTakeAFractionButNoExponentOrInfinity)
{
    // Quarters and whole numbers are exact in binary, so plain equality is enough.
    EXPECT_EQ(ParseDecimalNumber("0.25", 0, 10), 0.25);
    EXPECT_EQ(ParseDecimalNumber("2", 0, 10), 2.0);
    EXPECT_EQ(ParseDecimalNumber("10", 0, 10), 10.0);
    for (const char* bad : {"", "-1", "10.5", "1e3", "inf", "nan", "1,5", "2s", ".", " 1"})
        EXPECT_EQ(ParseDecimalNumber(bad, 0, 10), std::nullopt) << "'" << bad << "'";
}

}  // namespace
}  // namespace ravik
