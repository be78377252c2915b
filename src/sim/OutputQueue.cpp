// SPDX-License-Identifier: Apache-2.0
#include "OutputQueue.h"

#include <algorithm>
#include <cstring>

namespace ravik::sim {
namespace {

// Bytes gone out are dropped from the front once there are this many and they are at least
// half of the buffer, so that a long exchange neither grows the buffer nor moves much.
constexpr std::size_t kCompactAfter = 64 * 1024;

}  // namespace

std::span<const std::uint8_t> OutputQueue::AllBytes() const
{
    return {bytes_.data() + readPos_, Size()};
}

std::span<const std::uint8_t> OutputQueue::PendingBytes() const
{
    return AllBytes().first(std::min(Size(), NextStallAt()));
}

std::size_t OutputQueue::NextStallAt() const
{
    return firstStall_ < stalls_.size() ? stalls_[firstStall_] - readPos_ : kNoStall;
}

void OutputQueue::ClearStall()
{
    if (firstStall_ < stalls_.size() && stalls_[firstStall_] == readPos_)
        ++firstStall_;
}

void OutputQueue::Take(std::uint8_t* buffer, std::size_t count)
{
    count = std::min(count, Size());
    if (count > 0)
        std::memcpy(buffer, bytes_.data() + readPos_, count);
    Consume(count);
}

void OutputQueue::Consume(std::size_t count)
{
    readPos_ += std::min(count, Size());
    while (firstStall_ < stalls_.size() && stalls_[firstStall_] < readPos_)
        ++firstStall_;
    if (readPos_ == bytes_.size() || (readPos_ >= kCompactAfter && readPos_ >= Size()))
        Compact();
}

void OutputQueue::QueueBytes(std::span<const std::uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void OutputQueue::QueueStall()
{
    const std::size_t at = bytes_.size();
    if (firstStall_ < stalls_.size() && stalls_.back() == at)
        return;  // the device already stalls there
    stalls_.push_back(at);
}

void OutputQueue::Clear()
{
    bytes_.clear();
    readPos_ = 0;
    stalls_.clear();
    firstStall_ = 0;
}

void OutputQueue::Compact()
{
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(readPos_));
    stalls_.erase(stalls_.begin(), stalls_.begin() + static_cast<std::ptrdiff_t>(firstStall_));
    for (std::size_t& at : stalls_)
        at -= readPos_;
    readPos_ = 0;
    firstStall_ = 0;
}

}  // namespace ravik::sim
