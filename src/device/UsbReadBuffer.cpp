// SPDX-License-Identifier: Apache-2.0
#include "UsbReadBuffer.h"

#include <algorithm>
#include <cstring>

namespace ravik {

// Passes bytes from a reader thread to a taking thread under one mutex. Append adds at the end of
// bytes_; WaitAndTake copies out from head_ and posts in awaited_ how many bytes it needs, so
// appends can tell when to wake it. A failure ends both kinds of wait and stays set until Reset.
void UsbReadBuffer::Append(const std::uint8_t* data, std::size_t count)
{
    if (count == 0)
        return;
    bool complete = false;
    {
        std::lock_guard lock(mutex_);
        CompactLocked();
        bytes_.insert(bytes_.end(), data, data + count);
        // With 5 awaited and 3 queued, appending 1 wakes nobody; 1 more reaches 5 and does.
        complete = awaited_ > 0 && QueuedLocked() >= awaited_;
    }
    if (complete)
        arrived_.notify_all();
}

void UsbReadBuffer::MarkFailed()
{
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
        collecting_ = false;
    }
    arrived_.notify_all();
    collectingAgain_.notify_all();
}

void UsbReadBuffer::MarkCollecting(bool now)
{
    {
        std::lock_guard lock(mutex_);
        collecting_ = now;
    }
    if (now)
        collectingAgain_.notify_all();
}

void UsbReadBuffer::WaitUntilCollecting(Clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    collectingAgain_.wait_until(lock, deadline, [&] { return collecting_ || failed_; });
}

UsbReadBuffer::TakeResult UsbReadBuffer::WaitAndTake(std::uint8_t* dest, std::uint32_t count,
                                                     std::optional<Clock::time_point> deadline,
                                                     std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return failed_ || QueuedLocked() >= count; };
    // Set under the lock that the wait releases, so no append can run in between and miss it.
    awaited_ = count;
    if (deadline)
        arrived_.wait_until(lock, stop, *deadline, ready);
    else
        arrived_.wait(lock, stop, ready);
    awaited_ = 0;

    TakeResult result;
    // A wait cut short still hands over what is queued: 3 queued of 8 wanted gives 3.
    result.taken = static_cast<std::uint32_t>(std::min<std::size_t>(QueuedLocked(), count));
    if (result.taken > 0)
        std::memcpy(dest, bytes_.data() + head_, result.taken);
    head_ += result.taken;
    if (head_ == bytes_.size()) {
        bytes_.clear();
        head_ = 0;
    }
    result.failed = failed_ && result.taken < count;
    // Failure takes precedence over a stop; a plain time-out leaves both flags false.
    result.stopped = !result.failed && result.taken < count && stop.stop_requested();
    return result;
}

std::size_t UsbReadBuffer::Size() const
{
    std::lock_guard lock(mutex_);
    return QueuedLocked();
}

bool UsbReadBuffer::Failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

void UsbReadBuffer::Reset()
{
    std::lock_guard lock(mutex_);
    bytes_.clear();
    head_ = 0;
    failed_ = false;
    collecting_ = false;
}

// Needs the mutex held. With 6 of 10 bytes taken, the other 4 move down; with 4 taken, nothing
// moves.
void UsbReadBuffer::CompactLocked()
{
    // Move the queued tail to the front once the taken part outweighs it.
    if (head_ == 0 || head_ < QueuedLocked())
        return;
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

}  // namespace ravik
