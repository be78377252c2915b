// SPDX-License-Identifier: Apache-2.0
#include "ReportWriter.h"

#include "FileWriter.h"
#include "Translate.h"

#include <iostream>

namespace ravik::sim {

ReportWriter::ReportWriter() : thread_([this] { Run(); })
{
}

ReportWriter::~ReportWriter()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so Run() can't check the flag, miss the notification and then sleep
        // for good.
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReportWriter::Post(const std::string& path, std::string contents)
{
    {
        std::lock_guard lock(mutex_);
        waiting_[path] = std::move(contents);
    }
    changed_.notify_all();
}

void ReportWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition is checked before sleeping, so a Post() made during a write, when nobody
        // was waiting for its notification, is still seen.
        changed_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;  // ending, and all is written
        // The extracted node belongs to this thread alone, so it can be written unlocked; a Post()
        // to the same path meanwhile makes a new entry, written later.
        auto next = waiting_.extract(waiting_.begin());
        lock.unlock();
        // Contents that fail to be written are reported and dropped, not queued again.
        if (const WriteOutcome written = WriteWholeFile(next.key(), next.mapped()); !written)
            std::cerr << Fill(Tr("ravik-display-sim", "ravik-display-sim: cannot write %1: %2"),
                              {next.key(), written.reason})
                      << '\n';
        lock.lock();
    }
}

}  // namespace ravik::sim
