// SPDX-License-Identifier: Apache-2.0
#pragma once
// compare REFDIR ACTDIR: every reference against the actual picture of the same relative path,
// in parallel; differing, missing and new files reported, a static HTML report on request, and
// with --update the actual pictures taken as the new references, each with its old and new
// frame SHA-256.

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "PictureComparison.h"

#include <string>

namespace ravik {

struct DirectoryCompareOptions {
    std::string referenceDir;
    std::string actualDir;
    ComparisonLimits limits;
    std::string reportDir;  // --report DIR; none when empty
    bool update = false;    // --update
    int jobs = 0;           // --jobs N; 0: the cores this process may use
};

// Whether `path` names a directory (so compare takes two directories).
bool IsDirectoryPath(const std::string& path);

// Equal when every pair is, Different when one differs or a reference has no actual picture;
// each pair in the outcome's pairs, in the order of their names. A pair that cannot be compared
// is reported and fails the command (Failure::File), as does a report or a reference that
// cannot be written.
CommandOutcome RunDirectoryCompare(const DirectoryCompareOptions& options, CommandReport& report);

}  // namespace ravik
