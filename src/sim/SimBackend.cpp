// SPDX-License-Identifier: Apache-2.0
#include "SimBackend.h"

#include "Translate.h"

#include "LinkContext.h"
#include "StopWait.h"
#include "WireTime.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

namespace ravik::sim {
namespace {

using Clock = std::chrono::steady_clock;
using Nanoseconds = std::chrono::nanoseconds;

// Bytes the device sent "long ago" are all there already.
constexpr Clock::time_point kLongAgo{};
// What the chip runs at until the host sets a rate.
constexpr std::uint32_t kDefaultBaud = 9'600;
constexpr TrText kAbsent = TrNoop("SimBackend", "the simulated display is switched off");

// The answer bytes that the device put on the wire at one moment (paced mode): they arrive one
// wire time after another, but not before the previous ones have.
struct OutputBurst {
    std::size_t bytes;
    Clock::time_point sentFrom;
};

// One open link to the shared display. It keeps the wire clocks of both directions when
// paced; unpaced, it hands bytes over at once and keeps no clock at all.
class SimLink final : public LinkDevice {
public:
    SimLink(std::shared_ptr<SimDisplay> display, SimOptions options, LinkContext& link)
        : display_(std::move(display)), options_(options), link_(link)
    {
        NoteDeviceOutput(kLongAgo);  // the pending bytes are already here
        RememberOutput();
    }

    bool Reset() override
    {
        display_->HostDroppedOutput();
        bursts_.clear();
        NoteDeviceOutput(kLongAgo);
        RememberOutput();
        return true;
    }

    bool SetDataCharacteristics(std::uint8_t, std::uint8_t, std::uint8_t) override { return true; }

    bool SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t) override
    {
        readTimeout_ = std::chrono::milliseconds(readTimeoutMs);
        return true;
    }

    // Any rate is accepted; what the device makes of bytes at that rate is its own affair.
    bool SetBaudRate(std::uint32_t baudRate) override
    {
        if (baudRate == 0)
            return false;
        baud_ = baudRate;
        return true;
    }

    bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override;
    bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override;

    bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) override
    {
        CatchUpWithOutsideChanges();
        rxBytes = static_cast<std::uint32_t>(
            ReadyBytes(Clock::now(), std::numeric_limits<std::size_t>::max()));
        txBytes = 0;  // a written byte is on the wire (or already at the device) at once
        return true;
    }

    bool Close() override { return !display_->Faults().closeFails; }

private:
    Nanoseconds ByteTime() const { return WireByteTime(baud_); }
    bool Paced() const { return options_.paced; }

    void CatchUpWithOutsideChanges();
    void RememberOutput() { knownOutput_ = display_->Output().Size(); }
    std::size_t BytesBeforePause(std::size_t limit) const;
    std::size_t ReadyBytes(Clock::time_point now, std::size_t limit) const;
    Clock::time_point ReadyTime(std::size_t bytes) const;
    std::size_t Take(std::uint8_t* buffer, std::size_t count);
    void NoteDeviceOutput(Clock::time_point sentFrom);
    bool WaitOut(Clock::time_point deadline, bool hasDeadline) const;
    bool SleepUntil(Clock::time_point until) const;
    bool NoteStopped() const;

    std::shared_ptr<SimDisplay> display_;
    SimOptions options_;
    LinkContext& link_;
    std::uint32_t baud_ = kDefaultBaud;
    Nanoseconds readTimeout_{0};
    // The output's size when this link last looked; another size means someone else (a test,
    // a fuzzer) changed the output in between.
    std::size_t knownOutput_ = 0;

    // Paced mode only.
    Clock::time_point toDeviceFreeAt_{};             // the host's wire is busy until then
    Clock::time_point fromDeviceFreeAt_ = kLongAgo;  // the last byte read had arrived by then
    std::deque<OutputBurst> bursts_;                 // covers display_->Output(), in order
};

void SimLink::CatchUpWithOutsideChanges()
{
    const std::size_t queued = display_->Output().Size();
    if (queued == knownOutput_)
        return;
    if (queued < knownOutput_)
        bursts_.clear();
    NoteDeviceOutput(Clock::now());
    RememberOutput();
}

// Bytes at the front of the output up to (not including) the first stall, at most `limit`.
std::size_t SimLink::BytesBeforePause(std::size_t limit) const
{
    return std::min(limit, display_->Output().PendingBytes().size());
}

// The bytes the host could read at `now`: those before the next stall whose wire time is over.
std::size_t SimLink::ReadyBytes(Clock::time_point now, std::size_t limit) const
{
    const std::size_t unstalled = BytesBeforePause(limit);
    if (!Paced())
        return unstalled;
    const Nanoseconds byteTime = ByteTime();
    std::size_t ready = 0;
    Clock::time_point wire = fromDeviceFreeAt_;
    for (const OutputBurst& burst : bursts_) {
        const Clock::time_point start = std::max(wire, burst.sentFrom);
        if (now < start + byteTime)
            break;
        const auto arrived = static_cast<std::size_t>((now - start) / byteTime);
        const std::size_t n = std::min(arrived, burst.bytes);
        ready += n;
        if (n < burst.bytes || ready >= unstalled)
            break;
        wire = start + byteTime * static_cast<std::int64_t>(n);
    }
    return std::min(ready, unstalled);
}

// When the first `bytes` bytes of the output will all have arrived (paced mode).
Clock::time_point SimLink::ReadyTime(std::size_t bytes) const
{
    const Nanoseconds byteTime = ByteTime();
    Clock::time_point wire = fromDeviceFreeAt_;
    for (const OutputBurst& burst : bursts_) {
        const Clock::time_point start = std::max(wire, burst.sentFrom);
        const std::size_t n = std::min(bytes, burst.bytes);
        wire = start + byteTime * static_cast<std::int64_t>(n);
        bytes -= n;
        if (bytes == 0)
            break;
    }
    return wire;
}

// Moves `count` bytes from the front of the output into `buffer` and reports them as sent.
std::size_t SimLink::Take(std::uint8_t* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    display_->Output().Take(buffer, count);  // never past a stall
    display_->DeviceSent(std::span<const std::uint8_t>(buffer, count), baud_);

    if (Paced()) {
        fromDeviceFreeAt_ = ReadyTime(count);
        std::size_t left = count;
        while (left > 0 && !bursts_.empty()) {
            const std::size_t n = std::min(left, bursts_.front().bytes);
            bursts_.front().bytes -= n;
            left -= n;
            if (bursts_.front().bytes == 0)
                bursts_.pop_front();
        }
    }
    return count;
}

// Accounts for bytes the device has added to its output since the last look.
void SimLink::NoteDeviceOutput(Clock::time_point sentFrom)
{
    if (!Paced())
        return;
    std::size_t covered = 0;
    for (const OutputBurst& burst : bursts_)
        covered += burst.bytes;
    const std::size_t queued = display_->Output().Size();
    if (queued > covered)
        bursts_.push_back({queued - covered, sentFrom});
}

// Each wait ends early when the port is asked to stop; false then.
bool SimLink::WaitOut(Clock::time_point deadline, bool hasDeadline) const
{
    return !(options_.realTimeouts && hasDeadline) || SleepUntil(deadline);
}

bool SimLink::SleepUntil(Clock::time_point until) const
{
    return SleepUnlessStopped(link_.StopToken(), until);
}

bool SimLink::NoteStopped() const
{
    link_.NoteFailure(LinkFailureKind::Stopped, Tr(kStoppedDetail));
    return false;
}

bool SimLink::Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got)
{
    got = 0;
    CatchUpWithOutsideChanges();
    const Clock::time_point start = Clock::now();
    const bool hasDeadline = readTimeout_ > Nanoseconds::zero();
    const Clock::time_point deadline = start + readTimeout_;
    OutputQueue& output = display_->Output();
    Clock::time_point now = start;

    while (got < count) {
        got += static_cast<std::uint32_t>(Take(buffer + got, ReadyBytes(now, count - got)));
        if (got == count)
            break;

        const std::size_t coming = BytesBeforePause(count - got);
        if (coming == 0) {
            // Nothing more before a stall or the end of what the device has to say: the read
            // runs into its time-out. A stall ends while the host is not looking.
            const bool waited = WaitOut(deadline, hasDeadline);
            if (output.StallsNow()) {
                output.ClearStall();
                if (Paced())
                    fromDeviceFreeAt_ = std::max(fromDeviceFreeAt_, Clock::now());
            }
            if (!waited)
                return NoteStopped();
            break;
        }
        // Paced: the rest is on its way.
        const Clock::time_point arrival = ReadyTime(coming);
        if (hasDeadline && arrival > deadline) {
            if (!SleepUntil(deadline))
                return NoteStopped();
            got +=
                static_cast<std::uint32_t>(Take(buffer + got, ReadyBytes(deadline, count - got)));
            break;
        }
        if (!SleepUntil(arrival))
            return NoteStopped();
        now = std::max(arrival, Clock::now());
    }
    RememberOutput();
    return true;
}

bool SimLink::Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written)
{
    written = count;
    if (count == 0)
        return true;
    CatchUpWithOutsideChanges();
    Clock::time_point arrived{};
    if (Paced()) {
        // The bytes reach the device once the last of them has crossed the wire.
        arrived = std::max(toDeviceFreeAt_, Clock::now()) +
                  ByteTime() * static_cast<std::int64_t>(count);
        toDeviceFreeAt_ = arrived;
        if (!SleepUntil(arrived)) {
            written = 0;
            return NoteStopped();
        }
    }
    display_->HostSends(std::span<const std::uint8_t>(buffer, count), baud_);
    NoteDeviceOutput(arrived);
    RememberOutput();
    return true;
}

class SimBackend final : public LinkBackend {
public:
    SimBackend(std::shared_ptr<SimDisplay> display, SimOptions options)
        : display_(std::move(display)), options_(options)
    {
    }

    bool CountDevices(std::uint32_t& count, LinkContext& /*link*/) override
    {
        count = display_->Faults().absent ? 0 : 1;
        return true;
    }

    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& link) override
    {
        if (index != 0 || display_->Faults().absent) {
            link.NoteFailure(LinkFailureKind::NoDevice, Tr(kAbsent));
            return nullptr;
        }
        display_->LinkOpened();
        return std::make_unique<SimLink>(display_, options_, link);
    }

private:
    std::shared_ptr<SimDisplay> display_;
    SimOptions options_;
};

}  // namespace

std::shared_ptr<LinkBackend> MakeSimBackend(std::shared_ptr<SimDisplay> display, SimOptions options)
{
    return std::make_shared<SimBackend>(std::move(display), options);
}

}  // namespace ravik::sim
