// SPDX-License-Identifier: Apache-2.0
#pragma once
// Programs under test as real child processes: started with their output captured or not, in a
// working directory, with added environment, a file-size limit or as an unprivileged user;
// read line by line, killed at any moment, waited for with a deadline.
//
// Exit codes are what a shell reports: the program's own status, or 128 + the signal's number
// when a signal ended it (137 after SIGKILL).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravik::test {

struct ProcessOptions {
    std::filesystem::path workingDirectory{};  // empty: ours
    // Added to ours; an empty value unsets. The locale is LANG=C.UTF-8 unless this sets it.
    std::map<std::string, std::string> environment{};
    std::optional<long> fileSizeLimit{};  // RLIMIT_FSIZE in bytes; writes past it fail (EFBIG)
    bool unprivileged = false;            // run as nobody when we are root
    bool captureStdout = false;           // ChildProcess: else stdout goes to /dev/null
    bool captureStderr = true;            // ChildProcess: else stderr goes to ours
    bool stderrIsTerminal = false;        // stderr is a pseudo-terminal, not a pipe
    bool stderrToStdout = false;          // ChildProcess: stderr goes where stdout goes
    std::chrono::milliseconds timeout{60'000};  // RunProcess: killed after this long
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    ~ChildProcess();  // stops a child still running (see Stop)
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // The bytes it has read and written so far through read()/write() and their kin, on any
    // descriptor, as the kernel counts them (0 once it has ended).
    std::int64_t BytesRead() const;
    std::int64_t BytesWritten() const;
    // The next line of stdout (captureStdout), or nothing at its end or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Sends it `signal`; false when it has ended already.
    bool Kill(int signal = 9);
    // The exit code once it has ended, or nothing after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // SIGTERM, waits up to `timeout`, then SIGKILL. Returns the exit code.
    int Stop(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Everything it wrote on stderr so far (captureStderr); complete once it has ended.
    const std::string& Stderr();

    // Reads stdout and stderr to their ends; kills the child when `deadline` passes first.
    // Returns false when it had to kill it.
    bool DrainUntil(std::chrono::steady_clock::time_point deadline);
    std::string& Stdout() { return outBuffer_; }

private:
    bool ReadSome(int& fd, std::string& sink);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string errText_;
    std::optional<int> status_;
};

struct ProcessResult {
    int exitCode = -1;      // -1 when it did not start
    bool timedOut = false;  // it overran the time-out and was killed (exit code 137)
    std::string out;
    std::string err;
    std::chrono::duration<double> elapsed{};
};

// Runs a program to its end with stdout and stderr captured.
ProcessResult RunProcess(const std::vector<std::string>& argv, ProcessOptions options = {});

// Where a program is found on PATH, if it is.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

}  // namespace ravik::test
