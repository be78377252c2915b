// SPDX-License-Identifier: Apache-2.0
#pragma once
// Numbers as people type them on a command line: the whole text is the number, nothing before
// or after it, within the bounds the caller gives.

#include <optional>
#include <string_view>

namespace ravik {

enum class NumberBase {
    Decimal,
    DecimalOrHex,  // "0x" or "0X" before hexadecimal digits
};

// A whole number from `min` to `max` ("-" only before a negative one).
std::optional<long> ParseWholeNumber(std::string_view text, long min, long max,
                                     NumberBase base = NumberBase::Decimal);

// A plain decimal number from `min` to `max`, with or without a fraction ("0.5"); no exponent,
// no infinity.
std::optional<double> ParseDecimalNumber(std::string_view text, double min, double max);

}  // namespace ravik
