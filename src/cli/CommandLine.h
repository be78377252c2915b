// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's command line: the window form and the forms that work without a display
// (snapshot, logo, compare, devices, help, version). It needs no Qt: no window, no display,
// and Qt Gui's picture code only through ToolkitPictures.h.

#include "CompareCommand.h"
#include "DirectoryCompare.h"
#include "ExitStatus.h"
#include "FindCommand.h"
#include "LogoCommand.h"
#include "OptionTable.h"
#include "ServeOptions.h"
#include "SnapshotCommand.h"
#include "TextOut.h"
#include "WaitCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravik {

struct Invocation {
    Command command = Command::Window;
    // With Help: the command whose own options are asked for; the whole text for the window.
    Command helpFor = Command::Window;
    std::string device;     // the --device argument; the default backend when empty
    bool verbose = false;   // --verbose: each step of the link on stderr
    bool fromMenu = false;  // the window's --from-menu: Settings.txt in the user's config folder
    SnapshotOptions snapshot;
    LogoOptions logo;
    CompareOptions compare;    // compare REFERENCE ACTUAL
    bool directories = false;  // compare REFDIR ACTDIR
    DirectoryCompareOptions directoryCompare;
    WaitOptions wait;
    FindOptions find;
    bool json = false;            // --json: the result as one JSON object on standard output
    std::string junitFile;        // --junit FILE
    service::ServeOptions serve;  // serve --listen, --token-file, --allow-logo
};

// Parses the arguments that follow the program's name. On a usage error returns nothing and
// puts a one-line hint into `error`.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error);

// The text of --help; with a command, that command's own usage and options.
std::string UsageText(Command command = Command::Window);

// The --device argument, or the default backend's name when none was given.
std::string_view DeviceOf(const Invocation& invocation);

// Whether the window has somewhere to appear: an X or Wayland display, or a Qt platform, is
// named in the environment. Without one Qt would abort, so the window is not tried.
bool DisplayNamed();
// The line for the window form when no display is named.
std::string NoDisplayLine();

// Runs every form but the window and serve: parses `args`, runs the command and returns the
// exit code. Failure lines go to `err`; result lines and a snapshot to "-" go to `out`. With
// `progressBar` a text progress bar is drawn on `err` during transfers. Never touches the
// window's settings file. The window form and serve are usage errors here: the whole program's
// entry point runs them itself. A picture for standard output is refused when `outIsTerminal`.
int RunCommandLine(const std::vector<std::string>& args, TextOut& out, TextOut& err,
                   bool progressBar = false, bool outIsTerminal = false);

}  // namespace ravik
