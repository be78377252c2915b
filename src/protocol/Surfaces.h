// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the transfers draw into, read from and report to. They work a row at a time in the
// device's own pixel words, so a surface pays one call per row, not per pixel, and converts
// to colours only where people see them.

#include "FrameFormat.h"

#include <span>

namespace ravik {

// A picture of any size whose top-left corner meets the device's 640 x 480 frame.
class PixelSurface {
public:
    virtual ~PixelSurface() = default;
    // Sets the pixels (0..639, y) of one frame row; pixels that fall outside the picture are
    // dropped. `row` holds kScreenWidth pixel words, bit 15 clear.
    virtual void WriteRow(int y, std::span<const std::uint16_t> row) = 0;
    // Reads the pixels (0..639, y) of one frame row into `row`; a pixel outside the picture
    // reads as kWhiteWord, as the colour such a query yields converts.
    virtual void ReadRow(int y, std::span<std::uint16_t> row) const = 0;
};

// A position from 0 to 100.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void SetPosition(int position) = 0;
};

}  // namespace ravik
