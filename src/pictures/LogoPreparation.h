// SPDX-License-Identifier: Apache-2.0
#pragma once
// Turning a picture into the start-up picture the device receives: where it goes on the
// 640 x 480 frame, and how its colours come down to the device's 5 bits a channel. The result
// is the frame itself, so it can be shown or written before anything is sent.

#include "Frame.h"

#include <QImage>

namespace ravik {

struct LogoPreparation {
    // Scale to fit 640 x 480 keeping the aspect ratio, centred on white. Otherwise the picture
    // keeps its size in the top-left corner with white outside, as the window sends it.
    bool fit = false;
    // Floyd-Steinberg error diffusion to 5 bits a channel instead of dropping the low bits.
    bool dither = false;
};

// `picture` scaled (smoothly, up or down) to the largest size that fits 640 x 480 with its
// aspect ratio, centred on a white 640 x 480 picture.
QImage FitToScreenKeepingAspect(const QImage& picture);

// The 640 x 480 frame of the picture's top-left corner, white outside it: each channel's
// upper five bits, as an upload sends them.
Frame TruncatedFrame(const QImage& screen);
// The same with the dropped low bits diffused onto the neighbours (Floyd-Steinberg), so areas
// keep their mean colour.
Frame DitheredFrame(const QImage& screen);

// The 640 x 480 frame the device receives for `picture`.
Frame PrepareLogoFrame(const QImage& picture, LogoPreparation how);

}  // namespace ravik
