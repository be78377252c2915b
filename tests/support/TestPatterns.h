// SPDX-License-Identifier: Apache-2.0
#pragma once
// Screens to send through the device.

#include "Frame.h"
#include "FrameFormat.h"

#include <cstdint>

#include <vector>

namespace ravik::test {

// A 640 x 480 picture whose every colour survives the device's 15-bit pixel format exactly, so
// a picture that went through the device compares equal pixel for pixel.
std::vector<Colour> DevicePicture(int seed);

// A screen of the device's words, every word random from the seed, so two seeds give two
// screens that differ nearly everywhere.
std::vector<std::uint16_t> RandomScreen(std::uint32_t seed);

// The frame a transfer of those words gives.
Frame FrameOf(const std::vector<std::uint16_t>& words);

}  // namespace ravik::test
