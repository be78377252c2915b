// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a running command says what happens, as it happens: lines for the person watching
// (the device's message lines, "Error 1!", reasons, notices), result lines (a comparison's
// verdict, the name of each capture written), a picture's bytes for standard output, the
// progress of a transfer and the link's steps. The command line prints them; the window, the
// service and tests gather them. The outcome a command returns holds the same facts for
// machines.

#include "Surfaces.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ravik {

class CommandReport {
public:
    virtual ~CommandReport() = default;

    // A line for the person watching.
    virtual void Note(std::string_view line) = 0;
    // A result line. False, with the reason in `problem`, when it could not be written.
    virtual bool Result(std::string_view line, std::string& problem) = 0;
    // A picture written to "-". False, with the reason in `problem`, when it could not be
    // written.
    virtual bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& problem) = 0;

    // The progress of the transfer under way; null when nobody watches it.
    virtual ProgressIndicator* Progress() { return nullptr; }
    // The transfer ended, whichever way.
    virtual void ProgressEnded() {}

    // Whether each step of the link is wanted (--verbose), and one step.
    virtual bool WantsLinkSteps() const { return false; }
    virtual void LinkStep(std::string_view /*line*/) {}
};

}  // namespace ravik
