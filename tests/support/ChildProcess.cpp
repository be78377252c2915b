// SPDX-License-Identifier: Apache-2.0
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

// Runs programs for the tests and collects their output and exit code under time limits. The
// constructor prepares arguments, environment and pipes, then forks; the child rewires itself in
// BecomeChild, and the parent keeps non-blocking read ends. ReadLine, Wait, Stderr and DrainUntil
// all take data through ReadSome into two shared buffers, and ReadSome closes a descriptor at its
// end. Once Wait has stored the status, the process id is no longer used. RunProcess puts these
// steps together for a program that simply runs to its end.
extern char** environ;

namespace ravik::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
// The child can report trouble before exec only through its exit code, so a program that itself
// returns 126 or 127 looks the same.
constexpr int kCannotDropPrivileges = 126;
constexpr int kCannotRun = 127;

// Never negative, because poll takes a negative time-out as waiting for ever.
int Remaining(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Death by a signal becomes 128 plus its number, as shells report it: SIGKILL (9) gives 137.
int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Splits at the first '=', so a value may contain more of them.
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // The programs speak the source's texts unless a test asks for a language: whatever locale
    // the machine running the tests has.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        all.erase(name);
    all["LANG"] = "C.UTF-8";
    for (const auto& [name, value] : extra) {
        // An empty value removes the variable instead of setting it to nothing.
        if (value.empty())
            all.erase(name);
        else
            all[name] = value;
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : all)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// exec. The null at the end is what execve stops at.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The two ends of a pipe, or of a pseudo-terminal whose master reads like a pipe's read end:
// end of file (EIO) once the child has closed the slave.
struct Channel {
    int read = -1;
    int write = -1;
};

// Close-on-exec keeps these descriptors out of the programs started; the copies dup2 makes lose
// the flag. A write end left open in some other child would hold back end of file.
Channel PipeChannel()
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    return {fds[0], fds[1]};
}

// O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
Channel TerminalChannel()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return {};
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        return {};
    }
    return {master, open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)};
}

// Between fork and exec only async-signal-safe calls: the test process may have threads.
[[noreturn]] void BecomeChild(const char* program, char* const* argv, char* const* envp,
                              const ProcessOptions& options, int outWrite, int errWrite)
{
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(outWrite >= 0 ? outWrite : devNull, STDOUT_FILENO);
    // Comes after stdout has its final target, so that stderr follows it there.
    if (options.stderrToStdout)
        dup2(STDOUT_FILENO, STDERR_FILENO);
    else if (errWrite >= 0)
        dup2(errWrite, STDERR_FILENO);
    // A blocked signal stays blocked across exec, and then the SIGTERM sent by Stop would not get
    // through.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Done before execve, so a relative program path is looked up from the new directory.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
        _exit(kCannotRun);
    if (options.fileSizeLimit) {
        const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                           static_cast<rlim_t>(*options.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    }
    if (options.unprivileged && geteuid() == 0) {
        // User last: after setuid the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(kCannotDropPrivileges);
    }
    execve(program, argv, envp);
    // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
    // from the test process.
    _exit(kCannotRun);
}

void CloseIfOpen(int fd)
{
    if (fd >= 0)
        close(fd);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    if (argv.empty())
        return;
    std::filesystem::path program = argv.front();
    // A name without a slash is searched for here, because execve does not look through PATH.
    if (argv.front().find('/') == std::string::npos) {
        const std::optional<std::filesystem::path> found = FindProgram(argv.front());
        if (!found)
            return;
        program = *found;
    }
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(options.environment);
    const std::vector<char*> argp = Pointers(args);
    const std::vector<char*> envp = Pointers(env);

    const Channel out = options.captureStdout ? PipeChannel() : Channel{};
    const Channel err = !options.captureStderr || options.stderrToStdout ? Channel{}
                        : options.stderrIsTerminal                       ? TerminalChannel()
                                                                         : PipeChannel();
    pid_ = fork();
    if (pid_ == 0)
        BecomeChild(program.c_str(), argp.data(), envp.data(), options, out.write, err.write);
    // The parent must give up its write ends, or the read ends would never report end of file.
    CloseIfOpen(out.write);
    CloseIfOpen(err.write);
    out_ = out.read;
    err_ = err.read;
    // Callers repeat ReadSome until nothing is left, which would hang on a blocking descriptor.
    for (const int fd : {out_, err_})
        if (fd >= 0)
            fcntl(fd, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    // Ends and reaps a child that is still running, so that none outlives its object.
    if (pid_ > 0 && !status_)
        Stop(2000ms);
    CloseIfOpen(out_);
    CloseIfOpen(err_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (true) {
        // Looks in the buffer before reading, so lines that arrived together come out one by one,
        // even after the pipe has closed. A last piece without a newline stays in outBuffer_.
        const std::size_t end = outBuffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            return line;
        }
        if (out_ < 0)
            return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, Remaining(deadline)) <= 0)
            return std::nullopt;
        if (!ReadSome(out_, outBuffer_))
            return std::nullopt;
    }
}

namespace {

// One field ("rchar", "wchar") of /proc/PID/io.
std::int64_t ProcessIoCount(pid_t pid, const std::string& field)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    std::int64_t value = 0;
    // Each line is a name with its colon and a number, as in "rchar: 4096". If the file cannot be
    // read the result is 0.
    while (io >> name >> value)
        if (name == field + ":")
            return value;
    return 0;
}

}  // namespace

std::int64_t ChildProcess::BytesRead() const
{
    return pid_ > 0 && !status_ ? ProcessIoCount(pid_, "rchar") : 0;
}

std::int64_t ChildProcess::BytesWritten() const
{
    return pid_ > 0 && !status_ ? ProcessIoCount(pid_, "wchar") : 0;
}

bool ChildProcess::Kill(int signal)
{
    // After the status is taken the system may give the number to another process, so no signal is
    // sent then.
    return pid_ > 0 && !status_ && ::kill(pid_, signal) == 0;
}

// Asks every 2 ms whether the child has ended, and empties stderr meanwhile so that a full pipe
// cannot block it. Stdout is not read in this loop; drain it first if there may be much, as
// RunProcess does. On a time-out the child keeps running, and Wait can be called again.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!status_ && pid_ > 0) {
        if (err_ >= 0)
            ReadSome(err_, errText_);
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = ExitCodeOf(status);
            break;
        }
        if (done < 0 || Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(2ms);
    }
    // What it wrote last may still be in the pipe.
    DrainUntil(Clock::now() + 1s);
    return status_;
}

// Asks with SIGTERM, then forces with SIGKILL. Returns -1 if there was no child or its status
// never came.
int ChildProcess::Stop(std::chrono::milliseconds timeout)
{
    if (pid_ <= 0)
        return -1;
    if (!status_) {
        Kill(SIGTERM);
        if (!Wait(timeout)) {
            Kill(SIGKILL);
            Wait(std::chrono::seconds(10));
        }
    }
    return status_.value_or(-1);
}

// For a running child this is only what has arrived so far; for an ended one it reads to the end.
const std::string& ChildProcess::Stderr()
{
    if (status_)
        DrainUntil(Clock::now() + 1s);
    else if (err_ >= 0)
        while (ReadSome(err_, errText_)) {
        }
    return errText_;
}

// Reads both channels until they close. At the deadline it kills the child once and goes on
// collecting what is left; the result says whether the deadline was kept.
bool ChildProcess::DrainUntil(Clock::time_point deadline)
{
    bool killed = false;
    while (out_ >= 0 || err_ >= 0) {
        if (Clock::now() >= deadline && !killed) {
            Kill(SIGKILL);
            killed = true;
        }
        // poll skips negative descriptors, so a channel already closed needs no special case.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        // Remaining rounds down, and the extra millisecond avoids spinning with a zero time-out
        // just before the deadline.
        if (poll(fds, 2, killed ? 1000 : Remaining(deadline) + 1) < 0 && errno != EINTR)
            break;
        if (killed && fds[0].revents == 0 && fds[1].revents == 0)
            break;  // a grandchild holds the pipe open
        for (pollfd& fd : fds)
            if (fd.fd >= 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)))
                while (
                    ReadSome(fd.fd == out_ ? out_ : err_, fd.fd == out_ ? outBuffer_ : errText_)) {
                }
    }
    return !killed;
}

// Appends what `fd` has now to `sink`; at its end (or on an error) closes it and sets it to -1.
// Returns whether it read something.
bool ChildProcess::ReadSome(int& fd, std::string& sink)
{
    char chunk[65536];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
        sink.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // Nothing there at the moment, or interrupted: the descriptor stays open for the next try.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    close(fd);
    fd = -1;
    return false;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, ProcessOptions options)
{
    options.captureStdout = true;
    options.captureStderr = true;
    options.stderrToStdout = false;
    ProcessResult result;
    const auto start = Clock::now();
    ChildProcess child(argv, options);
    if (!child.Started()) {
        result.err = "cannot start " + (argv.empty() ? std::string() : argv.front());
        return result;
    }
    // Drains before waiting, so large output cannot block the child. A program killed at the time
    // limit normally ends with exit code 137.
    result.timedOut = !child.DrainUntil(start + options.timeout);
    result.exitCode = child.Wait(std::chrono::seconds(10)).value_or(-1);
    result.elapsed = Clock::now() - start;
    result.out = std::move(child.Stdout());
    result.err = child.Stderr();
    return result;
}

std::optional<std::filesystem::path> FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // An empty entry, even one at the very end, gives the bare name and so means the current
    // directory.
    while (start <= dirs.size()) {
        // The last entry has no colon after it, so find gives npos and min turns that into the
        // length. For "/usr/bin:/bin" the pieces end at 8 and 13.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace ravik::test
