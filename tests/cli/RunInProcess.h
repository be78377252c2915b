// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line run in this process on string streams: its exit status and both outputs.

#include "CommandLine.h"

#include <sstream>
#include <string>
#include <vector>

namespace ravik {

struct Ran {
    int status;
    std::string out;
    std::string err;
};

inline Ran RunArgs(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace ravik
