// SPDX-License-Identifier: Apache-2.0
// The entry point of `ravik-display`: it needs nothing but the C library, answers --version,
// and becomes (exec) the program that runs the invocation: the whole program for the window,
// so the window comes up as fast as when the whole program is started itself, and the command
// line for everything else, which loads no window toolkit. Either one can stand in for the
// other when it is missing: the whole program runs every command too, and the command line
// hands the window on and says in the user's language what is wrong.

#include "LaunchChoice.h"
#include "Translate.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string_view>

namespace {

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    using ravik::Launch;
    const Launch launch = ravik::ChooseLaunch({argv + 1, argv + argc});
    if (launch == Launch::AnswerVersion) {
        // A reader that has gone is the command line's to report, in the user's language.
        std::signal(SIGPIPE, SIG_IGN);
        if (WriteAll(STDOUT_FILENO, ravik::kVersionLine))
            return 0;
    }
    const bool window = launch == Launch::WholeProgram;
    const char* first = window ? ravik::kWholeProgram : ravik::kCommandLineProgram;
    const char* second = window ? ravik::kCommandLineProgram : ravik::kWholeProgram;
    char tried[PATH_MAX];
    ravik::ExecProgram(first, RAVIK_PROGRAMS_FOLDER, argv, tried);
    ravik::ExecProgram(second, RAVIK_PROGRAMS_FOLDER, argv, tried);
    // Neither is there: the installation is broken, and nothing that could translate is left.
    const int error = errno;
    const ravik::TrText hint = ravik::TrNoop("ProgramMain", "install ravik-display again");
    WriteAll(STDERR_FILENO, "ravik-display: ");
    WriteAll(STDERR_FILENO, tried);
    WriteAll(STDERR_FILENO, ": ");
    WriteAll(STDERR_FILENO, std::strerror(error));
    WriteAll(STDERR_FILENO, "; ");
    WriteAll(STDERR_FILENO, hint.source);
    WriteAll(STDERR_FILENO, "\n");
    return 1;
}
