// SPDX-License-Identifier: Apache-2.0
#include "WaitCommand.h"

#include "CommandFailures.h"
#include "CommandLink.h"
#include "CommandPicture.h"
#include "ScreenCheckTexts.h"
#include "ScreenReference.h"
#include "SnapshotCommand.h"
#include "SnapshotOutput.h"
#include "StopWait.h"
#include "Translate.h"

#include <cstdio>
#include <optional>

namespace ravik {
namespace {

using Clock = std::chrono::steady_clock;

std::string Text(const TrText& text)
{
    return Tr(text);
}

// Goes through a double, so fractions survive and %g drops trailing zeros: 10000 ms gives "10",
// 1500 ms gives "1.5".
std::string Seconds(std::chrono::milliseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// The right and bottom edges belong to the box, hence the + 1: left 10 and right 19 make a width
// of 10.
OutcomeBox BoxOf(const PixelBox& box)
{
    return {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
}

// The reference a frame came closest to: one of the frame's size with the fewest differing
// pixels, else the first.
std::size_t Closest(const std::vector<ScreenVerdict>& verdicts)
{
    // A matching size outweighs any pixel count, since a count from another size says little. With
    // (wrong size, 0), (right size, 500) and (right size, 20) the answer is index 2. The strict
    // comparison keeps the earlier reference on a tie. An empty list also gives 0, so the caller
    // has to rule that out before indexing.
    std::size_t closest = 0;
    for (std::size_t i = 1; i < verdicts.size(); ++i) {
        const ScreenVerdict& a = verdicts[i];
        const ScreenVerdict& b = verdicts[closest];
        if ((a.sizesMatch && !b.sizesMatch) ||
            (a.sizesMatch == b.sizesMatch && a.differing < b.differing))
            closest = i;
    }
    return closest;
}

// --save and --diff for the last frame, judged against `reference`.
bool KeepLastFrame(const WaitOptions& options, const Frame& frame, const ScreenReference& reference,
                   const ScreenVerdict& verdict, const std::string& device, CommandReport& report,
                   CommandOutcome& outcome)
{
    // The time recorded is that of keeping the frame, not of its capture.
    const CaptureRecord record{std::chrono::system_clock::now(), device};
    if (!options.saveFile.empty()) {
        if (!WriteCommandPicture(options.saveFile, frame, {}, &record, report, outcome))
            return false;
        outcome.actual = options.saveFile;
    }
    if (!options.diffFile.empty()) {
        std::string error;
        const std::optional<OutputFormat> format =
            OutputFormatOf(options.diffFile, std::nullopt, error);
        // `error` is filled by whichever step failed, the format or the writing. The frame is
        // const here, so the diff is made by the overload that leaves it intact.
        if (!format ||
            !WriteViewedPicture(options.diffFile,
                                VerdictDiffPicture(reference, frame, options.limits, verdict),
                                *format, error)) {
            const std::string line = "ravik-display: " + error;
            report.Note(line);
            outcome.Fail(Failure::File, line);
            return false;
        }
        outcome.files.push_back(options.diffFile);
        outcome.diff = options.diffFile;
    }
    return true;
}

// Each round takes one snapshot and sorts it three ways: a failed transfer is remembered and tried
// again, any other failure ends the wait, and a whole frame is judged against the references. The
// time is checked only after a snapshot, so at least one is taken even with a timeout of 0, and
// one under way is not cut off by the deadline.
CommandOutcome Wait(const WaitOptions& options, const std::vector<ScreenReference>& references,
                    CommandLink& link, CommandReport& report)
{
    const Clock::time_point deadline = Clock::now() + options.timeout;
    int attempts = 0;
    std::optional<CommandOutcome> lastFailure;
    Frame frame;
    // The last whole frame is kept apart from `frame`, which a later failed transfer may leave
    // partly drawn. It always goes with lastVerdicts, so the diff and checksum at time-out
    // describe the frame that was judged.
    Frame lastFrame(0, 0);
    std::vector<ScreenVerdict> lastVerdicts;
    for (;;) {
        const Clock::time_point start = Clock::now();
        CommandOutcome capture = CaptureScreen(link, frame, report);
        attempts += capture.attempts;
        if (capture.failure == Failure::TransferFailed) {
            lastFailure = capture;
        } else if (capture.Failed()) {
            // The capture counts only itself; the outcome reports every snapshot of this wait.
            capture.attempts = attempts;
            return capture;
        } else {
            // Forgets an earlier failure, so the note about trying again follows only a round that
            // failed itself.
            lastFailure.reset();
            std::vector<ScreenVerdict> verdicts;
            for (const ScreenReference& reference : references) {
                // References are tried in the order given and the first that passes wins; those
                // after it are not judged.
                verdicts.push_back(JudgeScreen(reference, frame, options.limits));
                if (!verdicts.back().passes)
                    continue;
                CommandOutcome outcome;
                outcome.attempts = attempts;
                outcome.result = ResultKind::Matched;
                outcome.matched = reference.file;
                outcome.reference = reference.file;
                outcome.frameSha256 = FrameSha256(frame);
                outcome.differingPixels = verdicts.back().differing;
                outcome.resultLine = verdicts.back().line;
                // The match is announced only once the requested files are written; otherwise the
                // outcome goes back without the result line.
                if (KeepLastFrame(options, frame, reference, verdicts.back(), link.Device(), report,
                                  outcome))
                    SayResult(Fill(Text(texts::kWaitMatched), {reference.file}), report, outcome);
                return outcome;
            }
            // Copied rather than moved, so `frame` keeps its memory for the next capture.
            lastFrame = frame;
            lastVerdicts = std::move(verdicts);
        }
        // Counted from the start of the snapshot, so its own duration is part of the interval:
        // with 2 s and a capture of 1.5 s, the pause is 0.5 s. A snapshot that could not start
        // before the deadline is not waited for: with a timeout of 10 s and an interval of 4 s
        // they start at about 0, 4 and 8 s, and the wait ends after the third, as the next would
        // be due at 12 s.
        const Clock::time_point next = start + options.interval;
        if (Clock::now() >= deadline || next >= deadline)
            break;
        if (lastFailure)
            report.Note(Text(texts::kWaitTryingAgain));
        if (!SleepUnlessStopped(link.Stop().Token(), next))
            return StoppedOutcome(link.Stop().Signal(), texts::kWaitStopped, report);
    }
    if (lastVerdicts.empty()) {
        // Not one whole frame: the device's failure, not a screen that does not match.
        CommandOutcome failed = lastFailure.value_or(CommandOutcome{});
        const std::string line = Fill(Text(texts::kWaitNoFrame), {Seconds(options.timeout)});
        report.Note(line);
        // The last failure is returned with its own kind, only its count replaced by the total.
        failed.attempts = attempts;
        return failed;
    }
    // No reference passed, so each one was judged and a verdict's index is also its reference's
    // index.
    const std::size_t closest = Closest(lastVerdicts);
    const ScreenVerdict& verdict = lastVerdicts[closest];
    CommandOutcome outcome;
    outcome.attempts = attempts;
    outcome.result = ResultKind::Timeout;
    outcome.reference = references[closest].file;
    outcome.frameSha256 = FrameSha256(lastFrame);
    outcome.differingPixels = verdict.differing;
    if (verdict.box)
        outcome.box = BoxOf(*verdict.box);
    outcome.resultLine = verdict.line;
    if (KeepLastFrame(options, lastFrame, references[closest], verdict, link.Device(), report,
                      outcome))
        SayResult(Fill(Text(texts::kWaitTimedOut),
                       {Seconds(options.timeout), references[closest].file, verdict.line}),
                  report, outcome);
    return outcome;
}

}  // namespace

CommandOutcome RunWaitCommand(const WaitOptions& options, CommandReport& report,
                              const StopRequest& stop)
{
    const auto start = Clock::now();
    // Every reference is read before the first snapshot: a wrong one fails at once.
    std::vector<ScreenReference> references(options.references.size());
    for (std::size_t i = 0; i < references.size(); ++i) {
        std::string error;
        // The empty mask name means no mask, which wait has no option for. The error already
        // carries the program's prefix, so it is noted as it stands.
        if (!LoadScreenReference(options.references[i], "", references[i], error)) {
            report.Note(error);
            CommandOutcome outcome;
            outcome.Fail(Failure::File, error);
            return outcome;
        }
    }
    // Made after the references are read, so a bad file is reported without turning to the device.
    CommandLink link(options.device, report, stop);
    CommandOutcome outcome = Wait(options, references, link, report);
    outcome.device = link.Device();
    outcome.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return outcome;
}

}  // namespace ravik
