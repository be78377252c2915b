#include "CommandLink.h"

#include "BackendChoice.h"
#include "LinkBackend.h"

namespace ravik {

CommandLink::CommandLink(std::string_view device, CommandReport& report) : device_(device)
{
    if (device_.empty())
        device_ = kDefaultDevice;
    if (report.WantsLinkSteps())
        steps_.emplace([&report](std::string_view line) { report.LinkStep(line); });
    UseLinkBackend(ChooseBackend(device_));
}

std::unique_ptr<TSerialPort> CommandLink::NewPort()
{
    return std::make_unique<TSerialPort>();
}

}  // namespace ravik
