// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two picture transfers over an open link with empty queues. Each failure ends the
// transfer at once with false and appends one line to `messages` when there is a list.

#include "MessageList.h"
#include "Surfaces.h"
#include "Uart.h"

namespace ravik {

// Asks the device for its screen and draws it group by group into `surface`; a block whose sum
// is right is followed by the next request before it is drawn, so the device sends while the
// surface and the indicator work. Groups drawn before a failure stay; the progress indicator
// keeps its last position.
bool ReceiveImage(TSerialPort& port, PixelSurface& surface, MessageList* messages,
                  ProgressIndicator* progress);

// Sends the top-left 640 x 480 of `surface` as the device's start-up picture, one group per
// go-ahead byte. Leaves the progress indicator at 0 when it ends.
bool SaveLogo(TSerialPort& port, const PixelSurface& surface, MessageList* messages,
              ProgressIndicator* progress);

}  // namespace ravik
