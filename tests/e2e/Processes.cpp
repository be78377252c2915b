/*
 * Starts real child programs through posix_spawn and collects what they print. Both ways of
 * running share Spawn, which builds the arguments and environment and points the child's standard
 * streams at descriptors from Pipe or TerminalPipe. RunProcess polls both outputs until they end,
 * kills the child at the deadline, and reaps it. BackgroundProcess keeps the read end and the
 * process id, so ReadLine, WaitForExit and Stop work on one child over time; exitCode_ records
 * that it was reaped, after which its id must not be signalled.
 */
#include "Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ravik::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Two plain descriptors without a destructor, so whoever creates one must close both ends.
// O_CLOEXEC keeps them out of other children, whose copy of a write end would hold back end of
// file.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        read = fds[0];
        write = fds[1];
    }
};

// Going through a map gives one entry per name, so `extra` replaces what was inherited: PATH=/bin
// with an extra PATH of /opt gives the single string PATH=/opt.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : extra) {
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

// The pointers lead into `strings` and hold only while that vector and its strings stay alive and
// unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn has no portable "change directory" action in glibc 2.36, so a working directory
// is set by running the program through `env -C DIR`.
pid_t Spawn(std::vector<std::string> argv, const ProcessOptions& options, int stdoutFd,
            int stderrFd)
{
    // Has to happen before Pointers(argv), because inserting moves the strings. With a working
    // directory, a missing program shows up as env's exit code, as env itself did start.
    if (!options.workingDirectory.empty())
        argv.insert(argv.begin(), {"/usr/bin/env", "-C", options.workingDirectory.string()});
    std::vector<std::string> env = MergedEnvironment(options.environment);
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 clears close-on-exec on the copies, so the child keeps streams 1 and 2 while the
    // original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is inherited across exec; an empty one lets SIGTERM from Stop reach the
    // child even if the calling thread blocks it.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// A pseudo-terminal pair whose master reads like the read end of a pipe: end of file (EIO)
// once the child has closed the slave.
Pipe TerminalPipe()
{
    Pipe p;
    close(p.read);
    close(p.write);
    p.read = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.read < 0 || grantpt(p.read) != 0 || unlockpt(p.read) != 0)
        throw std::runtime_error("posix_openpt failed");
    p.write = open(ptsname(p.read), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.write < 0)
        throw std::runtime_error("cannot open the pseudo-terminal");
    return p;
}

int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    ProcessResult result;
    Pipe out;
    Pipe err = options.stderrIsTerminal ? TerminalPipe() : Pipe();
    const auto start = Clock::now();
    const pid_t pid = Spawn(argv, options, out.write, err.write);
    // Our copies of the write ends must go, or the reads below would never see end of file.
    close(out.write);
    close(err.write);
    if (pid < 0) {
        close(out.read);
        close(err.read);
        result.err = "cannot start " + argv.front();
        return result;
    }
    const auto deadline = start + options.timeout;
    // Both streams are watched together, so a child that fills one pipe is not stuck while we wait
    // on the other.
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                Clock::now());
        // The kill is sent once; the loop then goes on to drain what the child had already
        // written.
        if (left <= 0ms && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        // The cast dropped the fraction, so one is added: with 5.7 ms left the wait is 6 ms and
        // ends past the deadline, not just short of it.
        if (poll(fds, 2, killed ? 1000 : static_cast<int>(left.count()) + 1) < 0 &&
            errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up may come without POLLIN and still needs a read to find the end. poll
            // ignores entries whose descriptor is -1, which leaves out a closed stream.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.elapsed = Clock::now() - start;
    result.exitCode = killed ? -1 : ExitCodeOf(status);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const ProcessOptions& options)
{
    Pipe out;
    pid_ = Spawn(argv, options, out.write, STDERR_FILENO);
    // With our write end closed, ReadLine can meet end of file. After a failed spawn pid_ stays -1
    // and Started() is false.
    close(out.write);
    out_ = out.read;
}

BackgroundProcess::~BackgroundProcess()
{
    Stop(2000ms);
    if (out_ >= 0)
        close(out_);
}

std::optional<std::string> BackgroundProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Lines already buffered are served before the deadline is checked, so even a zero timeout
        // returns them.
        const auto newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms || out_ < 0)
            return std::nullopt;
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        buffered_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<int> BackgroundProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitCode_ = ExitCodeOf(status);
            return exitCode_;
        }
        if (done < 0 || Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

int BackgroundProcess::Stop(std::chrono::milliseconds timeout)
{
    if (pid_ <= 0)
        return -1;
    if (!exitCode_) {
        kill(pid_, SIGTERM);
        if (!WaitForExit(timeout)) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            exitCode_ = -1;
        }
    }
    return *exitCode_;
}

void BackgroundProcess::Signal(int signal)
{
    // After the reap the system may give the id to another process, hence the check of exitCode_.
    if (pid_ > 0 && !exitCode_)
        kill(pid_, signal);
}

std::optional<std::filesystem::path> FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // Without a further colon find gives npos, and min cuts it to the end: for /usr/bin:/bin
        // the pieces are 0 to 8 and 9 to 13, then start is 14 and the loop stops.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ravik-e2e-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ravik::e2e
