// SPDX-License-Identifier: Apache-2.0
#include "ReliabilitySupport.h"

#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>

namespace ravik::reliability {
namespace {

// The iterator's own open descriptor is among the entries when `dir` is /proc/self/fd, so that
// count is one higher each time; comparing two such counts cancels it.
int CountEntries(const char* dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

}  // namespace

std::string HelperExe()
{
    return RAVIK_HELPER_EXE;
}

Emulator::Emulator(const std::vector<std::string>& options)
{
    std::vector<std::string> argv = {EmulatorProgram()};
    argv.insert(argv.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(argv, ProcessOptions{.captureStdout = true,
                                                                   .captureStderr = false});
    // With no line within 20 seconds `path_` stays empty, which is what Running() tests.
    if (auto line = process_->ReadLine(std::chrono::seconds(20)))
        path_ = *line;
}

int OpenDescriptors()
{
    return CountEntries("/proc/self/fd");
}

QuietPool::QuietPool() : previousExpiryMs_(QThreadPool::globalInstance()->expiryTimeout())
{
    // The setting is that of the global pool, so the destructor has to put the former value back.
    QThreadPool::globalInstance()->setExpiryTimeout(200);
}

QuietPool::~QuietPool()
{
    QThreadPool::globalInstance()->setExpiryTimeout(previousExpiryMs_);
}

Resources QuietResources()
{
    QThreadPool::globalInstance()->waitForDone();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // waitForDone() returns when the tasks are done, but idle threads live on until their expiry.
    // After five seconds the count is taken anyway, leftover threads included.
    while (ThreadsNamed("Thread (pooled)") > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return {OpenDescriptors(), Threads()};
}
int Threads()
{
    return CountEntries("/proc/self/task");
}

int ThreadsNamed(const std::string& name)
{
    int n = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        // A thread may end between the listing and the read: then the read fails.
        const int fd = open((entry.path() / "comm").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char comm[64];
        const ssize_t got = read(fd, comm, sizeof comm);
        close(fd);
        // The kernel ends comm with a newline and keeps at most 15 characters of a name, so a
        // longer `name` never matches; "Thread (pooled)" just fits.
        if (got > 0 && std::string(comm, static_cast<std::size_t>(got)) == name + "\n")
            ++n;
    }
    return n;
}

}  // namespace ravik::reliability
