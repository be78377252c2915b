// SPDX-License-Identifier: Apache-2.0
#include "LaunchChoice.h"

#include "CommandLine.h"
#include "OptionTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ravik {
namespace {

Launch LaunchOf(const std::vector<std::string>& args)
{
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    return ChooseLaunch(pointers);
}

struct LaunchCase {
    std::vector<std::string> args;
    Launch launch;
};

const std::vector<LaunchCase> kLaunchCases = {
    // The window's forms go straight to the whole program.
    {{}, Launch::WholeProgram},
    {{"--device", "sim"}, Launch::WholeProgram},
    {{"--device=rfc2217://host:7000", "--verbose"}, Launch::WholeProgram},
    {{"--from-menu", "--device", "usb:1"}, Launch::WholeProgram},
    // A device named like a command is still the window's value, as the parse reads it.
    {{"--device", "snapshot"}, Launch::WholeProgram},
    // The whole program reports a window form's mistakes as the command line would.
    {{"--verbose", "--verbose"}, Launch::WholeProgram},
    // A value missing, or anything but the window's options: the command line parses it.
    {{"--device"}, Launch::CommandLine},
    {{"--device="}, Launch::CommandLine},
    {{"--devic", "sim"}, Launch::CommandLine},
    {{"snapshot", "shot.png"}, Launch::CommandLine},
    {{"--device", "sim", "snapshot", "shot.bmp"}, Launch::CommandLine},
    {{"shot.png"}, Launch::CommandLine},
    {{"--"}, Launch::CommandLine},
    {{"--device", "sim", "--", "x"}, Launch::CommandLine},
    // --version answers wherever it stands, unless --help comes first or "--" ends the options.
    {{"--version"}, Launch::AnswerVersion},
    {{"compare", "a.png", "b.png", "--version"}, Launch::AnswerVersion},
    {{"--device", "--version"}, Launch::AnswerVersion},
    {{"--version", "--help"}, Launch::AnswerVersion},
    {{"--help", "--version"}, Launch::CommandLine},
    {{"-h"}, Launch::CommandLine},
    {{"snapshot", "--", "--version"}, Launch::CommandLine},
};

TEST(LaunchChoice, ChoosesTheProgramFromTheArgumentsAlone)
{
    for (const LaunchCase& c : kLaunchCases) {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += "[" + arg + "]";
        EXPECT_EQ(LaunchOf(c.args), c.launch) << joined;
    }
}

// A short cut never takes an invocation somewhere its parse would not: the window's forms parse
// as the window (or as a usage error, which the whole program reports the same way), and the
// version line is what the parse asks for.
TEST(LaunchChoice, AgreesWithTheCommandLinesParse)
{
    for (const LaunchCase& c : kLaunchCases) {
        std::string error;
        const std::optional<Invocation> parsed = ParseCommandLine(c.args, error);
        if (c.launch == Launch::WholeProgram && parsed) {
            EXPECT_EQ(parsed->command, Command::Window) << error;
        }
        if (c.launch == Launch::AnswerVersion) {
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->command, Command::Version);
        }
    }
}

// An option added to the window must reach the window at once too.
TEST(LaunchChoice, KnowsEveryOptionOfTheWindow)
{
    for (const OptionSpec& option : Options()) {
        const std::string name(option.name);
        if (name == "--help" || name == "--version")
            continue;
        std::vector<std::string> args{name};
        if (option.value == OptionValue::Required)
            args.push_back("value");
        const bool window = (option.forms & kWindowForm) != 0;
        EXPECT_EQ(LaunchOf(args), window ? Launch::WholeProgram : Launch::CommandLine) << name;
    }
}

}  // namespace
}  // namespace ravik
