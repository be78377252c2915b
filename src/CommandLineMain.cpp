// SPDX-License-Identifier: Apache-2.0
// The entry point of `ravik-display`: the command line itself, linked without the window
// toolkit and without the network backend's libraries, so a command starts in a few
// milliseconds. The window and rfc2217:// devices are the whole program's (ProgramMain.cpp,
// built from the same libraries): for them this process becomes that one, same arguments,
// before it has done anything else.

#include "BackendChoice.h"
#include "CommandLine.h"
#include "Language.h"
#include "Translate.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kWholeProgram[] = "ravik-display-full";

// Next to this executable in a build tree; in its libexec folder once installed.
fs::path WholeProgramPath()
{
    std::error_code error;
    const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    const fs::path installed = folder / RAVIK_WHOLE_PROGRAM_FOLDER / kWholeProgram;
    const fs::path beside = folder / kWholeProgram;
    return access(beside.c_str(), X_OK) == 0 ? beside : installed;
}

bool NeedsTheWholeProgram(const ravik::Invocation& invocation)
{
    return invocation.command == ravik::Command::Window ||
           ravik::DeviceOf(invocation).starts_with(ravik::kRfc2217Prefix);
}

}  // namespace

int main(int argc, char** argv)
{
    // Every text, the command line's first, in the language the locale asks for.
    ravik::UseUserLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ravik::Invocation> invocation = ravik::ParseCommandLine(args, error);
    if (invocation && NeedsTheWholeProgram(*invocation)) {
        const fs::path program = WholeProgramPath();
        execv(program.c_str(), argv);
        const std::string reason = std::strerror(errno);
        std::cerr << "ravik-display: " << program.string() << ": " << reason << "; "
                  << ravik::Tr("ProgramMain", "install ravik-display again") << '\n';
        return 1;
    }
    QCoreApplication application(argc, argv);
    ravik::InstallTranslators();
    // A closed pipe on standard output is a write error to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    return ravik::RunCommandLine(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                 isatty(STDOUT_FILENO) == 1);
}
