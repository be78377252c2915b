// SPDX-License-Identifier: Apache-2.0
#include "LogoRequest.h"

#include "CommandFailures.h"
#include "CommandOutcome.h"
#include "CommandReport.h"
#include "CommandTexts.h"
#include "DeviceCommands.h"
#include "ExitStatus.h"
#include "MessageList.h"
#include "PictureFile.h"
#include "ResultJson.h"
#include "ServiceTexts.h"
#include "Translate.h"

#include <QByteArray>

#include <chrono>
#include <csignal>

namespace ravik::service {
namespace {

// Turns the body of a logo request into a device command and its result into an HTTP status with
// JSON. The picture is decoded and prepared on the caller's thread; only then does the capture
// loop lend its port for the command. Failures travel in one CommandOutcome, from which both the
// status and the JSON are made.
std::string Said(const TrText& text)
{
    return Tr(text);
}

// The command's lines have no one watching here: the answer carries the reason.
class QuietReport final : public CommandReport {
public:
    void Note(std::string_view) override {}
    // Reports success, so a line dropped here does not count as a failed write.
    bool Result(std::string_view, std::string&) override { return true; }
    bool WriteStandardOutput(std::span<const std::uint8_t>, std::string&) override { return true; }
};

// 422 means the picture itself was at fault, so sending it again will not help; the other failures
// become 503.
int HttpStatusOf(const CommandOutcome& outcome)
{
    switch (outcome.failure) {
    case Failure::None: return 200;
    case Failure::File: return 422;
    default: return 503;
    }
}

// The frame the device would receive for the picture in `body`; nothing when it is none.
std::optional<Frame> LogoFrame(const std::string& body, LogoPreparation how,
                               CommandOutcome& outcome)
{
    // Wraps the body without copying it, so `body` must outlive `bytes`.
    const QByteArray bytes =
        QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    PictureDecoding decoding;
    if (how.fit)
        decoding.fitInto = QSize(kScreenWidth, kScreenHeight);
    QImage picture;
    const PictureOutcome decoded = DecodePicture(bytes, decoding, picture);
    if (!decoded) {
        outcome.Fail(Failure::File,
                     Said(decoded.problem == PictureProblem::TooLarge ? texts::kPictureTooLarge
                                                                      : texts::kNotAPicture));
        return std::nullopt;
    }
    return PrepareLogoFrame(picture, how);
}

CommandOutcome Program(CaptureLoop& loop, const std::string& body, LogoPreparation how)
{
    CommandOutcome outcome;
    const std::optional<Frame> frame = LogoFrame(body, how, outcome);
    // A bad picture ends here, before the device is touched.
    if (!frame)
        return outcome;
    // The lambda fills `outcome` by reference, and it is read as soon as this call returns.
    const bool ran = loop.RunDeviceCommand([&](TSerialPort& port) {
        MessageLines messages;
        QuietReport report;
        const DeviceCommandResult result = ProgramLogo(port, *frame, messages, nullptr);
        // Tested before the stop request, so a command that was never written is reported as such
        // even when a stop came too.
        if (result == DeviceCommandResult::CommandNotWritten)
            outcome.Fail(Failure::TransferFailed, ravik::Tr(ravik::texts::kKbCommandNotWritten));
        else if (result != DeviceCommandResult::Done && port.StopRequested())
            outcome = StoppedOutcome(SIGTERM, ravik::texts::kLogoStopped, report);
        else if (result != DeviceCommandResult::Done)
            outcome = DeviceCommandFailed(result, port, StopRequest::Never(), messages,
                                          ravik::texts::kLogoStopped, report);
    });
    // The command never ran, so `outcome` is still untouched and gets its reason here.
    if (!ran) {
        outcome.Fail(Failure::Stopped, Said(texts::kLogoStopping));
        outcome.stopSignal = SIGTERM;
    }
    return outcome;
}

}  // namespace

LogoAnswer ProgramLogoFromRequest(CaptureLoop& loop, const std::string& device,
                                  const std::string& body, LogoPreparation how)
{
    // The time reported covers decoding the picture and waiting for the port, not just the
    // command.
    const auto started = std::chrono::steady_clock::now();
    CommandOutcome outcome = Program(loop, body, how);
    // Set after Program, which may replace the whole outcome on a stop or failure and would lose
    // the name.
    outcome.device = device;
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count();
    return {HttpStatusOf(outcome), ResultJson("logo", ExitStatusOf(outcome), outcome)};
}

}  // namespace ravik::service
