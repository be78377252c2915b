#pragma once
// Captures people can rely on: a failed transfer tried again over a fresh link (--retries), and
// a screen captured until two frames in a row are the same (--stable).

#include "MemorySurface.h"

#include <functional>
#include <iosfwd>

namespace ravik {

inline constexpr int kDefaultStableFrames = 5;
inline constexpr int kMaxRetries = 100;

// One capture over a fresh link into `frame`; says what went wrong on its own and returns the
// command line's exit code (0 when the whole frame arrived).
using FrameCapture = std::function<int(MemorySurface& frame)>;

// `capture`, and when its transfer fails (exit 2) again up to `retries` times, saying before
// each new attempt that it comes. A link that cannot be opened is not retried.
int CaptureWithRetries(const FrameCapture& capture, int retries, MemorySurface& frame,
                       std::ostream& err);

struct StableResult {
    int exitCode = 0;      // of the capture that failed; 0 when every capture succeeded
    bool settled = false;  // two frames in a row were the same
    int frames = 0;        // frames captured
};

// Captures until two frames in a row are the same, at most `maxFrames` (2 or more); `frame`
// ends as the last one captured.
StableResult CaptureUntilStable(const FrameCapture& capture, int maxFrames, MemorySurface& frame);

}  // namespace ravik
