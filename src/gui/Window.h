#pragma once
// Runs the program's window on the link backend already installed; returns the exit code.
// Started from the desktop menu (`fromMenu`) it keeps its settings in the user's config
// folder, otherwise in the current directory.

#include <string>

namespace ravik {

// `device` is what the window names in its title.
int RunMainWindow(int& argc, char** argv, bool fromMenu, const std::string& device);

}  // namespace ravik
