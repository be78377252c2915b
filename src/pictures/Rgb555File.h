// SPDX-License-Identifier: Apache-2.0
#pragma once
// The raw frame file, `.rgb555`: the device's 640 x 480 pixel words exactly as the screen holds
// them, row-major from the top-left, each word least significant byte first (614,400 bytes, no
// header). Nothing is lost: a snapshot saved this way and sent as a logo is the same frame.

#include "Frame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ravik {

inline constexpr std::size_t kRgb555FileBytes = kFrameWordCount * 2;  // 614,400
inline constexpr std::size_t kRgb555RowBytes = static_cast<std::size_t>(kScreenWidth) * 2;

// The file's bytes for a 640 x 480 frame.
std::vector<std::uint8_t> EncodeRgb555(const Frame& frame);
// Row `words` of the frame as the file holds it, into `out` (twice as many bytes).
void EncodeRgb555Row(std::span<const std::uint16_t> words, std::span<std::uint8_t> out);
// The same bytes without a copy where the processor keeps words least significant byte first:
// the frame's own memory, valid while the frame lives and is left alone. Empty elsewhere.
std::span<const std::uint8_t> Rgb555BytesInPlace(const Frame& frame);

// The frame, or false when `file` is not exactly 614,400 bytes.
bool DecodeRgb555(std::span<const std::uint8_t> file, Frame& frame);

}  // namespace ravik
