/*
 * Starts a program with fork and exec, feeds its output back through pipes and turns its end into
 * one exit code. Stdout is read on demand, line by line, while stderr is non-blocking and is
 * collected during Wait, so a talkative child does not stall on a full pipe. Once the child is
 * reaped its status is kept, and from then on no signal is sent and no second wait is made.
 * RunToEnd does the whole cycle in one call.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace ravik::reliability {
namespace {

using Clock = std::chrono::steady_clock;
constexpr uid_t kNobody = 65534;

int Remaining(Clock::time_point deadline)
{
    // Never negative, because poll takes a negative time-out as "wait for ever".
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Between fork and exec only async-signal-safe calls: the test process may have threads.
[[noreturn]] void BecomeChild(char* const* argv, const ChildSetup& setup, int outWrite,
                              int errWrite)
{
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    // The copies made by dup2 do not carry close-on-exec, so they survive into the program while
    // the original pipe ends close.
    dup2(outWrite >= 0 ? outWrite : devNull, STDOUT_FILENO);
    if (errWrite >= 0)
        dup2(errWrite, STDERR_FILENO);
    if (setup.fileSizeLimit) {
        // Soft and hard limit are both set, so an unprivileged program cannot raise it again.
        const rlimit limit{static_cast<rlim_t>(*setup.fileSizeLimit),
                           static_cast<rlim_t>(*setup.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    }
    if (setup.unprivileged && geteuid() == 0) {
        // Groups go first and the user last: after setuid the process no longer has the right to
        // change the others.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(126);
    }
    // Returns only on failure. There is no PATH search, so argv[0] must be a path. _exit skips the
    // exit handlers and buffers copied from the parent.
    execv(argv[0], argv);
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildSetup& setup)
{
    // Built before the fork, since allocating memory is not allowed in the child. The pointers
    // refer to the caller's strings.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (setup.captureStdout && pipe2(outPipe, O_CLOEXEC) != 0)
        return;
    if (setup.captureStderr && pipe2(errPipe, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0)
        BecomeChild(args.data(), setup, outPipe[1], errPipe[1]);
    // The parent must drop its write ends, or reading would never see the end of the output.
    for (const int fd : {outPipe[1], errPipe[1]})
        if (fd >= 0)
            close(fd);
    out_ = outPipe[0];
    err_ = errPipe[0];
    if (err_ >= 0)
        fcntl(err_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !status_) {
        Kill();
        Wait(std::chrono::seconds(10));
    }
    for (const int fd : {out_, err_})
        if (fd >= 0)
            close(fd);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (true) {
        // One read may bring several lines: from "a\nb" this returns "a" and keeps "b" for the
        // next call.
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
        char chunk[512];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        outBuffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::Kill(int signal)
{
    // A reaped child's number may already belong to another process, so it is not signalled.
    if (pid_ > 0 && !status_)
        ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!status_ && pid_ > 0) {
        DrainStderr(false);
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A child killed by signal 9 gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so even a zero time-out looks once.
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    DrainStderr(true);
    return status_;
}

const std::string& ChildProcess::Stderr()
{
    DrainStderr(status_.has_value());
    return errText_;
}

void ChildProcess::DrainStderr(bool toTheEnd)
{
    if (err_ < 0)
        return;
    char chunk[4096];
    while (true) {
        const ssize_t n = read(err_, chunk, sizeof chunk);
        if (n > 0) {
            errText_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        // The pipe is empty but some process still holds it open, perhaps a child of the child;
        // each silence is waited out for at most a second.
        if (n < 0 && errno == EAGAIN && toTheEnd) {
            pollfd p{err_, POLLIN, 0};
            if (poll(&p, 1, 1000) > 0)
                continue;
        }
        return;
    }
}

RunResult RunToEnd(const std::vector<std::string>& argv, const ChildSetup& setup,
              std::chrono::milliseconds timeout)
{
    ChildProcess child(argv, setup);
    RunResult result;
    const std::optional<int> code = child.Wait(timeout);
    result.exitCode = code ? *code : -1;
    // After a time-out this is what came so far; the child is killed when this function returns.
    result.err = child.Stderr();
    return result;
}

}  // namespace ravik::reliability
