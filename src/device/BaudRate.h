// SPDX-License-Identifier: Apache-2.0
#pragma once
// How far off a serial port's actual rate may be from the one asked for.

#include <cstdint>

namespace ravik {

// A rate read back further off than this is one the device would not understand.
inline constexpr std::uint32_t kBaudTolerancePercent = 3;

inline bool BaudCloseEnough(std::uint32_t asked, std::uint32_t got)
{
    const std::uint64_t difference = asked > got ? asked - got : got - asked;
    return difference * 100 <= std::uint64_t{asked} * kBaudTolerancePercent;
}

}  // namespace ravik
