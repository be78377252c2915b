#include "ReliabilitySupport.h"

#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ravik::reliability {
namespace {

std::string FromEnvironment(const char* name, const char* builtIn)
{
    const char* value = std::getenv(name);
    return value && *value ? value : builtIn;
}

int CountEntries(const char* dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

}  // namespace

std::string DisplayExe() { return FromEnvironment("RAVIK_DISPLAY", RAVIK_DISPLAY_EXE); }
std::string SimExe() { return FromEnvironment("RAVIK_DISPLAY_SIM", RAVIK_DISPLAY_SIM_EXE); }
std::string HelperExe() { return RAVIK_HELPER_EXE; }

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ravik-rel-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        path_ = pattern;
    chmod(path_.c_str(), 0755);
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // A test may have left a directory read-only.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> DirectoryEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

Emulator::Emulator(const std::vector<std::string>& options)
{
    std::vector<std::string> argv = {SimExe()};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildSetup setup;
    setup.captureStdout = true;
    setup.captureStderr = false;
    process_ = std::make_unique<ChildProcess>(argv, setup);
    if (auto line = process_->ReadLine(std::chrono::seconds(20)))
        path_ = *line;
}

int OpenDescriptors() { return CountEntries("/proc/self/fd"); }

QuietPool::QuietPool() : previousExpiryMs_(QThreadPool::globalInstance()->expiryTimeout())
{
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
    while (ThreadsNamed("Thread (pooled)") > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return {OpenDescriptors(), Threads()};
}
int Threads() { return CountEntries("/proc/self/task"); }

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
        if (got > 0 && std::string(comm, static_cast<std::size_t>(got)) == name + "\n")
            ++n;
    }
    return n;
}

}  // namespace ravik::reliability
