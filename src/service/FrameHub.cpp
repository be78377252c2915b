// SPDX-License-Identifier: Apache-2.0
#include "FrameHub.h"

#include <utility>

namespace ravik::service {

// Keeps one HubView under one mutex and hands out copies of it, so a reader gets frame, state,
// failure and version from the same moment. The capture loop writes through Publish, SetState and
// NoteFailure; a change raises the version, which WaitForChange compares with the one its caller
// saw last. Demand objects, Nudge and Close wake the loop's waits through the same condition.
// Notifications go out after the lock is dropped, so a woken thread does not run straight into it.
std::string_view LinkStateName(LinkState state)
{
    switch (state) {
    case LinkState::Disconnected: return "disconnected";
    case LinkState::Connected: return "connected";
    case LinkState::Reconnecting: return "reconnecting";
    }
    return "disconnected";
}

FrameHub::Demand::Demand(FrameHub& hub) : hub_(hub)
{
    {
        const std::lock_guard lock(hub_.mutex_);
        ++hub_.wanting_;
    }
    hub_.changed_.notify_all();
}

FrameHub::Demand::~Demand()
{
    {
        const std::lock_guard lock(hub_.mutex_);
        --hub_.wanting_;
    }
    hub_.changed_.notify_all();
}

void FrameHub::Publish(std::shared_ptr<const CapturedFrame> frame)
{
    {
        const std::lock_guard lock(mutex_);
        view_.frame = std::move(frame);
        view_.state = LinkState::Connected;
        ++view_.version;
    }
    changed_.notify_all();
}

void FrameHub::SetState(LinkState state)
{
    {
        const std::lock_guard lock(mutex_);
        // A repeated state leaves the version alone, so no client wakes for it.
        if (view_.state == state)
            return;
        view_.state = state;
        ++view_.version;
    }
    changed_.notify_all();
}

void FrameHub::NoteFailure(LinkFailureNote failure)
{
    {
        const std::lock_guard lock(mutex_);
        view_.failure = std::move(failure);
        view_.state = LinkState::Reconnecting;
        // Counted even when the state was Reconnecting already: a waiting snapshot compares this
        // count to notice a failure after it asked.
        ++view_.failures;
        ++view_.version;
    }
    changed_.notify_all();
}

bool FrameHub::WaitForDemand(Clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    // Read under the lock, so only a Nudge after this point ends the wait; the result is then
    // still false unless a client wants frames.
    const std::uint64_t nudges = nudges_;
    changed_.wait_until(lock, deadline,
                        [&] { return wanting_ > 0 || view_.closed || nudges_ != nudges; });
    return wanting_ > 0 && !view_.closed;
}

bool FrameHub::WaitForClose(Clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t nudges = nudges_;
    changed_.wait_until(lock, deadline, [&] { return view_.closed || nudges_ != nudges; });
    return view_.closed;
}

void FrameHub::Close()
{
    {
        const std::lock_guard lock(mutex_);
        view_.closed = true;
        ++view_.version;
    }
    changed_.notify_all();
}

void FrameHub::Nudge()
{
    {
        const std::lock_guard lock(mutex_);
        ++nudges_;
    }
    changed_.notify_all();
}

HubView FrameHub::View() const
{
    const std::lock_guard lock(mutex_);
    return view_;
}

HubView FrameHub::WaitForChange(std::uint64_t version, Clock::time_point deadline) const
{
    std::unique_lock lock(mutex_);
    // A caller that fell behind, say at version 3 when the hub is at 7, returns at once with the
    // newest view.
    changed_.wait_until(lock, deadline, [&] { return view_.version != version || view_.closed; });
    return view_;
}

int FrameHub::Wanting() const
{
    const std::lock_guard lock(mutex_);
    return wanting_;
}

}  // namespace ravik::service
