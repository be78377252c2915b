// SPDX-License-Identifier: Apache-2.0
#pragma once
// A frame as a baseline JPEG, through libjpeg-turbo: what the motion-JPEG stream sends.

#include "Frame.h"

#include <cstdint>
#include <vector>

namespace ravik::service {

// Quality 90 without chroma subsampling: the device's text and thin lines stay sharp.
inline constexpr int kJpegQuality = 90;

// Empty when the encoder fails.
std::vector<std::uint8_t> EncodeJpeg(const Frame& frame, int quality = kJpegQuality);

}  // namespace ravik::service
