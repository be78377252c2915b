// SPDX-License-Identifier: Apache-2.0
#include "WholeProgramChoice.h"

#include "BackendChoice.h"

namespace ravik {

bool NeedsTheWholeProgram(const Invocation& invocation)
{
    switch (invocation.command) {
    case Command::Window:
    case Command::Serve:
    // Preparing a picture for the device scales, places and dithers it with Qt Gui; at the
    // device's 2400 baud a few milliseconds of start-up are nothing.
    case Command::Logo: return true;
    case Command::Snapshot:
    case Command::Wait:
    case Command::Find:
    case Command::Devices:
    case Command::Compare:
    case Command::Help:
    case Command::Version: break;
    }
    return DeviceOf(invocation).starts_with(kRfc2217Prefix);
}

}  // namespace ravik
