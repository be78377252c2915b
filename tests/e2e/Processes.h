#pragma once
// Real processes for the end-to-end tests: run one to its end with its output captured, or
// keep one running in the background.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravik::e2e {

struct ProcessOptions {
    std::filesystem::path workingDirectory;          // empty: ours
    std::map<std::string, std::string> environment;  // added to ours; an empty value unsets
    std::chrono::milliseconds timeout{60'000};
    bool stderrIsTerminal = false;  // RunProcess: stderr goes to a pseudo-terminal, not a pipe
};

struct ProcessResult {
    int exitCode = -1;   // -1 when it was killed (time-out or signal)
    std::string out;
    std::string err;
    std::chrono::duration<double> elapsed{};
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A process that runs until Stop() or destruction (SIGTERM, then SIGKILL). Its stdout is a
// pipe the test reads lines from; its stderr goes to the test's stderr.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The next line of its stdout, or nothing at end of file or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Its exit code if it has ended within `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, waits up to `timeout`, then SIGKILL. Returns the exit code (-1 when killed).
    int Stop(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Sends `signal` to it (by its process id), as a crash or an operator would.
    void Signal(int signal);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
    std::optional<int> exitCode_;
};

// Where a program is found on PATH, if it is.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

// A fresh directory that is removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace ravik::e2e
