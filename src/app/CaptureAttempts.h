// SPDX-License-Identifier: Apache-2.0
#pragma once
// Captures people can rely on: a failed transfer tried again over a fresh link (--retries), and
// a screen captured until two frames in a row are the same (--stable).

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "Frame.h"

#include <functional>

namespace ravik {

inline constexpr int kDefaultStableFrames = 5;
inline constexpr int kMaxStableFrames = 1000;
inline constexpr int kMaxRetries = 100;

// One capture over a fresh link into `frame`; says what went wrong on its own. Not failed when
// the whole frame arrived.
using FrameCapture = std::function<CommandOutcome(Frame& frame)>;

// `capture`, and when its transfer fails again up to `retries` times, saying before each new
// attempt that it comes. A link that cannot be opened is not retried. The outcome counts the
// attempts.
CommandOutcome CaptureWithRetries(const FrameCapture& capture, int retries, Frame& frame,
                                  CommandReport& report);

struct StableResult {
    CommandOutcome outcome;  // of the capture that failed, else of the last one
    bool settled = false;    // two frames in a row were the same
    int frames = 0;          // frames captured
};

// Captures until two frames in a row are the same, at most `maxFrames` (2 or more); `frame`
// ends as the last one captured. The outcome counts every capture's attempts.
StableResult CaptureUntilStable(const FrameCapture& capture, int maxFrames, Frame& frame);

}  // namespace ravik
