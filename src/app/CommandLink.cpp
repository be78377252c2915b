// SPDX-License-Identifier: Apache-2.0
#include "CommandLink.h"

#include "BackendChoice.h"

namespace ravik {

// Fixes the device name and its backend once, then makes ports that share that backend, the step
// sink and the stop token; report and stop are held by reference, so both must outlive this
// object.
CommandLink::CommandLink(std::string_view device, CommandReport& report, const StopRequest& stop)
    : device_(device), stop_(stop)
{
    if (device_.empty())
        device_ = kDefaultDevice;
    if (report.WantsLinkSteps())
        steps_ = [&report](std::string_view line) { report.LinkStep(line); };
    backend_ = ChooseBackend(device_);
}

std::unique_ptr<TSerialPort> CommandLink::NewPort()
{
    auto port = std::make_unique<TSerialPort>(backend_, steps_);
    port->StopWith(stop_.Token());
    return port;
}

}  // namespace ravik
