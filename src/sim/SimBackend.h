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

std::shared_ptr<LinkBackend> MakeSimBackend(std::shared_ptr<SimDisplay> display,
                                            SimOptions options = {});

}  // namespace ravik::sim
