#include "UsbReadBuffer.h"

#include <algorithm>
#include <cstring>

namespace ravik {

void UsbReadBuffer::Append(const std::uint8_t* data, std::size_t count)
{
    if (count == 0)
        return;
    bool complete = false;
    {
        std::lock_guard lock(mutex);
        CompactLocked();
        bytes.insert(bytes.end(), data, data + count);
        complete = awaited > 0 && QueuedLocked() >= awaited;
    }
    if (complete)
        arrived.notify_all();
}

void UsbReadBuffer::MarkFailed()
{
    {
        std::lock_guard lock(mutex);
        failed = true;
        collecting = false;
    }
    arrived.notify_all();
    collectingAgain.notify_all();
}

void UsbReadBuffer::MarkCollecting(bool now)
{
    {
        std::lock_guard lock(mutex);
        collecting = now;
    }
    if (now)
        collectingAgain.notify_all();
}

void UsbReadBuffer::WaitUntilCollecting(Clock::time_point deadline)
{
    std::unique_lock lock(mutex);
    collectingAgain.wait_until(lock, deadline, [&] { return collecting || failed; });
}

UsbReadBuffer::TakeResult UsbReadBuffer::WaitAndTake(std::uint8_t* dest, std::uint32_t count,
                                                     std::optional<Clock::time_point> deadline)
{
    std::unique_lock lock(mutex);
    const auto ready = [&] { return failed || QueuedLocked() >= count; };
    awaited = count;
    if (deadline)
        arrived.wait_until(lock, *deadline, ready);
    else
        arrived.wait(lock, ready);
    awaited = 0;

    TakeResult result;
    result.taken = static_cast<std::uint32_t>(std::min<std::size_t>(QueuedLocked(), count));
    if (result.taken > 0)
        std::memcpy(dest, bytes.data() + head, result.taken);
    head += result.taken;
    if (head == bytes.size()) {
        bytes.clear();
        head = 0;
    }
    result.failed = failed && result.taken < count;
    return result;
}

std::size_t UsbReadBuffer::Size() const
{
    std::lock_guard lock(mutex);
    return QueuedLocked();
}

bool UsbReadBuffer::Failed() const
{
    std::lock_guard lock(mutex);
    return failed;
}

void UsbReadBuffer::Reset()
{
    std::lock_guard lock(mutex);
    bytes.clear();
    head = 0;
    failed = false;
    collecting = false;
}

void UsbReadBuffer::CompactLocked()
{
    // Move the queued tail to the front once the taken part outweighs it.
    if (head == 0 || head < QueuedLocked())
        return;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
}

}  // namespace ravik
