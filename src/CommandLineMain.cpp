// SPDX-License-Identifier: Apache-2.0
// The entry point of the command line, which `ravik-display` becomes for every command: linked
// without the window toolkit, the network backend's libraries and the service's, so a command
// starts in a few milliseconds. What needs any of them is the whole program's (ProgramMain.cpp,
// built from the same libraries, installed beside this one): for it this process becomes that
// one, same arguments, before it has done anything else.

#include "CommandLine.h"
#include "Language.h"
#include "LaunchChoice.h"
#include "SystemLocale.h"
#include "TextOut.h"
#include "Translate.h"
#include "WholeProgramChoice.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Every text, the command line's first, in the language the locale asks for.
    ravik::UseUserLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ravik::Invocation> invocation = ravik::ParseCommandLine(args, error);
    ravik::FdTextOut out(STDOUT_FILENO, ravik::FdTextOut::Holding::Held);
    ravik::FdTextOut err(STDERR_FILENO, ravik::FdTextOut::Holding::Unheld);
    if (invocation && ravik::NeedsTheWholeProgram(*invocation)) {
        char tried[PATH_MAX];
        ravik::ExecProgram(ravik::kWholeProgram, nullptr, argv, tried);
        const std::string reason = std::strerror(errno);
        err.WriteLine("ravik-display: " + std::string(tried) + ": " + reason + "; " +
                      ravik::Tr("ProgramMain", "install ravik-display again"));
        return 1;
    }
    // The system's reasons and the numbers of the lines in the user's locale, as the whole
    // program (its application object) has them.
    ravik::UseEnvironmentLocale();
    // A closed pipe on standard output is a write error to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    return ravik::RunCommandLine(args, out, err, isatty(STDERR_FILENO) == 1,
                                 isatty(STDOUT_FILENO) == 1);
}
