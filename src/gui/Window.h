// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs the program's window on the device its program-wide Port was given; returns the exit
// code.
// Started from the desktop menu (`fromMenu`) it keeps its settings in the user's config
// folder, otherwise in the current directory.

#include "StopRequest.h"

#include <string>

namespace ravik {

// `device` is what the window names in its title. `stop` (Ctrl+C, SIGTERM, SIGHUP and SIGQUIT,
// from SignalStop) stops the port and closes the window; the exit code is then the command
// line's for that signal, and a line on standard error says so.
int RunMainWindow(int& argc, char** argv, bool fromMenu, const std::string& device,
                  const StopRequest& stop = StopRequest::Never());

}  // namespace ravik
