// SPDX-License-Identifier: Apache-2.0
// The whole program's entry point: the window, the capture service, or one of the command-line
// forms, which need no display and so make no QGuiApplication (the window makes its own
// QApplication). `ravik-display` becomes this program for the window at once, and the command
// line for what it is linked without.

#include "BackendChoice.h"
#include "CommandLine.h"
#include "Language.h"
#include "Main.h"
#include "QtTranslations.h"
#include "Serve.h"
#include "SignalStop.h"
#include "Window.h"

#include <QCoreApplication>

#include <unistd.h>

#include <csignal>
#include <iostream>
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
    if (invocation && invocation->command == ravik::Command::Window) {
        if (!ravik::DisplayNamed()) {
            std::cerr << ravik::NoDisplayLine() << '\n';
            return ravik::kExitNoDisplay;
        }
        // Ctrl+C, SIGTERM, SIGHUP and SIGQUIT close the window the way a user does; held before
        // the backend or Qt starts any thread, so each thread inherits the hold.
        const ravik::SignalStop signalStop;
        ravik::Port.UseBackend(ravik::ChooseBackend(ravik::DeviceOf(*invocation)));
        if (invocation->verbose)
            ravik::Port.SetStepSink([](std::string_view line) { std::cerr << line << std::endl; });
        return ravik::RunMainWindow(argc, argv, invocation->fromMenu,
                                    std::string(ravik::DeviceOf(*invocation)),
                                    signalStop.Request());
    }
    QCoreApplication application(argc, argv);
    ravik::InstallTranslators();
    // A closed pipe on standard output is a write error to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (invocation && invocation->command == ravik::Command::Serve) {
        // Ctrl+C and SIGTERM stop the service; held before it starts any thread.
        const ravik::SignalStop signalStop;
        return ravik::service::RunServe(invocation->serve, std::cout, std::cerr,
                                        signalStop.Request());
    }
    ravik::FdTextOut out(STDOUT_FILENO, ravik::FdTextOut::Holding::Held);
    ravik::FdTextOut err(STDERR_FILENO, ravik::FdTextOut::Holding::Unheld);
    return ravik::RunCommandLine(args, out, err, isatty(STDERR_FILENO) == 1,
                                 isatty(STDOUT_FILENO) == 1);
}
