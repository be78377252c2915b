// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emulator's command line.

#include "SimDisplay.h"

#include <optional>
#include <string>
#include <vector>

namespace ravik::sim {

struct EmulatorOptions {
    std::string screenFile;  // a bitmap the screen shows; the test pattern when empty
    std::string logoOutFile;
    std::string logFile;
    std::string linkPath;  // a symbolic link to the pseudo-terminal, for as long as it serves
    bool paced = false;
    int pauseMs = 500;       // how long the device stalls at a pause mark
    int exitAfter = 0;       // 0: serve until killed
    int changingFrames = 0;  // the screen changes after each of the first N frames sent
    int faultyLinks = 0;     // the faults hold for the first N links only; 0: for all
    FaultPlan faults;
    bool help = false;
    bool version = false;
};

// On a usage error returns nothing and puts the reason into `error`.
std::optional<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& args,
                                                    std::string& error);

// Whether the files the emulator writes (--log, --logo-out) can be written, checked at start
// without creating or changing them; when not, the reason goes into `error`.
bool CheckOutputFiles(const EmulatorOptions& options, std::string& error);

std::string EmulatorUsage();

}  // namespace ravik::sim
