// SPDX-License-Identifier: Apache-2.0
#pragma once
// Golden-image checks: a picture compared with a reference picture as the device sees them,
// with one line of result; `compare` and `snapshot --expect` share it.

#include "CaptureRecord.h"
#include "CommandOutcome.h"
#include "CommandReport.h"
#include "Frame.h"
#include "PictureComparison.h"

#include <string>

namespace ravik {

struct CompareRequest {
    std::string reference{};
    std::string mask{};  // none when empty
    std::string diff{};  // none when empty
    ComparisonLimits limits{};
    bool update = false;  // write the reference when it is missing or differs
    // The outcome carries the compared frame's SHA-256 (the machine-readable result shows it);
    // a plain comparison has no use for it.
    bool frameSha256 = true;
};

struct CompareOptions {
    CompareRequest request{};
    std::string actual{};
};

// Loads a picture file for comparing: any file the window loads, .rgb555 frames included. On
// failure returns false with the reason in `error`.
bool LoadComparedPicture(const std::string& file, Frame& picture, std::string& error);

// Why the files of a comparison cannot be used together, or nothing when they can: a file that
// is written (`picture` when `pictureWritten`, as a snapshot is, --diff, the reference with
// --update) being one that is read or written besides (so a check would replace what it
// checks against, and pass by itself), or a reference --update would write in a form that
// loses colours. A usage error: nothing has been read or written yet.
std::string ComparedFilesProblem(const CompareRequest& request, const std::string& picture,
                                 bool pictureWritten);

// The outcome of a usage error: `line` noted, nothing done.
CommandOutcome UsageFailure(std::string line, CommandReport& report);

// compare REFERENCE ACTUAL: equal within the limits, different, or failed (Failure::File) when a
// picture cannot be read or written. The result line is a result of `report`.
CommandOutcome RunCompareCommand(const CompareOptions& options, CommandReport& report);

// Where the comparison's result line goes: a result line, or a note (when the picture itself
// went to standard output).
enum class ResultLineAs { Result, Note };

// The same for a picture in memory; `record`, when given, goes into a reference written as PNG.
CommandOutcome CompareWithReference(const CompareRequest& request, const Frame& actual,
                                    const CaptureRecord* record, CommandReport& report,
                                    ResultLineAs resultLine = ResultLineAs::Result);

}  // namespace ravik
