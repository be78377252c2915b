// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line run in this process on strings: its exit status and both outputs.

#include "CommandLine.h"
#include "TextOut.h"

#include <string>
#include <vector>

namespace ravik {

// What the command line writes, kept in a string.
class StringTextOut final : public TextOut {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    void Flush() override {}
    bool Failed() const override { return false; }
    int FailureReason() const override { return 0; }

    std::string text;
};

struct Ran {
    int status;
    std::string out;
    std::string err;
};

inline Ran RunArgs(const std::vector<std::string>& args)
{
    StringTextOut out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.text, err.text};
}

}  // namespace ravik
