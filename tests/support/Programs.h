// SPDX-License-Identifier: Apache-2.0
#pragma once
// The built programs under test. RAVIK_DISPLAY and RAVIK_DISPLAY_SIM in the environment
// override them (to test an installed program, say).

#include <string>

namespace ravik::test {

std::string DisplayProgram();   // ravik-display
std::string EmulatorProgram();  // ravik-display-sim

}  // namespace ravik::test
