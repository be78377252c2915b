// SPDX-License-Identifier: Apache-2.0
#pragma once
// The device commands' sequences, written once: the window and the command line both run
// these and differ only in how they show the outcome.

#include "MessageList.h"
#include "Surfaces.h"
#include "Uart.h"

#include <functional>

namespace ravik {

enum class DeviceCommandResult {
    Done,
    NoLink,             // a link could not be opened; its reason is in the messages
    TransferFailed,     // the device did not complete the transfer
    CommandNotWritten,  // the start-up picture went over, its closing command did not (its
                        // link could not be opened, or its bytes not all written)
};

// The snapshot: `port` opened afresh at 8,000,000 baud, then `linkOpened` (when given; a
// failed link leaves the caller's picture untouched), the frame into `picture`, the port
// closed.
DeviceCommandResult TakeSnapshot(TSerialPort& port, PixelSurface& picture, MessageList& messages,
                                 ProgressIndicator* progress,
                                 const std::function<void()>& linkOpened = {});

// Programming the start-up picture: `frame` over a fresh link at 8,000,000 baud, then the
// closing command over a fresh link at 2,400 baud, the port closed. CommandNotWritten when
// the closing command's link could not be opened or its bytes could not all be written.
DeviceCommandResult ProgramLogo(TSerialPort& port, const PixelSurface& frame, MessageList& messages,
                                ProgressIndicator* progress);

}  // namespace ravik
