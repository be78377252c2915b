#include "CommandFailures.h"

#include "CommandTexts.h"
#include "LinkFailure.h"
#include "LinkInterrupt.h"

#include <csignal>
#include <string>

namespace ravik {

CommandOutcome StoppedOutcome(int signal, const TrText& whatBecameOfIt, CommandReport& report)
{
    const std::string line =
        Fill(Tr(whatBecameOfIt), {signal == SIGTERM ? texts::kSigterm : texts::kCtrlC});
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::Stopped, line);
    outcome.stopSignal = signal;
    return outcome;
}

std::optional<CommandOutcome> StopRequested(const TrText& whatBecameOfIt, CommandReport& report)
{
    if (const int signal = TransferInterrupted())
        return StoppedOutcome(signal, whatBecameOfIt, report);
    return std::nullopt;
}

CommandOutcome DeviceCommandFailed(DeviceCommandResult result, const TSerialPort& port,
                                   const MessageLines& messages, const TrText& whatBecameOfIt,
                                   CommandReport& report)
{
    if (std::optional<CommandOutcome> stopped = StopRequested(whatBecameOfIt, report))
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
