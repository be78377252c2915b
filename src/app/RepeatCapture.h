// SPDX-License-Identifier: Apache-2.0
#pragma once
// Repeated snapshots from the command line: N captures (or until Ctrl+C) at a fixed interval,
// each into a name made from a template with {n} (the capture's number) and {ts} (its time).

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "StopRequest.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravik {

struct RepeatOptions {
    int count = 1;  // captures to take; 0 takes them until interrupted
    // From the start of one capture to the start of the next; a capture that takes longer is
    // followed at once.
    std::chrono::milliseconds interval{1000};
};

inline constexpr std::string_view kNumberField = "{n}";
inline constexpr std::string_view kTimeStampField = "{ts}";

// A count for --repeat: a whole number from 0 up.
std::optional<int> ParseRepeatCount(std::string_view text);
// Seconds for --interval: a number from 0 up, fractions allowed ("0.5").
std::optional<std::chrono::milliseconds> ParseIntervalSeconds(std::string_view text);

// True when `fileTemplate` gives every capture of a run its own name ({n} or {ts}).
bool NamesEachCapture(std::string_view fileTemplate);

// `fileTemplate` with every {n} replaced by `number`, zero-padded to the width of `count`
// (not padded when count is 0), and every {ts} by `timeStamp`.
std::string ExpandCaptureName(std::string_view fileTemplate, int number, int count,
                              std::string_view timeStamp);

// One capture into the file named, and what it came to.
using CaptureFunction = std::function<CommandOutcome(const std::string& file)>;

// Takes the captures. A failed capture is left to `capture` to report and the run goes on,
// except when the link could not be opened or a file could not be written, which ends it.
// `stop` ends the run between captures (a capture under way is finished first, so its link is
// closed, and its file written). A template with
// {ts} but no {n} never replaces a file: a name already taken gets -2, -3, ... added, and
// when no such name can be made (too long, a folder that takes no new file) the run ends
// there with a File failure, noted on `report`.
// The outcome is that of the first capture that failed (ok when none did), with the files and
// attempts of all of them.
CommandOutcome RunRepeatedCaptures(const std::string& fileTemplate, const RepeatOptions& options,
                                   const CaptureFunction& capture, CommandReport& report,
                                   const StopRequest& stop = StopRequest::Never());

}  // namespace ravik
