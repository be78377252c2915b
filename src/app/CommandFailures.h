// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a device command's failure is told: the device's own lines, the error caption and why in
// plain words; or, when a stop request ended it, one line saying what became of the command.

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "DeviceCommands.h"
#include "MessageList.h"
#include "StopRequest.h"
#include "Translate.h"
#include "Uart.h"

#include <optional>
#include <string_view>

namespace ravik {

// The outcome of a command that a stop request (`signal`) ended; `whatBecameOfIt` is the line
// noted, its %1 the signal's name.
CommandOutcome StoppedOutcome(int signal, const TrText& whatBecameOfIt, CommandReport& report);

// The stopped outcome when `stop` was requested during the command, otherwise nothing.
std::optional<CommandOutcome> StopRequested(const StopRequest& stop, const TrText& whatBecameOfIt,
                                            CommandReport& report);

// A device command that failed with `result` (NoLink or TransferFailed) on `port`: its lines
// noted and the reason the port's backend gave, unless `stop` was what ended it.
CommandOutcome DeviceCommandFailed(DeviceCommandResult result, const TSerialPort& port,
                                   const StopRequest& stop, const MessageLines& messages,
                                   const TrText& whatBecameOfIt, CommandReport& report);

}  // namespace ravik
