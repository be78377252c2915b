// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the simulated display sends back, waiting to go out: one flat run of bytes with a read
// position, and the places where the device stalls as a short sorted list of byte positions.
// A transport takes the bytes in runs (one copy a call), never byte by byte.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace ravik::sim {

class OutputQueue {
public:
    // NextStallAt() when the device does not stall before the end of what it has to say.
    static constexpr std::size_t kNoStall = std::numeric_limits<std::size_t>::max();

    bool Empty() const { return Size() == 0; }
    std::size_t Size() const { return bytes_.size() - readPos_; }

    // Every byte waiting, oldest first, stalls or not. Valid until the queue next changes.
    std::span<const std::uint8_t> AllBytes() const;
    // The bytes that go out before the next stall (all of them when there is none).
    std::span<const std::uint8_t> PendingBytes() const;
    // How many bytes go out before the device stalls; kNoStall when it does not.
    std::size_t NextStallAt() const;
    // The device stalls before its next byte.
    bool StallsNow() const { return !Empty() && NextStallAt() == 0; }
    // The stall before the next byte is over (nothing happens when there is none).
    void ClearStall();

    // Moves the first `count` bytes (at most Size()) into `buffer`; stalls among them are gone.
    void Take(std::uint8_t* buffer, std::size_t count);
    // Drops the first `count` bytes (at most Size()) and the stalls among them.
    void Consume(std::size_t count);

    void QueueBytes(std::span<const std::uint8_t> bytes);
    void QueueByte(std::uint8_t byte) { bytes_.push_back(byte); }
    // The device stalls before the next byte queued.
    void QueueStall();
    void Clear();

private:
    void Compact();

    std::vector<std::uint8_t> bytes_;
    std::size_t readPos_ = 0;          // bytes_ before this have gone out
    std::vector<std::size_t> stalls_;  // positions in bytes_, ascending; the device stalls
                                       //   before the byte at each
    std::size_t firstStall_ = 0;       // stalls_ before this are behind the read position
};

}  // namespace ravik::sim
