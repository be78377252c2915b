// SPDX-License-Identifier: Apache-2.0
// What the dynamic loader maps for each executable before its first line runs: the start-up a
// command pays. The loader lists it itself (LD_TRACE_LOADED_OBJECTS), without running them.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ravik {
namespace {

std::vector<std::string> LoadedLibraries(const std::string& program)
{
    test::ProcessOptions options;
    options.environment["LD_TRACE_LOADED_OBJECTS"] = "1";
    const test::ProcessResult ran = test::RunProcess({program}, options);
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    std::vector<std::string> names;
    std::istringstream lines(ran.out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos)
            names.push_back(line.substr(start, line.find(' ', start) - start));
    }
    return names;
}

bool Loads(const std::vector<std::string>& libraries, const std::string& prefix)
{
    for (const std::string& library : libraries)
        if (library.starts_with(prefix))
            return true;
    return false;
}

TEST(ProgramLibraries, EachProgramLoadsOnlyWhatItsInvocationsUse)
{
    struct {
        const char* program;
        std::vector<std::string> loads;
        std::vector<std::string> never;
    } cases[] = {
        // The launcher: the C library alone.
        {RAVIK_LAUNCHER_EXE, {"libc.so"}, {"libQt6", "libgensio", "libftdi", "libpng"}},
        // The command line: no Qt at all (nor what Qt Core brings: ICU, GLib), no network link,
        // no service.
        {RAVIK_COMMAND_LINE_EXE,
         {"libftdi1", "libpng"},
         {"libQt6", "libicu", "libglib", "libgensio", "libssl", "libcrypto", "libturbojpeg",
          "libEGL", "libfontconfig"}},
        {RAVIK_WHOLE_PROGRAM_EXE, {"libQt6Widgets", "libgensio", "libturbojpeg"}, {}},
    };
    if (RAVIK_CLI_CXX_RUNTIME_INSIDE) {
        // Its C++ runtime is linked in, not loaded.
        cases[1].never.push_back("libstdc++");
        cases[1].never.push_back("libgcc_s");
    }
    for (const auto& c : cases) {
        const std::vector<std::string> libraries = LoadedLibraries(c.program);
        for (const std::string& wanted : c.loads)
            EXPECT_TRUE(Loads(libraries, wanted)) << c.program << " without " << wanted;
        for (const std::string& unwanted : c.never)
            EXPECT_FALSE(Loads(libraries, unwanted)) << c.program << " loads " << unwanted;
    }
}

}  // namespace
}  // namespace ravik
