// SPDX-License-Identifier: Apache-2.0
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace ravik {

// Turns typed text into a number, or into nothing when it is malformed or out of bounds. Both
// functions let std::from_chars read and then require that it stopped at the very end; it skips no
// spaces and takes no plus sign, so " 5" and "+5" fail.
std::optional<long> ParseWholeNumber(std::string_view text, long min, long max, NumberBase base)
{
    int radix = 10;
    if (base == NumberBase::DecimalOrHex && (text.starts_with("0x") || text.starts_with("0X"))) {
        text.remove_prefix(2);
        radix = 16;
        // from_chars would accept a minus after the prefix, as in "0x-5".
        if (text.starts_with('-'))
            return std::nullopt;
    }
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, radix);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        return std::nullopt;
    return value;
}

std::optional<double> ParseDecimalNumber(std::string_view text, double min, double max)
{
    double value = 0;
    // The fixed format leaves an exponent unread, so "1e3" stops after the 1 and fails the end
    // check.
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars can read "nan", which would pass both bound comparisons.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

}  // namespace ravik
