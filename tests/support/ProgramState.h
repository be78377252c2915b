// SPDX-License-Identifier: Apache-2.0
#pragma once
// For tests that run the window (header only; they link `gui`): the program-wide objects put
// back to how a run starts.

#include "Main.h"
#include "Settings.h"

namespace ravik::test {

inline void ResetProgramState()
{
    Port.Close();
    Settings = ProgramSettings{};
    SettingsPath.clear();
    SettingsFolder.clear();
    Busy = false;
}

}  // namespace ravik::test
