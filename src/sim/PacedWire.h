// SPDX-License-Identifier: Apache-2.0
#pragma once
// One direction of a serial wire at its real speed: bytes are handed to it at some moment and
// come out at the far end one byte time apart, each no sooner than a byte time after it was
// handed over and after the byte before it. The emulator keeps one for each direction; the
// bytes themselves stay in the emulator's queues, the wire only knows when each arrives.

#include <chrono>
#include <cstddef>
#include <deque>

namespace ravik::sim {

class PacedWire {
public:
    using Clock = std::chrono::steady_clock;

    // Zero: an unpaced wire, on which every byte has arrived as soon as it is handed over.
    void SetByteTime(Clock::duration byteTime) { byteTime_ = byteTime; }
    bool Paced() const { return byteTime_ > Clock::duration::zero(); }

    // `count` more bytes are handed over at `at`.
    void Enqueue(std::size_t count, Clock::time_point at);
    std::size_t Queued() const { return queued_; }
    // The moment the n-th byte queued (1 for the first, at most Queued()) has arrived.
    Clock::time_point ArrivalOf(std::size_t n) const;
    // How many of the queued bytes have arrived by `now`, from the first.
    std::size_t ArrivedBy(Clock::time_point now) const;
    // The first `count` queued bytes have been passed on.
    void Leave(std::size_t count);
    // The moment the next queued byte starts to cross (where the wire is free when none is).
    Clock::time_point StartOfNext() const;
    // The wire carries nothing before `until` (the device stalls).
    void HoldUntil(Clock::time_point until);
    // When the caller should pass on what has arrived next: the first `run` queued bytes go
    // on in bursts at least `burst` apart (after `now`), except that the run's last byte goes
    // on the moment it arrives.
    Clock::time_point NextHandOver(Clock::time_point now, std::size_t run,
                                   Clock::duration burst) const;
    // Everything queued is forgotten (a new link), and the wire is free.
    void Clear();

private:
    struct Handed {
        std::size_t count;
        Clock::time_point at;
    };
    Clock::duration byteTime_{};
    std::deque<Handed> handed_;  // oldest first
    std::size_t queued_ = 0;
    Clock::time_point freeAt_{};  // the last byte passed on had arrived by then
};

}  // namespace ravik::sim
