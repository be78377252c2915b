// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one format in which the screen and the start-up picture cross the link: a 640 x 480
// frame sent as 60 groups of 8 rows, each group 5120 16-bit pixel words (least significant
// byte first) followed by its 16-bit sum.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ravik {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kRowsPerGroup = 8;
inline constexpr int kGroupCount = kScreenHeight / kRowsPerGroup;     // 60
inline constexpr int kPixelsPerGroup = kScreenWidth * kRowsPerGroup;  // 5120
inline constexpr int kGroupBytes = kPixelsPerGroup * 2;               // 10240
inline constexpr int kSumBytes = 2;

// Bytes of the two exchanges.
inline constexpr std::uint8_t kSnapshotRequest = 0x77;  // 'w'
inline constexpr std::uint8_t kGroupRequest = 0x41;     // 'A'
inline constexpr std::uint8_t kLogoRequest = 0x88;
inline constexpr std::uint8_t kGoAhead = 0x47;   // 'G'
inline constexpr std::uint8_t kAnswerOk = 0x34;  // '4'

// The picture area's colour value: 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;
// A pixel query outside the picture yields this value.
inline constexpr Colour kColourOutside = 0xFFFFFFFFu;

// Bits 0-4 red, 5-9 green, 10-14 blue; bit 15 is ignored. Each 5-bit value widens to 8 bits
// as (x << 3) | (x >> 2), so 31 becomes 255.
constexpr Colour DeviceToColor(std::uint16_t word)
{
    const auto widen = [](std::uint32_t x) { return (x << 3) | (x >> 2); };
    const std::uint32_t r = widen(word & 31u);
    const std::uint32_t g = widen((word >> 5) & 31u);
    const std::uint32_t b = widen((word >> 10) & 31u);
    return r | g << 8 | b << 16;
}

// Keeps the upper five bits of each channel (no rounding); bit 15 is 0.
constexpr std::uint16_t ColorToDevice(Colour colour)
{
    const std::uint32_t r = (colour >> 3) & 31u;
    const std::uint32_t g = (colour >> 11) & 31u;
    const std::uint32_t b = (colour >> 19) & 31u;
    return static_cast<std::uint16_t>(r | g << 5 | b << 10);
}

// The device's white, and what a pixel outside a picture converts to.
inline constexpr std::uint16_t kWhiteWord = ColorToDevice(kColourOutside);  // 0x7FFF
// Bit 15 of a received word carries nothing.
inline constexpr std::uint16_t kPixelBits = 0x7FFF;

// The sum of a group's words as unsigned 16-bit values, modulo 65536. `bytes` holds the
// words as they travel, least significant byte first.
std::uint16_t GroupSum(std::span<const std::uint8_t> bytes);

// The progress indicator's position once group g (0-based) is complete: 1, 3, 5, ... 100.
constexpr int ProgressAfterGroup(int g)
{
    return (g + 1) * 100 / kGroupCount;
}

// Little-endian 16-bit word at byte offset 2*i.
inline std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t i)
{
    return static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

inline void PutWord(std::span<std::uint8_t> bytes, std::size_t i, std::uint16_t word)
{
    bytes[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace ravik
