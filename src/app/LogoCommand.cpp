// SPDX-License-Identifier: Apache-2.0
#include "LogoCommand.h"

#include "CommandFailures.h"
#include "CommandLink.h"
#include "CommandTexts.h"
#include "DeviceCommands.h"
#include "Frame.h"
#include "ToolkitPictures.h"

#include <chrono>

namespace ravik {
namespace {

// Loads the logo's picture file and turns it into the frame the device receives. On failure
// `error` holds the reason the picture could not be loaded, or was refused (`wrongSize`).
bool PrepareLogo(const LogoOptions& options, Frame& frame, std::string& error, bool& wrongSize)
{
    LogoPicture logo;
    if (!LoadLogoPicture(options.file, options.fit, options.dither, logo, error))
        return false;
    if (!options.fit && !options.crop &&
        (logo.width != kScreenWidth || logo.height != kScreenHeight)) {
        wrongSize = true;
        error = Fill(Tr(texts::kLogoNotScreenSized),
                     {options.file, std::to_string(logo.width), std::to_string(logo.height)});
        return false;
    }
    frame = std::move(logo.frame);
    return true;
}

// The picture over a link at 8,000,000 baud, then the closing command over a fresh link at
// 2,400 baud.
CommandOutcome Program(const LogoOptions& options, const Frame& picture, CommandReport& report,
                       const StopRequest& stop)
{
    CommandLink link(options.device, report, stop);
    const std::unique_ptr<TSerialPort> port = link.NewPort();
    MessageLines messages;
    const DeviceCommandResult result = ProgramLogo(*port, picture, messages, report.Progress());
    report.ProgressEnded();
    CommandOutcome outcome;
    if (result == DeviceCommandResult::NoLink || result == DeviceCommandResult::TransferFailed) {
        outcome = DeviceCommandFailed(result, *port, stop, messages, texts::kLogoStopped, report);
    } else if (result == DeviceCommandResult::CommandNotWritten) {
        if (!stop.Requested())
            report.Note(Tr(texts::kKbCommandNotWritten));
        outcome = DeviceCommandFailed(DeviceCommandResult::TransferFailed, *port, stop, messages,
                                      texts::kLogoStopped, report);
    }
    // Once the closing command is written the picture is programmed, even when a stop came in
    // the pause after it.
    outcome.device = link.Device();
    outcome.attempts = 1;
    return outcome;
}

}  // namespace

CommandOutcome RunLogoCommand(const LogoOptions& options, CommandReport& report,
                              const StopRequest& stop)
{
    const auto start = std::chrono::steady_clock::now();
    CommandOutcome outcome;
    Frame picture;
    std::string loadError;
    bool wrongSize = false;
    if (options.file.empty() || !PrepareLogo(options, picture, loadError, wrongSize)) {
        if (!loadError.empty())
            report.Note(loadError);
        // A picture refused for its size was opened well enough.
        const std::string line = texts::CannotOpenLogoLine(options.file);
        if (!wrongSize)
            report.Note(line);
        outcome.Fail(Failure::File, loadError.empty() ? line : loadError);
    } else if (!options.dryRunFile.empty()) {
        WriteCommandPicture(options.dryRunFile, picture, options.shape, nullptr, report, outcome);
    } else {
        outcome = Program(options, picture, report, stop);
    }
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    return outcome;
}

}  // namespace ravik
