// SPDX-License-Identifier: Apache-2.0
#include "SnapshotCommand.h"

#include "BackendChoice.h"
#include "CaptureAttempts.h"
#include "CaptureRecord.h"
#include "CommandFailures.h"
#include "CommandLink.h"
#include "CommandTexts.h"
#include "DeviceCommands.h"
#include "PictureFileCore.h"
#include "ScreenReference.h"
#include "Sha256.h"
#include "Translate.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ravik {
namespace {

// One snapshot into `file`: captured (with --retries, --stable), written, compared.
CommandOutcome SnapshotInto(const std::string& file, const SnapshotOptions& options,
                            CommandLink& link, CommandReport& report)
{
    Frame frame(kScreenWidth, kScreenHeight, UnsetWords{});  // each capture sets every word
    // The picture's rows go to the file while they arrive, where the file allows it.
    const std::unique_ptr<StreamedPicture> streamed =
        StreamedCommandPicture(file, options.shape, frame);
    const FrameCapture once = [&](Frame& into) {
        return CaptureWithRetries(
            [&](Frame& f) {
                return CaptureScreen(link, f, report, &f == &frame ? streamed.get() : nullptr,
                                     options.frameSha256);
            },
            options.retries, into, report);
    };
    StableResult stable;
    if (options.stableFrames) {
        stable = CaptureUntilStable(once, *options.stableFrames, frame);
    } else {
        stable.outcome = once(frame);
        stable.settled = true;
    }
    CommandOutcome outcome = stable.outcome;
    if (outcome.Failed())
        return outcome;
    const CaptureRecord record{std::chrono::system_clock::now(), link.Device()};
    // The checksum came with the rows; where they did not come in turn, it is worked out while
    // the picture is written (or after it, should no thread be had). It is told only for a
    // picture written, and only worked out where it is told.
    std::string frameSum = std::exchange(outcome.frameSha256, {});
    std::future<std::string> sha256;
    if (frameSum.empty() && options.frameSha256)
        sha256 = std::async(std::launch::async | std::launch::deferred,
                            [&frame] { return FrameSha256(frame); });
    if (!WriteCommandPicture(file, frame, options.shape, &record, report, outcome, streamed.get()))
        return outcome;
    outcome.frameSha256 = sha256.valid() ? sha256.get() : std::move(frameSum);  // empty: not asked
    if (!stable.settled) {
        const std::string line =
            Fill(Tr("SnapshotCommand",
                    "ravik-display: the screen did not settle: each of %1 frames differed from "
                    "the one before; the last one is in %2; try a larger --stable count"),
                 {std::to_string(stable.frames), file});
        report.Note(line);
        outcome.Fail(Failure::NotStable, line);
        return outcome;
    }
    if (options.compare.reference.empty())
        return outcome;
    // The frame's checksum is the capture's: the comparison need not work it out again.
    CompareRequest request = options.compare;
    request.frameSha256 = false;
    CommandOutcome compared = CompareWithReference(request, frame, &record, report,
                                                   file == kStandardOutputName
                                                       ? ResultLineAs::Note
                                                       : ResultLineAs::Result);
    compared.frameSha256 = outcome.frameSha256;
    compared.files.insert(compared.files.begin(), outcome.files.begin(), outcome.files.end());
    compared.attempts = outcome.attempts;
    compared.actual = file;
    return compared;
}

// A reference (or mask) that is there but cannot be used fails before the capture, so no
// picture is written for a comparison that cannot be made. Standard input is read only once,
// at the comparison.
std::optional<CommandOutcome> UnusableReference(const CompareRequest& request,
                                                CommandReport& report)
{
    const std::string& file = request.reference;
    std::error_code code;
    if (file.empty() || file == kStandardStreamName || request.mask == kStandardStreamName ||
        !std::filesystem::exists(file, code))
        return std::nullopt;
    ScreenReference reference;
    std::string error;
    if (LoadScreenReference(file, request.mask, reference, error))
        return std::nullopt;
    report.Note(error);
    CommandOutcome outcome;
    outcome.Fail(Failure::File, error);
    return outcome;
}

// One capture's rows: drawn through to `surface`, noted, and, where the checksum is asked for,
// summed as they come where the processor has SHA instructions (a row in about a microsecond, while
// the transfer waits for the device, so the checksum costs nothing afterwards; elsewhere the frame
// is summed on a thread of its own once it is in, as the portable rounds take a few milliseconds).
// When it goes, the frame's rows not drawn are made white: a transfer that fails part-way, or never
// begins, so leaves what it drew on a white frame, and one that draws every row pays for no fill it
// would overwrite.
class CaptureRows final : public PixelSurface {
public:
    CaptureRows(PixelSurface& surface, Frame& frame, bool sumRows)
        : surface_(surface), frame_(frame), drawn_(static_cast<std::size_t>(frame.Height()), false),
          sums_(sumRows && ProcessorHasSha256())
    {
    }
    ~CaptureRows() override
    {
        for (int y = 0; y < frame_.Height(); ++y)
            if (!drawn_[static_cast<std::size_t>(y)])
                std::ranges::fill(frame_.Row(y), kWhiteWord);
    }
    CaptureRows(const CaptureRows&) = delete;
    CaptureRows& operator=(const CaptureRows&) = delete;

    void WriteRow(int y, std::span<const std::uint16_t> row) override
    {
        surface_.WriteRow(y, row);
        if (y < 0 || y >= frame_.Height())
            return;
        drawn_[static_cast<std::size_t>(y)] = true;
        if (sums_)
            sum_.AddRow(y, frame_.Row(y));
    }
    void ReadRow(int y, std::span<std::uint16_t> row) const override { surface_.ReadRow(y, row); }

    // The frame's checksum, once every row came in turn.
    std::optional<std::string> FrameSum() const
    {
        return sums_ ? sum_.Sum(frame_.Height()) : std::nullopt;
    }

private:
    PixelSurface& surface_;
    Frame& frame_;
    std::vector<bool> drawn_;
    const bool sums_;
    FrameSha256InRows sum_;
};

}  // namespace

CommandOutcome CaptureScreen(CommandLink& link, Frame& frame, CommandReport& report,
                             StreamedPicture* drawnThrough, bool sumRows)
{
    const std::unique_ptr<TSerialPort> port = link.NewPort();
    MessageLines messages;
    // 640 x 480, white where this transfer does not draw: a frame used before is kept, not
    // built anew.
    if (!frame.IsScreenSized())
        frame = Frame(kScreenWidth, kScreenHeight, UnsetWords{});
    if (drawnThrough)
        drawnThrough->Restart();
    ProgressIndicator* progress = report.Progress();
    DeviceCommandResult result = DeviceCommandResult::NoLink;
    std::optional<std::string> frameSum;
    {
        CaptureRows rows(drawnThrough ? static_cast<PixelSurface&>(*drawnThrough) : frame, frame,
                         sumRows);
        result = TakeSnapshot(*port, rows, messages, progress, [progress] {
            if (progress)
                progress->SetPosition(0);
        });
        frameSum = rows.FrameSum();
    }
    report.ProgressEnded();
    CommandOutcome outcome;
    if (result != DeviceCommandResult::Done)
        outcome = DeviceCommandFailed(result, *port, link.Stop(), messages, texts::kSnapshotStopped,
                                      report);
    // A stop that came after the last block still means nothing is written.
    else if (std::optional<CommandOutcome> stopped =
                 StopRequested(link.Stop(), texts::kSnapshotStopped, report))
        outcome = *stopped;
    else if (frameSum)
        outcome.frameSha256 = std::move(*frameSum);
    outcome.attempts = 1;
    return outcome;
}

CommandOutcome RunSnapshotCommand(const SnapshotOptions& options, CommandReport& report,
                                  const StopRequest& stop)
{
    const auto start = std::chrono::steady_clock::now();
    if (!options.compare.reference.empty())
        if (std::string problem = ComparedFilesProblem(options.compare, options.file, true);
            !problem.empty())
            return UsageFailure(std::move(problem), report);
    if (std::optional<CommandOutcome> unusable = UnusableReference(options.compare, report))
        return *unusable;
    // A single capture ends early on a stop; repeated captures each run to their end, and the
    // stop ends the run between two of them.
    CommandLink link(options.device, report, options.repeat ? StopRequest::Never() : stop);
    CommandOutcome outcome;
    if (options.repeat) {
        outcome = RunRepeatedCaptures(
            options.file, *options.repeat,
            [&](const std::string& file) {
                CommandOutcome capture = SnapshotInto(file, options, link, report);
                std::string problem;
                // One name a capture; a picture on standard output is not followed by one.
                if (!capture.Failed() && file != kStandardOutputName &&
                    !report.Result(file, problem)) {
                    capture.Fail(
                        Failure::File,
                        problem.empty()
                            ? Fill(Tr("SnapshotCommand",
                                      "ravik-display: cannot write the name of %1 to standard "
                                      "output; check what reads it"),
                                   {file})
                            : Fill(Tr("SnapshotCommand",
                                      "ravik-display: cannot write the name of %1 to standard "
                                      "output: %2; check what reads it"),
                                   {file, problem}));
                    report.Note(capture.reason);
                }
                return capture;
            },
            report, stop);
    } else {
        outcome = SnapshotInto(options.file, options, link, report);
    }
    outcome.device = link.Device();
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    return outcome;
}

}  // namespace ravik
