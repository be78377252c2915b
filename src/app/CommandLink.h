#pragma once
// The device a command works through: the backend its name chooses, made once for the whole
// command (so the simulated display stays the same one from capture to capture), and a fresh
// port on it for every link the command opens. The one place where a command makes a port.

#include "CommandReport.h"
#include "LinkBackend.h"
#include "LinkSteps.h"
#include "Uart.h"

#include <memory>
#include <string>
#include <string_view>

namespace ravik {

class CommandLink {
public:
    // `device` as --device names it (checked by DeviceNameProblem before). The link's steps go
    // to `report` when it wants them.
    CommandLink(std::string_view device, CommandReport& report);
    CommandLink(const CommandLink&) = delete;
    CommandLink& operator=(const CommandLink&) = delete;

    const std::string& Device() const { return device_; }
    // A port on the device, not yet open, its steps going to the report.
    std::unique_ptr<TSerialPort> NewPort();

private:
    std::string device_;
    std::shared_ptr<LinkBackend> backend_;
    LinkStepSink steps_;
};

}  // namespace ravik
