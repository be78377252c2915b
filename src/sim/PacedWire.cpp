// SPDX-License-Identifier: Apache-2.0
#include "PacedWire.h"

#include <algorithm>

namespace ravik::sim {

// Computes when bytes cross a wire from the sizes and times of the runs handed over. Enqueue
// appends a run, ArrivalOf and ArrivedBy walk the runs starting at freeAt_, and Leave takes bytes
// off the front and moves freeAt_ on. queued_ stays the sum of the runs' counts.
void PacedWire::Enqueue(std::size_t count, Clock::time_point at)
{
    if (count == 0)
        return;
    handed_.push_back({count, at});
    queued_ += count;
}

PacedWire::Clock::time_point PacedWire::ArrivalOf(std::size_t n) const
{
    Clock::time_point wireFree = freeAt_;
    for (const Handed& h : handed_) {
        // With 1 ms a byte, 3 bytes handed over at 0 and 2 at 10 ms, the fourth byte starts at 10
        // and arrives at 11 ms.
        const Clock::time_point start = std::max(wireFree, h.at);
        if (n <= h.count)
            return start + byteTime_ * static_cast<long>(n);
        n -= h.count;
        wireFree = start + byteTime_ * static_cast<long>(h.count);
    }
    return wireFree;
}

std::size_t PacedWire::ArrivedBy(Clock::time_point now) const
{
    // Also keeps the division below from dividing by a zero byte time.
    if (!Paced())
        return queued_;
    std::size_t arrived = 0;
    Clock::time_point wireFree = freeAt_;
    for (const Handed& h : handed_) {
        const Clock::time_point start = std::max(wireFree, h.at);
        if (now < start)
            break;
        const auto whole = static_cast<std::size_t>((now - start) / byteTime_);
        arrived += std::min(whole, h.count);
        if (whole < h.count)
            break;
        wireFree = start + byteTime_ * static_cast<long>(h.count);
    }
    return arrived;
}

void PacedWire::Leave(std::size_t count)
{
    count = std::min(count, queued_);
    if (count == 0)
        return;
    // Must come before the runs shrink, because ArrivalOf counts from the present front and the
    // old freeAt_.
    freeAt_ = ArrivalOf(count);
    queued_ -= count;
    while (count > 0) {
        Handed& front = handed_.front();
        const std::size_t taken = std::min(count, front.count);
        front.count -= taken;
        count -= taken;
        if (front.count == 0)
            handed_.pop_front();
    }
}

PacedWire::Clock::time_point PacedWire::StartOfNext() const
{
    return handed_.empty() ? freeAt_ : std::max(freeAt_, handed_.front().at);
}

void PacedWire::HoldUntil(Clock::time_point until)
{
    freeAt_ = std::max(freeAt_, until);
}

PacedWire::Clock::time_point PacedWire::NextHandOver(Clock::time_point now, std::size_t run,
                                                     Clock::duration burst) const
{
    run = std::min(run, queued_);
    if (run == 0 || !Paced())
        return now;
    const Clock::time_point runEnd = ArrivalOf(run);
    const Clock::time_point nextByte = ArrivalOf(1);
    // At 1 ms a byte with a 5 ms burst, a fresh run of 10 is due after 5 ms, a run of 3 after 3
    // ms.
    return std::min(runEnd, std::max(nextByte, now + burst));
}

void PacedWire::Clear()
{
    handed_.clear();
    queued_ = 0;
    freeAt_ = Clock::time_point{};
}

}  // namespace ravik::sim
