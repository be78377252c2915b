// SPDX-License-Identifier: Apache-2.0
#pragma once
// The receive queue of the usb link: the reader thread appends whatever the chip delivered,
// the program's thread waits for and takes the bytes it asked for. Kept apart from libftdi so
// its waiting rules can be tested without a device.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace ravik {

class UsbReadBuffer {
public:
    using Clock = std::chrono::steady_clock;

    struct TakeResult {
        std::uint32_t taken = 0;
        // The reader stopped on an error and the bytes asked for never all arrived.
        bool failed = false;
        // The wait ended because a stop was asked for, before the bytes all arrived.
        bool stopped = false;
    };

    // Reader side.
    void Append(const std::uint8_t* data, std::size_t count);
    // The reader has stopped for good (device gone, transfer error): waiting readers wake up.
    void MarkFailed();
    // The reader is about to ask the chip for more (true) or has its answer (false).
    void MarkCollecting(bool collecting);

    // Waits until the reader is collecting again, it failed, or the deadline passed. Whatever
    // makes the device answer is sent only then: the chip's FIFO holds barely a millisecond
    // and a half of the answer, and a reader that is late to ask again loses it.
    void WaitUntilCollecting(Clock::time_point deadline);

    // Waits until `count` bytes are queued, the deadline passed (none: no time-out), the reader
    // failed or `stop` was requested, then moves up to `count` bytes into `dest`, oldest first.
    TakeResult WaitAndTake(std::uint8_t* dest, std::uint32_t count,
                           std::optional<Clock::time_point> deadline, std::stop_token stop = {});
    std::size_t Size() const;
    bool Failed() const;
    // Drops every queued byte and forgets an earlier failure.
    void Reset();

private:
    std::size_t QueuedLocked() const { return bytes_.size() - head_; }
    void CompactLocked();

    mutable std::mutex mutex_;
    std::condition_variable_any arrived_;
    std::condition_variable collectingAgain_;
    bool collecting_ = false;
    // Queued bytes are bytes[head, end): taking only moves `head`, appending compacts now and
    // then, so neither side copies more than amortised once per byte.
    std::vector<std::uint8_t> bytes_;
    std::size_t head_ = 0;
    bool failed_ = false;
    // How many bytes the waiting reader needs; appends wake it only once they are there.
    std::size_t awaited_ = 0;
};

}  // namespace ravik
