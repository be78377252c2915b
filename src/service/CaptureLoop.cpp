// SPDX-License-Identifier: Apache-2.0
#include "CaptureLoop.h"

#include "Ftd2xx.h"
#include "MessageList.h"
#include "Transfers.h"

#include <algorithm>
#include <utility>

namespace ravik::service {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a thread that alternates between queued device commands and frame capture on one port. Each
// pass of Run drains the jobs, waits on the hub for demand, then takes a frame and either
// publishes it or notes the failure and pauses. The queue and the stop flag are shared with
// callers under the mutex; the failure count and frame number belong to the loop's thread and need
// no lock.
constexpr std::chrono::milliseconds kFirstPause{100};
constexpr std::chrono::milliseconds kLongestPause{2000};

}  // namespace

std::chrono::milliseconds ReconnectPause(int failures)
{
    std::chrono::milliseconds pause = kFirstPause;
    // 1 failure gives 100 ms, 2 give 200, 5 give 1600; the sixth reaches 3200 and is cut to 2000.
    // Stopping at the limit also keeps a long run of failures from overflowing.
    for (int i = 1; i < failures && pause < kLongestPause; ++i)
        pause *= 2;
    return std::min(pause, kLongestPause);
}

CaptureLoop::CaptureLoop(FrameHub& hub, std::string device, std::shared_ptr<LinkBackend> backend,
                         LinkStepSink steps)
    : hub_(hub), device_(std::move(device)), port_(std::move(backend), std::move(steps))
{
}

CaptureLoop::~CaptureLoop()
{
    Stop();
}

void CaptureLoop::Start()
{
    thread_ = std::thread([this] { Run(); });
}

void CaptureLoop::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The transfer under way ends at its next port operation, the link closed the normal way.
    port_.RequestStop();
    hub_.Close();
    // Joined without holding the mutex, because the loop takes it in Stopping and RunJobs and
    // could not finish otherwise.
    if (thread_.joinable())
        thread_.join();
    // Commands that never ran are answered, so no client waits for ever.
    const std::lock_guard lock(mutex_);
    for (Job& job : jobs_)
        job.done.set_value(false);
    jobs_.clear();
}

bool CaptureLoop::RunDeviceCommand(const std::function<void(TSerialPort&)>& command)
{
    std::future<bool> done;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        jobs_.push_back(Job{command, {}});
        // The future is taken before the lock is released, since the loop may move the job out of
        // the queue right after. Calling this from inside a command would block the loop's thread
        // on itself.
        done = jobs_.back().done.get_future();
    }
    hub_.Nudge();
    return done.get();
}

bool CaptureLoop::Stopping() const
{
    const std::lock_guard lock(mutex_);
    return stopping_;
}

void CaptureLoop::RunJobs()
{
    for (;;) {
        std::unique_lock lock(mutex_);
        if (jobs_.empty() || stopping_)
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The command runs unlocked, so other threads can still queue jobs or call Stop meanwhile.
        lock.unlock();
        port_.Close();
        hub_.SetState(LinkState::Disconnected);
        job.command(port_);
        port_.Close();
        job.done.set_value(true);
    }
}

void CaptureLoop::Fail(bool linkOpened)
{
    port_.Close();
    hub_.NoteFailure({port_.Failure(), linkOpened, std::chrono::system_clock::now()});
    ++failuresInARow_;
}

bool CaptureLoop::TakeFrame()
{
    MessageLines messages;
    if (!port_.IsOpen() && !InitConnect(port_, kTransferBaudRate, kSnapshotReadTimeoutMs,
                                        FT_STOP_BITS_1, FT_PARITY_NONE, messages)) {
        Fail(false);
        return false;
    }
    // Taken once the link is open, so connecting does not count towards the frame's time.
    const Clock::time_point started = Clock::now();
    Frame pixels;  // white, 640 x 480
    if (!ReceiveImage(port_, pixels, &messages, nullptr)) {
        Fail(true);
        return false;
    }
    failuresInARow_ = 0;
    hub_.Publish(std::make_shared<const CapturedFrame>(
        ++frames_, std::move(pixels), CaptureRecord{std::chrono::system_clock::now(), device_},
        started));
    return true;
}

void CaptureLoop::Run()
{
    while (!Stopping()) {
        RunJobs();
        if (!port_.IsOpen() && failuresInARow_ == 0)
            hub_.SetState(LinkState::Disconnected);
        // With the link open a client that just left may come back: linger before closing it.
        const auto wait = port_.IsOpen() ? Clock::now() + kLinger
                                         : Clock::now() + std::chrono::hours(24);
        if (!hub_.WaitForDemand(wait)) {
            if (Stopping())
                break;
            // The wait can also end early, for instance for a queued command, so the link closes
            // only once the linger time has really passed.
            if (port_.IsOpen() && Clock::now() >= wait) {
                port_.Close();
                failuresInARow_ = 0;
            }
            continue;
        }
        if (TakeFrame() || Stopping())
            continue;
        // Wait before trying again; a device command or the service stopping cuts it short.
        hub_.WaitForClose(Clock::now() + ReconnectPause(failuresInARow_));
    }
    port_.Close();
}

}  // namespace ravik::service
