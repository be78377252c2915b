#include "CommandFailures.h"

#include "CommandTexts.h"
#include "LinkFailure.h"

#include <csignal>

#include <string>

namespace ravik {

CommandOutcome StoppedOutcome(int signal, std::string_view whatBecameOfIt, CommandReport& report)
{
    std::string line(texts::StoppedBy(signal));
    line += whatBecameOfIt;
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::Stopped, line);
    outcome.stopSignal = signal != 0 ? signal : SIGTERM;
    return outcome;
}

std::optional<CommandOutcome> StopRequested(const StopRequest& stop,
                                            std::string_view whatBecameOfIt, CommandReport& report)
{
    if (stop.Requested())
        return StoppedOutcome(stop.Signal(), whatBecameOfIt, report);
    return std::nullopt;
}

CommandOutcome DeviceCommandFailed(DeviceCommandResult result, const TSerialPort& port,
                                   const StopRequest& stop, const MessageLines& messages,
                                   std::string_view whatBecameOfIt, CommandReport& report)
{
    if (std::optional<CommandOutcome> stopped = StopRequested(stop, whatBecameOfIt, report))
        return *stopped;
    const bool linkOpened = result != DeviceCommandResult::NoLink;
    for (const std::string& line : messages.lines)
        report.Note(line);
    report.Note(linkOpened ? texts::kTransferFailed : texts::kLinkFailed);
    const std::string reason = texts::ReasonLine(port.Failure(), linkOpened);
    report.Note(reason);
    CommandOutcome outcome;
    outcome.Fail(linkOpened ? Failure::TransferFailed : Failure::NoLink, reason);
    return outcome;
}

}  // namespace ravik
