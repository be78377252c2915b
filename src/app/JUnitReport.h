// SPDX-License-Identifier: Apache-2.0
#pragma once
// Results as a JUnit XML test suite (--junit FILE), which CI systems show in their test reports:
// one test case per comparison, a failure with the comparison's line, and the pictures attached
// by path in system-out as "[[ATTACHMENT|path]]", the form GitLab and Jenkins pick up.

#include "CommandOutcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravik {

struct JUnitCase {
    std::string name;       // e.g. the reference's file name
    std::string className;  // e.g. "ravik-display.compare"
    double seconds = 0;
    enum class Outcome { Passed, Failed, Error } outcome = Outcome::Passed;
    std::string message;                   // the comparison's line, or why it could not be made
    std::vector<std::string> attachments;  // actual, reference and difference pictures
};

// The test cases of a command's outcome: one for each pair of a directory comparison, else one.
// Failed when the screen was not as expected (different, missing, timeout, not-found), an error
// when the check could not be made; attached are the actual, reference and difference pictures
// that exist.
std::vector<JUnitCase> JUnitCasesOf(std::string_view command, const CommandOutcome& outcome);

// The whole document, UTF-8.
std::string JUnitXml(const std::string& suiteName, const std::vector<JUnitCase>& cases);

// Writes the document under exactly `file`. On failure returns false with a line in `error`.
bool WriteJUnitFile(const std::string& file, const std::string& suiteName,
                    const std::vector<JUnitCase>& cases, std::string& error);

}  // namespace ravik
