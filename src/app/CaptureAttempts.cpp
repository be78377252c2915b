// SPDX-License-Identifier: Apache-2.0
#include "CaptureAttempts.h"
#include "Translate.h"

#include "PictureComparison.h"

#include <string>

namespace ravik {

CommandOutcome CaptureWithRetries(const FrameCapture& capture, int retries, Frame& frame,
                                  CommandReport& report)
{
    int attempts = 0;
    for (int attempt = 1;; ++attempt) {
        CommandOutcome outcome = capture(frame);
        // The outcome returned carries the running total in place of the last capture's own count.
        attempts += outcome.attempts;
        outcome.attempts = attempts;
        // With retries at 2, the failures of attempts 1 and 2 go round again and attempt 3 returns
        // whatever it got; with 0 the first outcome is final.
        if (outcome.failure != Failure::TransferFailed || attempt > retries)
            return outcome;
        report.Note(Fill(Tr("CaptureAttempts",
                            "ravik-display: trying again with a fresh link (attempt %1 of %2)"),
                         {std::to_string(attempt + 1), std::to_string(retries + 1)}));
    }
}

StableResult CaptureUntilStable(const FrameCapture& capture, int maxFrames, Frame& frame)
{
    StableResult result;
    // An empty placeholder: the test on result.frames below keeps it from being compared before a
    // real frame has replaced it.
    Frame previous(0, 0);
    int attempts = 0;
    while (result.frames < maxFrames) {
        result.outcome = capture(frame);
        attempts += result.outcome.attempts;
        result.outcome.attempts = attempts;
        if (result.outcome.Failed())
            return result;
        ++result.frames;
        if (result.frames > 1 && ComparePictures(previous, frame, nullptr, 0).Passes({})) {
            result.settled = true;
            return result;
        }
        // Copied only after the comparison, so each frame is held against the one before it and
        // `frame` stays the newest.
        previous = frame;
    }
    return result;
}

}  // namespace ravik
