// SPDX-License-Identifier: Apache-2.0
#pragma once
// The first choice `ravik-display` makes, from its arguments alone and before any library is
// loaded: the window (which only the whole program has), the version line (which needs
// nothing), or everything else, which the command line parses and runs (and hands on to the
// whole program itself where it needs it). Only forms it recognises for sure take a short cut:
// anything it is unsure of goes to the command line, which parses it fully.

#include <span>
#include <string_view>

namespace ravik {

// The one version line, as `--version` prints it.
inline constexpr char kVersionLine[] = "ravik-display " RAVIK_VERSION "\n";

enum class Launch {
    AnswerVersion,  // print kVersionLine
    WholeProgram,   // the window: exec the whole program
    CommandLine,    // exec the command line
};

// `args` are the arguments after the program's name.
Launch ChooseLaunch(std::span<const char* const> args);

// The programs the launcher starts, and where they are found seen from its own folder: beside
// it in a build tree, in `folder` (relative to its own) once installed.
inline constexpr char kCommandLineProgram[] = "ravik-display-cli";
inline constexpr char kWholeProgram[] = "ravik-display-full";

// Replaces this process with `program` (same arguments, same environment), looked for beside
// this executable first and then in `installedFolder`, a path relative to this executable's
// folder (empty: beside it only). Returns only on failure, with errno set and the path last
// tried in `tried` (NUL-terminated, cut to its size).
void ExecProgram(const char* program, const char* installedFolder, char** argv,
                 std::span<char> tried);

}  // namespace ravik
