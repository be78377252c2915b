// SPDX-License-Identifier: Apache-2.0
#include "Programs.h"

#include <cstdlib>

namespace ravik::test {
namespace {

// Looks up the path of each program under test on every call: the environment variable when it
// holds text, otherwise the path compiled in by macro.
std::string FromEnvironment(const char* name, const char* builtIn)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value && *value ? value : builtIn;
}

}  // namespace

std::string DisplayProgram()
{
    return FromEnvironment("RAVIK_DISPLAY", RAVIK_DISPLAY_EXE);
}

std::string EmulatorProgram()
{
    return FromEnvironment("RAVIK_DISPLAY_SIM", RAVIK_DISPLAY_SIM_EXE);
}

}  // namespace ravik::test
