// SPDX-License-Identifier: Apache-2.0
#include "PtyDevice.h"

#include "WaitFor.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace ravik::reliability {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kProtocolBaud = 8'000'000;
// The wire's speed at 8,000,000 baud, 10 bits a byte: 800 bytes every millisecond.
constexpr std::size_t kFloodBurst = 800;
constexpr auto kFloodPeriod = std::chrono::milliseconds(1);
// A device gone after an upload first stops taking bytes, so the host's closing command
// waits in its write, then goes: long enough for the host to have reopened the line.
constexpr auto kGoneAfter = std::chrono::milliseconds(700);
// Generous: a busy machine may leave the device's thread off the processor for a while.
constexpr auto kTurnAtMost = std::chrono::seconds(20);

}  // namespace

std::vector<std::uint8_t> ReceivedAtWrongBaud(std::uint8_t byte, std::uint32_t deviceBaud,
                                              std::uint32_t hostBaud)
{
    // Time in host bit times; the device's bit lasts `ratio` of them.
    const double ratio = static_cast<double>(hostBaud) / deviceBaud;
    const auto level = [&](double t) {
        const int bit = static_cast<int>(t / ratio);
        if (bit == 0)
            return false;  // start bit
        if (bit <= 8)
            return ((byte >> (bit - 1)) & 1) != 0;
        return true;  // stop bit and idle line
    };
    std::vector<std::uint8_t> received;
    const double end = 10 * ratio;
    for (double t = 0; t < end;) {
        if (level(t)) {
            t += 1;
            continue;
        }
        std::uint8_t value = 0;
        for (int i = 0; i < 8; ++i)
            if (level(t + 1.5 + i))
                value |= static_cast<std::uint8_t>(1u << i);
        received.push_back(level(t + 9.5) ? value : 0);
        t += 10;
    }
    return received;
}

PtyDevice::PtyDevice()
{
    // Raw from the start, so nothing the device sends before the host's first open is held
    // back as a line.
    std::string error;
    if (line_.Open(error))
        thread_ = std::thread([this] { Serve(); });
}

PtyDevice::~PtyDevice()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool PtyDevice::SetFault(LineFault fault)
{
    lineFull_ = false;
    fault_ = fault;
    // The turn under way may still have read the old fault; the one after it began later.
    const std::uint64_t now = turns_;
    return test::WaitFor([&] { return turns_ >= now + 2; }, kTurnAtMost,
                         std::chrono::milliseconds(1));
}

bool PtyDevice::WaitUntilLineFull()
{
    return test::WaitFor([&] { return lineFull_.load(); }, kTurnAtMost,
                         std::chrono::milliseconds(1));
}

void PtyDevice::Serve()
{
    std::vector<std::uint8_t> pending;
    const std::vector<std::uint8_t> flood(kFloodBurst, kFloodByte);
    Clock::time_point nextFlood = Clock::now();
    const std::vector<std::uint8_t> torrent(16384, kFloodByte);
    while (!stop_) {
        if (GoneAway())
            return;
        // Read once a turn, so a turn runs under one fault from its beginning to its end.
        const LineFault fault = fault_;
        const bool flooding = fault == LineFault::Flood || fault == LineFault::Torrent;
        const int master = line_.MasterFd();
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, flooding ? 0 : 1);
        std::uint8_t chunk[16384];
        const ssize_t n = read(master, chunk, sizeof chunk);
        // The host claims the line exclusively when it opens it, before it sends anything:
        // looked at after the read, a claim comes before the bytes just read. The device
        // starts afresh, and the claim is given back so the next open works, as the
        // emulator does it.
        if (line_.TakeExclusiveClaim()) {
            display_.LinkOpened();
            pending.clear();
        }
        if (n > 0)
            display_.HostSends({chunk, static_cast<std::size_t>(n)}, kProtocolBaud);
        StopTakingBytesAfterUpload(fault);
        SendAnswers(pending, fault);
        if (fault == LineFault::Flood && Clock::now() >= nextFlood) {
            // A real chip drops what does not fit; so does this line.
            NoteWhetherItFit(write(master, flood.data(), flood.size()), flood.size());
            nextFlood += kFloodPeriod;
        } else if (fault == LineFault::Flood) {
            std::this_thread::sleep_until(nextFlood);
        }
        if (fault != LineFault::Flood)
            nextFlood = Clock::now();
        if (fault == LineFault::Torrent)
            NoteWhetherItFit(write(master, torrent.data(), torrent.size()), torrent.size());
        ++turns_;
    }
}

void PtyDevice::NoteWhetherItFit(ssize_t written, std::size_t size)
{
    if (written < static_cast<ssize_t>(size))
        lineFull_ = true;
}

void PtyDevice::StopTakingBytesAfterUpload(LineFault fault)
{
    if (fault != LineFault::GoneAfterUpload || goneAt_ || display_.Count().logosReceived == 0)
        return;
    // Before the closing answer goes out, so the host cannot get its command in first: output
    // stopped on the line leaves the host's writes no room. The stop belongs to the line, so
    // a descriptor of our own sets it and may close again.
    const int slave = open(line_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) {
        tcflow(slave, TCOOFF);
        close(slave);
    }
    goneAt_ = Clock::now() + kGoneAfter;
}

bool PtyDevice::GoneAway()
{
    if (!goneAt_ || Clock::now() < *goneAt_)
        return false;
    // Closing the master hangs the line up: the host's waiting write fails.
    line_.Close();
    return true;
}

void PtyDevice::SendAnswers(std::vector<std::uint8_t>& pending, LineFault fault)
{
    sim::OutputQueue& output = display_.Output();
    const std::span<const std::uint8_t> answers = output.AllBytes();
    if (fault == LineFault::WrongBaud) {
        for (const std::uint8_t byte : answers) {
            const std::vector<std::uint8_t> seen =
                ReceivedAtWrongBaud(byte, kWrongDeviceBaud, kProtocolBaud);
            pending.insert(pending.end(), seen.begin(), seen.end());
        }
    } else {
        pending.insert(pending.end(), answers.begin(), answers.end());
    }
    output.Clear();
    std::size_t sent = 0;
    while (sent < pending.size()) {
        const ssize_t n = write(line_.MasterFd(), pending.data() + sent, pending.size() - sent);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(sent));
}

}  // namespace ravik::reliability
