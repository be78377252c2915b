// SPDX-License-Identifier: Apache-2.0
#include "FrameFormat.h"

namespace ravik {

// Adds the words in 32 bits and keeps the low 16, so 0xFFFF + 0x0002 gives 0x0001.
std::uint16_t GroupSum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    const std::size_t words = bytes.size() / 2;
    for (std::size_t i = 0; i < words; ++i)
        sum += WordAt(bytes, i);
    return static_cast<std::uint16_t>(sum);
}

}  // namespace ravik
