#pragma once
// Runs the program's window on the link backend already installed; returns the exit code.

namespace ravik {

int RunMainWindow(int& argc, char** argv);

}  // namespace ravik
