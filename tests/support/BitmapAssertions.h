// SPDX-License-Identifier: Apache-2.0
#pragma once
// Checks of the bitmap files the program writes.

#include <cstdint>
#include <span>

namespace ravik::test {

// The file is a whole 640 x 480 snapshot: 24-bit bitmap, 54-byte header, rows bottom up.
// Fatal failures stop the check; call it inside ASSERT_NO_FATAL_FAILURE.
void ExpectScreenBitmapHeader(std::span<const std::uint8_t> file);

}  // namespace ravik::test
