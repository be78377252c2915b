// SPDX-License-Identifier: Apache-2.0
#include "CommandOutcome.h"
#include "Translate.h"

#include "CommandReport.h"

namespace ravik {

// Gives each result kind its fixed word, and passes result lines to the report, turning a failed
// write into a failed outcome that the caller can return as it is.
std::string_view ResultKindName(ResultKind kind)
{
    switch (kind) {
    case ResultKind::Ok: return "ok";
    case ResultKind::Equal: return "equal";
    case ResultKind::Different: return "different";
    case ResultKind::Matched: return "matched";
    case ResultKind::Timeout: return "timeout";
    case ResultKind::Found: return "found";
    case ResultKind::NotFound: return "not-found";
    case ResultKind::Failed: return "failed";
    case ResultKind::Missing: return "missing";
    case ResultKind::New: return "new";
    }
    // Reached only by a value outside the enumerators: the switch names all ten and has no
    // default.
    return "failed";
}

bool SayResult(std::string_view line, CommandReport& report, CommandOutcome& outcome)
{
    std::string problem;
    if (report.Result(line, problem))
        return true;
    outcome.Fail(Failure::File,
                 problem.empty()
                     ? Tr("CommandOutcome", "ravik-display: cannot write the result to standard "
                                            "output; check what reads it")
                     : Fill(Tr("CommandOutcome", "ravik-display: cannot write the result to "
                                                 "standard output: %1; check what reads it"),
                            {problem}));
    // Fail() has just moved the line into outcome.reason; noted any earlier, this would be the
    // outcome's previous reason.
    report.Note(outcome.reason);
    return false;
}

}  // namespace ravik
