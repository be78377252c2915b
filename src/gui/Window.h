// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs the program's window on the device its program-wide Port was given; returns the exit
// code.
// Started from the desktop menu (`fromMenu`) it keeps its settings in the user's config
// folder, otherwise in the current directory.

#include <string>

namespace ravik {

// `device` is what the window names in its title.
int RunMainWindow(int& argc, char** argv, bool fromMenu, const std::string& device);

}  // namespace ravik
