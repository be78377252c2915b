// The program's entry point: the window, or one of the command-line forms, which need no
// display. Only Qt Core is linked in; the window and the picture work that needs Qt Gui come
// from a module loaded when a command needs them (GuiModule.h).

#include "CommandLine.h"

#include <QCoreApplication>

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ravik::Invocation> invocation = ravik::ParseCommandLine(args, error);
    if (invocation && invocation->command == ravik::Command::Window)
        return ravik::RunWindow(*invocation, argc, argv, std::cerr);
    QCoreApplication application(argc, argv);
    return ravik::RunCommandLine(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
