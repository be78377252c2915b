// SPDX-License-Identifier: Apache-2.0
#include "CommandFailures.h"

#include "CommandTexts.h"
#include "LinkFailure.h"

#include <csignal>
#include <string>

namespace ravik {

CommandOutcome StoppedOutcome(int signal, const TrText& whatBecameOfIt, CommandReport& report)
{
    // A stop no signal asked for is told as SIGTERM's, the way a service manager stops a program.
    if (signal == 0)
        signal = SIGTERM;
    // The same text is noted for the user and kept in the outcome, so the two cannot differ.
    const std::string line = Fill(Tr(whatBecameOfIt), {texts::StopSignalName(signal)});
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::Stopped, line);
    outcome.stopSignal = signal;
    return outcome;
}

std::optional<CommandOutcome> StopRequested(const StopRequest& stop, const TrText& whatBecameOfIt,
                                            CommandReport& report)
{
    if (stop.Requested())
        return StoppedOutcome(stop.Signal(), whatBecameOfIt, report);
    return std::nullopt;
}

CommandOutcome DeviceCommandFailed(DeviceCommandResult result, const TSerialPort& port,
                                   const StopRequest& stop, const MessageLines& messages,
                                   const TrText& whatBecameOfIt, CommandReport& report)
{
    // Asked first, because a stop can itself make the transfer fail; the user then reads the one
    // stop line instead of the device's lines and an error caption.
    if (std::optional<CommandOutcome> stopped = StopRequested(stop, whatBecameOfIt, report))
        return *stopped;
    // Anything other than NoLink is told as a failed transfer, so this must be called only with a
    // result that is a failure.
    const bool linkOpened = result != DeviceCommandResult::NoLink;
    for (const std::string& line : messages.lines)
        report.Note(line);
    report.Note(linkOpened ? texts::kTransferFailed : texts::kLinkFailed);
    // The reason is read from the port now, so the caller must not have cleared its failure
    // beforehand. Only this line goes into the outcome; the device's lines and the caption are
    // just noted.
    const std::string reason = texts::ReasonLine(port.Failure(), linkOpened);
    report.Note(reason);
    CommandOutcome outcome;
    outcome.Fail(linkOpened ? Failure::TransferFailed : Failure::NoLink, reason);
    return outcome;
}

}  // namespace ravik
