// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emulator's files written on a thread of their own, so the disk never holds up the
// device's answers: on a busy machine one synced write can take longer than a client's read
// time-out. Of each file only the newest contents wait; newer contents replace what has not
// been written yet.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace ravik::sim {

class ReportWriter {
public:
    ReportWriter();
    ~ReportWriter();  // writes what waits, then ends
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    void Post(const std::string& path, std::string contents);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> waiting_;  // by path
    bool ending_ = false;
    std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace ravik::sim
