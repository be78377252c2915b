#include "Emulator.h"

#include "BitmapFile.h"
#include "ClockTime.h"
#include "FileWriter.h"
#include "FrameFormat.h"
#include "WireTime.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

namespace ravik::sim {
namespace {

using namespace std::chrono_literals;

// The host has finished an exchange once the line has been quiet this long; real clients go
// on within a few milliseconds between the steps of one exchange.
constexpr auto kQuietPeriod = 200ms;
// Upper bound of one wait, so a signal or a link open is noticed soon.
constexpr auto kLongestWait = 50ms;
// A paced wire hands its bytes over in bursts at least this far apart.
constexpr auto kShortestWait = 500us;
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
    // Taken before the path is published, so the first client's settings count as a change.
    settings_ = line_.Settings();
    if (settings_)
        baud_ = settings_->baud;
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
// keeps it open. Two things give an open away: our tty client (and most others) claims the
// line with TIOCEXCL, and a client sets its line settings right after opening. Either one,
// before the host has sent a byte on the new link, counts as one link open.
void Emulator::NoticeLinkOpen()
{
    bool opened = line_.TakeExclusiveClaim();
    const std::optional<LineSettings> settings = line_.Settings();
    if (settings && settings_ && !(*settings == *settings_))
        opened = true;
    if (settings) {
        settings_ = settings;
        baud_ = settings->baud;
    }
    if (!opened || linkFresh_)
        return;
    linkFresh_ = true;
    fromHost_.clear();
    stallUntil_.reset();
    if (options_.faultyLinks > 0 && display_.Count().linkOpens >= options_.faultyLinks)
        display_.Faults() = FaultPlan{};
    display_.LinkOpened();
    lastActivity_ = Clock::now();
    reportDue_ = true;
}

// Paced, the pty's buffer fills up while the wire carries what we read, so the host's writes
// wait for the wire; a host that asks without reading waits the same way, as on a real line.
bool Emulator::TakesHostBytes() const
{
    if (options_.paced && fromHost_.size() >= kChunkBytes)
        return false;
    return display_.Output().Size() < kAnswerBacklog;
}

void Emulator::ReadFromHost()
{
    std::uint8_t buffer[kChunkBytes];
    // A bounded number of reads a turn, so a host that never stops writing still lets us see
    // a signal or send answers.
    for (int turn = 0; turn < kReadsPerTurn && TakesHostBytes(); ++turn) {
        const ssize_t n = read(line_.MasterFd(), buffer, sizeof buffer);
        if (n <= 0)
            return;
        linkFresh_ = false;
        const Clock::time_point now = Clock::now();
        // Once the last exchange has begun, only our answers keep us going: a host that goes
        // on asking in vain does not keep us from ending.
        if (!AllExchangesServed())
            lastActivity_ = now;
        reportDue_ = true;
        if (options_.paced && baud_ != 0) {
            if (fromHost_.empty())
                inWireFreeAt_ = std::max(inWireFreeAt_, now);
            fromHost_.insert(fromHost_.end(), buffer, buffer + n);
        } else {
            display_.HostSends(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)),
                               baud_);
        }
    }
}

void Emulator::DeliverToDevice(Clock::time_point now)
{
    if (fromHost_.empty())
        return;
    const Clock::duration byteTime = ByteTime();
    std::size_t count = fromHost_.size();
    if (byteTime > Clock::duration::zero()) {
        const auto arrived = (now - inWireFreeAt_) / byteTime;
        count = std::min<std::size_t>(count, arrived > 0 ? static_cast<std::size_t>(arrived) : 0);
        inWireFreeAt_ += byteTime * static_cast<long>(count);
    }
    if (count == 0)
        return;
    scratch_.assign(fromHost_.begin(), fromHost_.begin() + static_cast<long>(count));
    fromHost_.erase(fromHost_.begin(), fromHost_.begin() + static_cast<long>(count));
    display_.HostSends(scratch_, baud_);
}

void Emulator::SendToHost(Clock::time_point now)
{
    OutputQueue& output = display_.Output();
    if (output.Empty()) {
        sending_ = false;
        return;
    }
    if (stallUntil_) {
        if (now < *stallUntil_)
            return;
        stallUntil_.reset();
        sending_ = false;  // the wire was idle during the stall
    }
    if (output.StallsNow()) {
        output.ClearStall();
        stallUntil_ = now + std::chrono::milliseconds(options_.pauseMs);
        return;
    }
    if (!sending_) {
        sending_ = true;
        outWireFreeAt_ = std::max(outWireFreeAt_, now);
    }

    // Up to the next stall, as much as the wire has carried by now.
    std::span<const std::uint8_t> bytes = output.PendingBytes();
    std::size_t limit = std::min(bytes.size(), kChunkBytes);
    const Clock::duration byteTime = ByteTime();
    if (byteTime > Clock::duration::zero()) {
        const auto sent = (now - outWireFreeAt_) / byteTime;
        limit = std::min<std::size_t>(limit, sent > 0 ? static_cast<std::size_t>(sent) : 0);
    }
    if (limit == 0)
        return;
    const ssize_t written = write(line_.MasterFd(), bytes.data(), limit);
    if (written <= 0)
        return;  // the client has not read what we sent; try again when the line takes more
    const auto count = static_cast<std::size_t>(written);
    display_.DeviceSent(bytes.first(count), baud_);
    output.Consume(count);
    outWireFreeAt_ += byteTime * static_cast<long>(count);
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
    if (const WriteOutcome written = WriteWholeFile(options_.logoOutFile, file); !written)
        std::cerr << "ravik-display-sim: cannot write " << options_.logoOutFile << ": "
                  << written.reason << '\n';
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

bool Emulator::WriteLog()
{
    if (options_.logFile.empty())
        return true;
    const std::string report = display_.ReportJson();
    const WriteOutcome written = WriteWholeFile(options_.logFile, report);
    if (written)
        return true;
    std::cerr << "ravik-display-sim: cannot write " << options_.logFile << ": " << written.reason
              << '\n';
    return false;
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
    const Clock::duration byteTime = ByteTime();
    if (!fromHost_.empty() && byteTime > Clock::duration::zero())
        wake = std::min(wake, inWireFreeAt_ + byteTime);
    if (stallUntil_)
        wake = std::min(wake, *stallUntil_);
    else if (!display_.Output().Empty() && byteTime > Clock::duration::zero())
        wake = std::min(wake, outWireFreeAt_ + byteTime);
    if (reportDue_)
        wake = std::min(wake, lastActivity_ + kQuietPeriod);
    return std::max(wake, now + kShortestWait);
}

int Emulator::Serve(const volatile std::sig_atomic_t& stopRequested)
{
    sigset_t unblocked;
    sigemptyset(&unblocked);
    while (!stopRequested && !done_) {
        NoticeLinkOpen();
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
        const bool wirePaced = options_.paced && baud_ != 0;
        pollfd fd{line_.MasterFd(), 0, 0};
        if (TakesHostBytes())
            fd.events |= POLLIN;
        if (unsent && !wirePaced)
            fd.events |= POLLOUT;  // paced output waits for its wire time instead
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
