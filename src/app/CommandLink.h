// SPDX-License-Identifier: Apache-2.0
#pragma once
// The device a command works through: the backend its name chooses, made once for the whole
// command (so the simulated display stays the same one from capture to capture), and a fresh
// port on it for every link the command opens. The one place where a command makes a port.

#include "CommandReport.h"
#include "LinkBackend.h"
#include "LinkSteps.h"
#include "StopRequest.h"
#include "Uart.h"

#include <memory>
#include <string>
#include <string_view>

namespace ravik {

class CommandLink {
public:
    // `device` as --device names it (checked by DeviceNameProblem before). The link's steps go
    // to `report` when it wants them; `stop` stops every port made here.
    CommandLink(std::string_view device, CommandReport& report,
                const StopRequest& stop = StopRequest::Never());
    CommandLink(const CommandLink&) = delete;
    CommandLink& operator=(const CommandLink&) = delete;

    const std::string& Device() const { return device_; }
    // What stops the command's transfers.
    const StopRequest& Stop() const { return stop_; }
    // A port on the device, not yet open, its steps going to the report, stopped with the
    // command.
    std::unique_ptr<TSerialPort> NewPort();

private:
    std::string device_;
    const StopRequest& stop_;
    std::shared_ptr<LinkBackend> backend_;
    LinkStepSink steps_;
};

}  // namespace ravik
