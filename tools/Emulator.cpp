// SPDX-License-Identifier: Apache-2.0
#include "Emulator.h"

#include "BitmapFile.h"
#include "ClockTime.h"
#include "FrameFormat.h"
#include "WireTime.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace ravik::sim {
namespace {

using namespace std::chrono_literals;

// The host has finished an exchange once the line has been quiet this long; real clients go
// on within a few milliseconds between the steps of one exchange.
constexpr auto kQuietPeriod = 200ms;
// Upper bound of one wait, so a signal or a link open is noticed soon.
constexpr auto kLongestWait = 50ms;
// A paced wire hands its bytes over in bursts at least this far apart; the last byte of a run
// goes over the moment its wire time ends.
constexpr auto kBurst = 500us;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr int kReadsPerTurn = 16;
// Answers waiting beyond this many bytes (more than a whole frame) stop us taking requests.
constexpr std::size_t kAnswerBacklog = 1024 * 1024;

}  // namespace

Emulator::Emulator(SimDisplay& display, PtyLine& line, const EmulatorOptions& options)
    : display_(display), line_(line), options_(options)
{
    scratch_.reserve(kChunkBytes);
    // --exit-after N: the device itself stops at N, so a client quick to start exchange N + 1
    // before we notice the end gets no answer instead of a whole exchange.
    display_.SetExchangeLimit(options_.exitAfter);
    if (const std::optional<LineSettings> settings = line_.Settings())
        baud_ = settings->baud;
}

Emulator::Clock::duration Emulator::ByteTime() const
{
    if (!options_.paced || baud_ == 0)
        return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(WireByteTime(baud_));
}

bool Emulator::AllExchangesServed() const
{
    return options_.exitAfter > 0 && display_.ExchangesBegun() >= options_.exitAfter;
}

// A pseudo-terminal does not tell us when a client opens the slave, since our own descriptor
// keeps it open. The client's exclusive claim (TIOCEXCL, which our tty client and most others
// make right after opening) gives the open away; line settings do not, since a client also
// changes them at close when it puts back the ones it found. Looked at after each read, a
// claim comes before the bytes just read.
void Emulator::NoticeLinkOpen()
{
    const bool opened = line_.TakeExclusiveClaim();
    if (const std::optional<LineSettings> settings = line_.Settings(); settings) {
        baud_ = settings->baud;
        toDevice_.SetByteTime(ByteTime());
        toHost_.SetByteTime(ByteTime());
    }
    if (!opened)
        return;
    const Clock::time_point now = Clock::now();
    fromHost_.clear();
    toDevice_.Clear();
    stallUntil_.reset();
    hostFull_ = false;
    if (options_.faultyLinks > 0 && display_.Count().linkOpens >= options_.faultyLinks)
        display_.Faults() = FaultPlan{};
    display_.LinkOpened();
    toHost_.Clear();
    toHost_.Enqueue(display_.Output().Size(), now);
    lastActivity_ = now;
    reportDue_ = true;
}

// Paced, the pty's buffer fills up while the wire carries what we read, so the host's writes
// wait for the wire; a host that asks without reading waits the same way, as on a real line.
bool Emulator::TakesHostBytes() const
{
    if (toDevice_.Paced() && fromHost_.size() >= kChunkBytes)
        return false;
    return display_.Output().Size() < kAnswerBacklog;
}

void Emulator::ReadFromHost()
{
    if (!TakesHostBytes()) {
        NoticeLinkOpen();
        return;
    }
    std::uint8_t buffer[kChunkBytes];
    // A bounded number of reads a turn, so a host that never stops writing still lets us see
    // a signal or send answers.
    for (int turn = 0; turn < kReadsPerTurn && TakesHostBytes(); ++turn) {
        const ssize_t n = read(line_.MasterFd(), buffer, sizeof buffer);
        NoticeLinkOpen();
        if (n <= 0)
            return;
        const Clock::time_point now = Clock::now();
        // Once the last exchange has begun, only our answers keep us going: a host that goes
        // on asking in vain does not keep us from ending.
        if (!AllExchangesServed())
            lastActivity_ = now;
        reportDue_ = true;
        const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(n));
        if (toDevice_.Paced()) {
            fromHost_.insert(fromHost_.end(), bytes.begin(), bytes.end());
            toDevice_.Enqueue(bytes.size(), now);
        } else {
            HandToDevice(bytes, now);
        }
    }
}

// The device answers a request once it has arrived, never sooner: its answer starts on the
// wire no earlier than the moment the request's last byte arrived.
void Emulator::HandToDevice(std::span<const std::uint8_t> bytes, Clock::time_point arrived)
{
    const std::size_t before = display_.Output().Size();
    display_.HostSends(bytes, baud_);
    const std::size_t after = display_.Output().Size();
    if (after > before)
        toHost_.Enqueue(after - before, arrived);
}

void Emulator::DeliverToDevice(Clock::time_point now)
{
    const std::size_t count = std::min(toDevice_.ArrivedBy(now), fromHost_.size());
    if (count == 0)
        return;
    const Clock::time_point arrived = toDevice_.ArrivalOf(count);
    toDevice_.Leave(count);
    scratch_.assign(fromHost_.begin(), fromHost_.begin() + static_cast<long>(count));
    fromHost_.erase(fromHost_.begin(), fromHost_.begin() + static_cast<long>(count));
    HandToDevice(scratch_, arrived);
}

// The display's output changes only through HandToDevice and a link open, which tell the wire;
// should anything else ever queue or drop answers, they go out from now on.
void Emulator::KeepOutputWireInStep(Clock::time_point now)
{
    const std::size_t size = display_.Output().Size();
    if (toHost_.Queued() > size) {
        toHost_.Clear();
        toHost_.Enqueue(size, now);
    } else if (toHost_.Queued() < size) {
        toHost_.Enqueue(size - toHost_.Queued(), now);
    }
}

void Emulator::SendToHost(Clock::time_point now)
{
    OutputQueue& output = display_.Output();
    KeepOutputWireInStep(now);
    if (output.Empty())
        return;
    if (stallUntil_) {
        if (now < *stallUntil_)
            return;
        stallUntil_.reset();
    }
    if (output.StallsNow()) {
        // The stall begins once the bytes before it are over the wire.
        output.ClearStall();
        stallUntil_ = (toHost_.Paced() ? toHost_.StartOfNext() : now) +
                      std::chrono::milliseconds(options_.pauseMs);
        toHost_.HoldUntil(*stallUntil_);
        return;
    }

    // Up to the next stall, as much as the wire has carried by now.
    const std::span<const std::uint8_t> bytes = output.PendingBytes();
    const std::size_t limit = std::min({bytes.size(), kChunkBytes, toHost_.ArrivedBy(now)});
    if (limit == 0)
        return;
    const ssize_t written = write(line_.MasterFd(), bytes.data(), limit);
    hostFull_ = written < static_cast<ssize_t>(limit);
    if (written <= 0)
        return;  // the client has not read what we sent; try again when the line takes more
    const auto count = static_cast<std::size_t>(written);
    display_.DeviceSent(bytes.first(count), baud_);
    output.Consume(count);
    toHost_.Leave(count);
    lastActivity_ = now;
    reportDue_ = true;
}

void Emulator::SaveNewStartupPicture()
{
    const int received = display_.Count().logosReceived;
    if (received == logosSaved_)
        return;
    logosSaved_ = received;
    const std::vector<std::uint16_t>& words = display_.StartupPicture();
    if (options_.logoOutFile.empty() ||
        words.size() != static_cast<std::size_t>(kScreenWidth) * kScreenHeight)
        return;
    const std::vector<std::uint8_t> file =
        EncodeBitmap24(kScreenWidth, kScreenHeight, [&](int y, std::span<Colour> row) {
            const std::uint16_t* source = words.data() + static_cast<std::size_t>(y) * kScreenWidth;
            std::transform(source, source + kScreenWidth, row.begin(), DeviceToColor);
        });
    files_.Post(options_.logoOutFile, std::string(file.begin(), file.end()));
}

// The whole frame is queued by the time it counts as sent, so a change never tears a frame.
void Emulator::ChangeScreenAfterFrame()
{
    const int sent = display_.Count().framesSent;
    if (sent == framesSeen_)
        return;
    framesSeen_ = sent;
    if (sent > options_.changingFrames)
        return;
    constexpr int kSquare = 64;
    constexpr int kSquaresPerRow = kScreenWidth / kSquare;
    const int left = ((sent - 1) % kSquaresPerRow) * kSquare;
    const int top = ((sent - 1) / kSquaresPerRow % (kScreenHeight / kSquare)) * kSquare;
    std::vector<std::uint16_t> words = display_.Screen();
    for (int y = top; y < top + kSquare; ++y)
        for (int x = left; x < left + kSquare; ++x)
            words[static_cast<std::size_t>(y) * kScreenWidth + x] ^= 0x7FFF;
    display_.SetScreen(std::move(words));
}

void Emulator::WriteLog()
{
    if (!options_.logFile.empty())
        files_.Post(options_.logFile, display_.ReportJson());
}

void Emulator::AfterQuietPeriod(Clock::time_point now)
{
    const bool idle = display_.Output().Empty() && fromHost_.empty() && !stallUntil_;
    if (!reportDue_ || !idle || now - lastActivity_ < kQuietPeriod)
        return;
    reportDue_ = false;
    WriteLog();
    if (AllExchangesServed())
        done_ = true;
}

Emulator::Clock::time_point Emulator::NextWake(Clock::time_point now) const
{
    Clock::time_point wake = now + kLongestWait;
    if (!fromHost_.empty() && toDevice_.Paced())
        wake = std::min(wake, toDevice_.NextHandOver(now, fromHost_.size(), kBurst));
    const OutputQueue& output = display_.Output();
    if (stallUntil_)
        wake = std::min(wake, *stallUntil_);
    else if (!output.Empty() && toHost_.Paced() && !hostFull_)
        wake = std::min(wake, toHost_.NextHandOver(now, output.PendingBytes().size(), kBurst));
    if (reportDue_)
        wake = std::min(wake, lastActivity_ + kQuietPeriod);
    return wake;
}

int Emulator::Serve(const volatile std::sig_atomic_t& stopRequested)
{
    sigset_t unblocked;
    sigemptyset(&unblocked);
    while (!stopRequested && !done_) {
        ReadFromHost();
        Clock::time_point now = Clock::now();
        DeliverToDevice(now);
        ChangeScreenAfterFrame();
        SaveNewStartupPicture();
        SendToHost(now);
        AfterQuietPeriod(now);
        if (done_)
            break;

        now = Clock::now();
        const bool unsent = !display_.Output().Empty() && !stallUntil_;
        pollfd fd{line_.MasterFd(), 0, 0};
        if (TakesHostBytes())
            fd.events |= POLLIN;
        if (unsent && (!toHost_.Paced() || hostFull_))
            fd.events |= POLLOUT;  // paced output waits for its wire time, unless the line is full
        const timespec timeout = ToTimespec(NextWake(now) - now);
        if (ppoll(&fd, 1, &timeout, &unblocked) < 0 && errno != EINTR) {
            std::perror("ravik-display-sim: ppoll");
            return 1;
        }
    }
    WriteLog();
    return 0;
}

}  // namespace ravik::sim
