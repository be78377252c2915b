// SPDX-License-Identifier: Apache-2.0
#pragma once
// The wait command: snapshots taken until the screen matches one of several references, which
// it names; on time-out the closest reference's comparison line. A failed transfer is tried
// again while the time lasts, never taken for a screen that does not match.

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "PictureComparison.h"
#include "StopRequest.h"

#include <chrono>
#include <string>
#include <vector>

namespace ravik {

inline constexpr std::chrono::milliseconds kDefaultWaitTimeout{10'000};

struct WaitOptions {
    std::string device;  // as --device names it; the default backend when empty
    std::vector<std::string> references;
    std::chrono::milliseconds timeout = kDefaultWaitTimeout;  // --timeout
    // From the start of one snapshot to the next (--interval); 0: one after the other.
    std::chrono::milliseconds interval{0};
    std::string saveFile;     // --save: the last frame (the one that matched)
    std::string diffFile;     // --diff: that frame against the matched or the closest reference
    ComparisonLimits limits;  // --tolerance, --max-diff-pixels
};

// Matched (the result line "matched NAME"), Timeout, or failed: a reference that cannot be read
// (before any snapshot), a link that cannot be opened, a file not written, or only failed
// transfers until the time ran out, or stopped by `stop` (a transfer at once, a pause between
// snapshots too).
CommandOutcome RunWaitCommand(const WaitOptions& options, CommandReport& report,
                              const StopRequest& stop = StopRequest::Never());

}  // namespace ravik
