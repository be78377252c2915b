// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the capture loop and the clients share: the newest frame, the link's state and its
// reason, and how many clients want frames. One lock and one condition for all of it: there
// are at most a few dozen clients, and each wakes only to look at a counter.

#include "CapturedFrame.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace ravik::service {

enum class LinkState {
    Disconnected,  // the link is closed: no client wants frames
    Connected,     // frames are coming
    Reconnecting,  // the device went away or never answered; the loop tries again
};

std::string_view LinkStateName(LinkState state);

struct HubView {
    std::shared_ptr<const CapturedFrame> frame;  // null before the first frame
    LinkState state = LinkState::Disconnected;
    LinkFailureNote failure;     // the last failure; kept after the device came back
    std::uint64_t failures = 0;  // attempts that failed so far
    std::uint64_t version = 0;   // grows with every frame and every change of state
    bool closed = false;         // the service is stopping
};

class FrameHub {
public:
    using Clock = std::chrono::steady_clock;

    // Counts one client that wants frames while it lives.
    class Demand {
    public:
        explicit Demand(FrameHub& hub);
        ~Demand();
        Demand(const Demand&) = delete;
        Demand& operator=(const Demand&) = delete;

    private:
        FrameHub& hub_;
    };

    // The capture loop's side.
    void Publish(std::shared_ptr<const CapturedFrame> frame);
    void SetState(LinkState state);
    void NoteFailure(LinkFailureNote failure);
    // Waits until some client wants frames, the service stops or `deadline` passes; true when
    // a client wants frames.
    bool WaitForDemand(Clock::time_point deadline);
    // Waits until the service stops or `deadline` passes; true when it stops.
    bool WaitForClose(Clock::time_point deadline);
    // Wakes everything that waits; every wait returns at once from now on.
    void Close();
    // Wakes the loop's waits (a device command came) without changing anything.
    void Nudge();

    // The clients' side.
    HubView View() const;
    // Waits until the view's version passes `version`, the service stops or `deadline`.
    HubView WaitForChange(std::uint64_t version, Clock::time_point deadline) const;
    int Wanting() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    HubView view_;
    int wanting_ = 0;
    std::uint64_t nudges_ = 0;
};

}  // namespace ravik::service
