// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the reliability tests share: the programs under test, the emulator as a child process,
// and counts of this process's descriptors and threads.

#include "ChildProcess.h"
#include "FileBytes.h"
#include "Programs.h"
#include "ScratchDirectory.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ravik::reliability {

using test::ChildProcess;
using test::DirectoryEntries;
using test::DisplayProgram;
using test::EmulatorProgram;
using test::ProcessOptions;
using test::ProcessResult;
using test::ReadText;
using test::RunProcess;
using test::ScratchDirectory;
using test::WriteText;

std::string HelperExe();  // reliability_helper

// ravik-display-sim running with `options`; Path() is its pseudo-terminal.
class Emulator {
public:
    explicit Emulator(const std::vector<std::string>& options = {});
    bool Running() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    ChildProcess& Process() { return *process_; }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string path_;
};

int OpenDescriptors();  // entries of /proc/self/fd
// Qt converts big pictures on its own pool's threads, which come and go (each with an event
// descriptor). While a QuietPool lives, idle pool threads expire quickly, and
// QuietResources() waits for the pool to empty: what it counts then are the threads and
// descriptors of the program itself.
class QuietPool {
public:
    QuietPool();
    ~QuietPool();
    QuietPool(const QuietPool&) = delete;
    QuietPool& operator=(const QuietPool&) = delete;

private:
    int previousExpiryMs_;
};
struct Resources {
    int descriptors = 0;
    int threads = 0;
};
Resources QuietResources();
int Threads();  // entries of /proc/self/task
// Threads of this process with this name (as /proc/self/task/*/comm has it).
int ThreadsNamed(const std::string& name);

}  // namespace ravik::reliability
