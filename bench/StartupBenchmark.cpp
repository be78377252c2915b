// SPDX-License-Identifier: Apache-2.0
// Start-up of the real program: from exec of `ravik-display --device <pty>` (offscreen
// platform) until its window is shown and the picture area painted, the same against the whole
// program started itself (as the desktop entry does), and the window's peak memory (VmHWM)
// after one snapshot taken with ScreenButton. The program runs unchanged; the probe loaded into
// the window's process (StartupProbe.cpp, through StartupProbeLoader.cpp) reports the moment of
// the first paint and the memory. The device is the emulator on a pseudo-terminal, unpaced,
// started once here.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of the pipe to the child's stdout or probe descriptor
};

// Starts `argv` with extra environment entries, its cwd `dir` (when given); `pipeFd` in the
// child is the write end of a pipe whose read end comes back.
std::optional<Child> Spawn(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv, int pipeFd,
                           const std::string& dir = {}, bool quiet = false)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], pipeFd);  // dup2 clears CLOEXEC
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    Child child;
    const int rc = posix_spawn(&child.pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    child.out = fds[0];
    return child;
}

// Reads one line from `fd` (blocking).
std::string ReadLine(int fd)
{
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void Reap(Child& child)
{
    if (child.out >= 0)
        close(child.out);
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    child = Child{};
}

// The emulator, unpaced, for the whole run.
class Emulator {
public:
    Emulator()
    {
        auto started = Spawn({RAVIK_SIM_PATH}, {}, STDOUT_FILENO);
        if (!started)
            return;
        child = *started;
        pty = ReadLine(child.out);
    }
    ~Emulator() { Reap(child); }
    Child child;
    std::string pty;
};

Emulator& TheEmulator()
{
    static Emulator emulator;
    return emulator;
}

// The window's working directory (it creates its settings file there), removed afterwards.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        char name[] = "/tmp/ravik-startup-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

constexpr int kProbeFd = 3;

// The program to start: ours, or another build's given in RAVIK_BENCH_DISPLAY (to compare).
std::string DisplayPath()
{
    const char* other = std::getenv("RAVIK_BENCH_DISPLAY");
    return other && *other ? other : RAVIK_DISPLAY_PATH;
}

// The whole program that `ravik-display` starts for the window, or another build's given in
// RAVIK_BENCH_WHOLE_PROGRAM.
std::string WholeProgramPath()
{
    const char* other = std::getenv("RAVIK_BENCH_WHOLE_PROGRAM");
    return other && *other ? other : RAVIK_WHOLE_PROGRAM_PATH;
}

std::optional<Child> StartWindow(bool snapshot, const std::string& dir,
                                 const std::string& program = DisplayPath())
{
    return Spawn({program, "--device", TheEmulator().pty},
                 {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" RAVIK_PROBE_LOADER_PATH,
                  "RAVIK_PROBE_PATH=" RAVIK_PROBE_PATH,
                  "RAVIK_PROBE_FD=" + std::to_string(kProbeFd),
                  std::string("RAVIK_PROBE_SNAPSHOT=") + (snapshot ? "1" : "0")},
                 kProbeFd, dir, true);
}

// Nanoseconds from exec of `program` to the end of the picture area's first paint; nothing
// when it did not paint.
std::optional<long long> TimeToFirstPaint(const std::string& program, const std::string& dir)
{
    const long long start = MonotonicNs();
    auto child = StartWindow(false, dir, program);
    if (!child)
        return std::nullopt;
    std::istringstream line(ReadLine(child->out));
    std::string word;
    long long painted = 0;
    line >> word >> painted;
    Reap(*child);
    if (word != "painted")
        return std::nullopt;
    return painted - start;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Time from exec to the first paint pass of the picture area having ended.
void BM_StartupToPicturePainted(benchmark::State& state)
{
    if (TheEmulator().pty.empty())
        return state.SkipWithError("the emulator did not start");
    const TemporaryDirectory dir;
    for (auto _ : state) {
        const std::optional<long long> painted = TimeToFirstPaint(DisplayPath(), dir.path);
        if (!painted)
            return state.SkipWithError("the window reported no paint");
        state.SetIterationTime(static_cast<double>(*painted) * 1e-9);
    }
}
BENCHMARK(BM_StartupToPicturePainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The window started as from a terminal (`ravik-display`, which becomes the whole program)
// against the whole program started itself, as the desktop entry does: in turn, A B B A, so a
// drift of the machine's speed falls on both. Counters: each one's median and their ratio.
void BM_WindowFromTheCommandAgainstTheWholeProgram(benchmark::State& state)
{
    if (TheEmulator().pty.empty())
        return state.SkipWithError("the emulator did not start");
    const TemporaryDirectory dir;
    std::vector<double> command, whole, ratios;
    int turn = 0;
    for (auto _ : state) {
        const bool commandFirst = turn++ % 2 == 0;
        std::optional<long long> first =
            TimeToFirstPaint(commandFirst ? DisplayPath() : WholeProgramPath(), dir.path);
        std::optional<long long> second =
            TimeToFirstPaint(commandFirst ? WholeProgramPath() : DisplayPath(), dir.path);
        if (!first || !second)
            return state.SkipWithError("the window reported no paint");
        const double viaCommand = static_cast<double>(commandFirst ? *first : *second) * 1e-6;
        const double direct = static_cast<double>(commandFirst ? *second : *first) * 1e-6;
        command.push_back(viaCommand);
        whole.push_back(direct);
        ratios.push_back(viaCommand / direct);
        state.SetIterationTime(viaCommand * 1e-3);
    }
    state.counters["commandMs"] = Median(command);
    state.counters["wholeMs"] = Median(whole);
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_WindowFromTheCommandAgainstTheWholeProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

// Peak resident memory of the window process after one snapshot over the pseudo-terminal.
void BM_WindowPeakRssAfterSnapshot(benchmark::State& state)
{
    if (TheEmulator().pty.empty())
        return state.SkipWithError("the emulator did not start");
    const TemporaryDirectory dir;
    double peakKb = 0;
    double rssKb = 0;
    for (auto _ : state) {
        const long long start = MonotonicNs();
        auto child = StartWindow(true, dir.path);
        if (!child)
            return state.SkipWithError("cannot start ravik-display");
        ReadLine(child->out);  // painted
        std::istringstream line(ReadLine(child->out));
        std::string word;
        int ok = 0;
        line >> word >> ok >> peakKb >> rssKb;
        Reap(*child);
        if (word != "snapshot" || ok != 1)
            return state.SkipWithError("the snapshot failed");
        state.SetIterationTime(static_cast<double>(MonotonicNs() - start) * 1e-9);
    }
    state.counters["peakRssMB"] = peakKb / 1024.0;
    state.counters["rssMB"] = rssKb / 1024.0;
}
BENCHMARK(BM_WindowPeakRssAfterSnapshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
