// SPDX-License-Identifier: Apache-2.0
#pragma once
// How long a byte takes on the wire: a start bit, the 8 data bits and one stop bit of the
// line settings that every device command uses (no parity bit).

#include <chrono>
#include <cstdint>

namespace ravik {

inline constexpr std::int64_t kBitsPerByte = 10;

constexpr std::chrono::nanoseconds WireByteTime(std::uint32_t baud)
{
    return std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / baud);
}

}  // namespace ravik
