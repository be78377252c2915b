// SPDX-License-Identifier: Apache-2.0
#pragma once
// Screens to send through the device.

#include "FrameFormat.h"

#include <vector>

namespace ravik::test {

// A 640 x 480 picture whose every colour survives the device's 15-bit pixel format exactly, so
// a picture that went through the device compares equal pixel for pixel.
std::vector<Colour> DevicePicture(int seed);

}  // namespace ravik::test
