// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one owner of the link while the service runs: a thread that takes frames while any
// client wants them, at the wire's pace, and closes the link when none does. A device that goes
// away puts the service in "reconnecting", and the loop tries again with a growing pause; it
// never ends for a device fault, only when the service stops. Device commands from elsewhere
// (a logo upload) run on the same thread, between two frames.

#include "FrameHub.h"
#include "LinkBackend.h"
#include "LinkSteps.h"
#include "Uart.h"

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ravik::service {

// The pause before the next attempt after `failures` attempts in a row failed: 100 ms,
// doubled each time, at most 2 s.
std::chrono::milliseconds ReconnectPause(int failures);

// How long the link stays open after the last client stopped wanting frames, so clients that
// come one after another (curl in a loop) do not reopen it each time.
inline constexpr std::chrono::milliseconds kLinger{1000};

class CaptureLoop {
public:
    // `device` names the device in frames' records, as --device named it; `backend` is the
    // one it chose, and `steps` (when given) gets each step of the link.
    CaptureLoop(FrameHub& hub, std::string device, std::shared_ptr<LinkBackend> backend,
                LinkStepSink steps = {});
    ~CaptureLoop();  // stops the loop
    CaptureLoop(const CaptureLoop&) = delete;
    CaptureLoop& operator=(const CaptureLoop&) = delete;

    void Start();
    // Ends the loop, the link closed; a transfer in progress is cut short.
    void Stop();

    // Runs `command` on the loop's thread with the port closed, after the frame in progress,
    // and waits for it. Returns false (without running it) once the loop is stopping.
    bool RunDeviceCommand(const std::function<void(TSerialPort&)>& command);

private:
    struct Job {
        std::function<void(TSerialPort&)> command;
        std::promise<bool> done;
    };

    void Run();
    bool Stopping() const;
    void RunJobs();
    // One frame over the open link, the link opened first when needed. False on failure, the
    // failure noted and the link closed.
    bool TakeFrame();
    void Fail(bool linkOpened);

    FrameHub& hub_;
    std::string device_;
    TSerialPort port_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    int failuresInARow_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace ravik::service
