// SPDX-License-Identifier: Apache-2.0
#pragma once
// The simulated display as a link backend in this process.

#include "LinkBackend.h"
#include "SimDisplay.h"

#include <memory>

namespace ravik::sim {

struct SimOptions {
    // Hold the wire to its real speed: 10 bits a byte at the baud rate in force, each way.
    bool paced = false;
    // Let a read that cannot be satisfied wait for its whole time-out, as a real link does.
    // When false such a read returns at once with what there is (the device is passive, so
    // nothing more could come): tests and fuzzing run without waiting.
    bool realTimeouts = true;
};

// One device (none when the display's fault plan says absent). Opening it tells the display a
// link opened; a reset throws away the answers not yet read; any baud rate is accepted, and
// the bytes written travel at the rate in force. A read stops at the display's stall marks as
// if its time-out had run out (and waits that time-out when realTimeouts); the next read goes
// on after the stall. The transmit queue always reads empty; the receive queue holds what the
// host could read now. Unpaced, no call allocates or sleeps per byte.
std::shared_ptr<LinkBackend> MakeSimBackend(std::shared_ptr<SimDisplay> display,
                                            SimOptions options = {});

}  // namespace ravik::sim
