#pragma once
// Programs under test as real child processes: started with optional limits (a file-size
// limit, an unprivileged user), killed at any moment, waited for with a deadline.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ravik::reliability {

struct ChildSetup {
    std::optional<long> fileSizeLimit;  // RLIMIT_FSIZE in bytes; writes past it fail (EFBIG)
    bool unprivileged = false;          // run as nobody when we are root
    bool captureStdout = false;         // else stdout goes to /dev/null
    bool captureStderr = true;          // else stderr goes to ours
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ChildSetup& setup = {});
    ~ChildProcess();  // kills and reaps a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // The next line of stdout (captureStdout), or nothing at its end or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    void Kill(int signal = 9);
    // The exit code, 128 + signal when a signal ended it, or nothing after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Everything it wrote on stderr so far (captureStderr); complete once it has ended.
    const std::string& Stderr();

private:
    void DrainStderr(bool block);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string errText_;
    std::optional<int> status_;
};

struct RunResult {
    int exitCode = -1;  // 128 + signal when killed, -1 when it overran the time-out
    std::string err;
};

RunResult RunToEnd(const std::vector<std::string>& argv, const ChildSetup& setup = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace ravik::reliability
