// SPDX-License-Identifier: Apache-2.0
// ravik-display-sim seen by a client of our own, which sets the line as a terminal program
// would.

#include "E2eSupport.h"

#include <gtest/gtest.h>

// termios2 for arbitrary rates; <termios.h> stays out of this file.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "FrameFormat.h"
#include "Uart.h"
#include "WireTime.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RawClient {
public:
    RawClient(const std::string& path, unsigned baud)
        : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        // Claimed, as a serial program claims its line: that is how the emulator sees an open.
        termios2 t{};
        if (fd_ < 0 || ioctl(fd_, TIOCEXCL) != 0 || ioctl(fd_, TCGETS2, &t) != 0)
            return;
        t.c_iflag = t.c_oflag = t.c_lflag = 0;
        t.c_cflag = BOTHER | CS8 | CREAD | CLOCAL;
        t.c_ispeed = t.c_ospeed = baud;
        ioctl(fd_, TCSETS2, &t);
    }
    ~RawClient()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    void Send(std::uint8_t byte) { ASSERT_EQ(write(fd_, &byte, 1), 1); }
    // Reads `count` bytes, each within 10 s of the one before (a busy machine may be slow to
    // run the emulator); `onRead(total)` is told how many have come after each read returns.
    // The bytes go to `received` when given.
    template <typename OnRead>
    bool ReceiveExactly(std::size_t count, OnRead onRead,
                        std::vector<std::uint8_t>* received = nullptr)
    {
        std::vector<std::uint8_t> buffer(count);
        std::size_t got = 0;
        pollfd p{fd_, POLLIN, 0};
        while (got < count && poll(&p, 1, 10'000) > 0) {
            const ssize_t n = read(fd_, buffer.data() + got, count - got);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
            onRead(got);
        }
        if (received)
            received->assign(buffer.begin(), buffer.begin() + static_cast<long>(got));
        return got == count;
    }
    // As much of `bytes` as the line takes within 10 ms.
    void Write(const std::vector<std::uint8_t>& bytes)
    {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 10) > 0)
            (void)!write(fd_, bytes.data(), bytes.size());
    }
    // Bytes that arrive within `wait`.
    std::vector<std::uint8_t> Receive(std::chrono::milliseconds wait)
    {
        std::vector<std::uint8_t> got;
        pollfd p{fd_, POLLIN, 0};
        while (poll(&p, 1, static_cast<int>(wait.count())) > 0) {
            std::uint8_t buffer[256];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

private:
    int fd_;
};

// The device understands its protocol only at 8,000,000 baud; the same request at another
// rate is noise. The client also closes and reopens the line in between.
TEST(Emulator, AnswersOnlyAtTheDevicesRate)
{
    ScratchDirectory dir;
    const fs::path log = dir / "log.json";
    Emulator sim({"--log", log.string()});
    ASSERT_FALSE(sim.Device().empty());
    const auto counter = [&](const char* name) {
        const std::optional<WireReport> report = ReadWireReport(log);
        return report ? report->counters[name].toInt() : -1;
    };
    {
        RawClient slow(sim.Device(), 115200);
        ASSERT_TRUE(slow.Ok());
        slow.Send('w');
        // The slow line stays open until the emulator has taken its byte as noise, so the
        // byte is judged at the rate it was sent at, however late the emulator gets to it.
        ASSERT_TRUE(WaitFor([&] { return counter("noiseBytes") == 1; }, 20s));
        EXPECT_TRUE(slow.Receive(0ms).empty());
    }
    {
        RawClient fast(sim.Device(), 8'000'000);
        ASSERT_TRUE(fast.Ok());
        fast.Send('w');
        std::vector<std::uint8_t> answer;
        EXPECT_TRUE(fast.ReceiveExactly(
            1, [](std::size_t) {}, &answer));
        EXPECT_EQ(answer, std::vector<std::uint8_t>{'4'});
    }
    EXPECT_EQ(sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(log);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Bytes("toDevice", 115200), std::vector<std::uint8_t>{'w'});
    // The one answer of the whole run went to the fast client.
    EXPECT_EQ(report->Bytes("fromDevice"), std::vector<std::uint8_t>{'4'});
    EXPECT_EQ(report->Bytes("fromDevice", 8'000'000), std::vector<std::uint8_t>{'4'});
    EXPECT_EQ(report->counters["noiseBytes"].toInt(), 1);
    EXPECT_EQ(report->counters["snapshotRequests"].toInt(), 1);
    EXPECT_GE(report->counters["linkOpens"].toInt(), 2);
}

// Paced, the emulator is a wire: no byte of a group reaches the client sooner than the wire
// could carry the request and the bytes before it, however fast the client asks. How much
// later than that each group's last byte came is shown, not checked (the machine decides).
TEST(Emulator, PacedNoByteArrivesBeforeItsWireTime)
{
    using Clock = std::chrono::steady_clock;
    const Clock::duration byteTime = WireByteTime(kTransferBaudRate);
    constexpr std::size_t kAnswer = kGroupBytes + kSumBytes;
    Emulator sim({"--pace"});
    ASSERT_FALSE(sim.Device().empty());
    RawClient host(sim.Device(), kTransferBaudRate);
    ASSERT_TRUE(host.Ok());
    host.Send('w');
    ASSERT_TRUE(host.ReceiveExactly(1, [](std::size_t) {}));

    std::vector<Clock::duration> lateness;
    std::size_t early = 0;  // reads that found a byte before its wire time
    for (int g = 0; g < kGroupCount; ++g) {
        const Clock::time_point asked = Clock::now();
        host.Send('A');
        ASSERT_TRUE(host.ReceiveExactly(kAnswer,
                                        [&](std::size_t got) {
                                            // The request's byte, then `got` answer bytes, one byte
                                            // time each.
                                            const Clock::duration earliest =
                                                byteTime * static_cast<long>(1 + got);
                                            const Clock::duration took = Clock::now() - asked;
                                            if (took < earliest)
                                                ++early;
                                            if (got == kAnswer)
                                                lateness.push_back(took - earliest);
                                        }))
            << "group " << g;
    }
    EXPECT_EQ(early, 0u) << "bytes came sooner than a wire carries them";
    std::sort(lateness.begin(), lateness.end());
    const auto us = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    };
    std::cout << "each group's last byte after its wire time: median "
              << us(lateness[lateness.size() / 2]) << " us, least " << us(lateness.front())
              << " us, most " << us(lateness.back()) << " us\n";
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(Emulator, HelpNamesEveryFaultAndBadOptionsAreUsageErrors)
{
    const ProcessResult help = RunProcess({EmulatorProgram(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* fault :
         {"absent", "silent", "first-answer=BYTE", "closing-answer=BYTE", "bad-sum=GROUP",
          "short-group=GROUP", "short-missing=BYTES", "pause-group=GROUP", "pause-after=BYTES",
          "stop-after=GROUP", "no-go-ahead=PACKET", "wrong-go-ahead=PACKET",
          "wrong-go-ahead-byte=BYTE", "pending=BYTES"})
        EXPECT_NE(help.out.find(fault), std::string::npos) << fault;
    // Closing a pseudo-terminal cannot fail, so that fault is not offered.
    EXPECT_EQ(help.out.find("close-fails"), std::string::npos);

    // Refused at start, before a path is printed, with one plain line: bad values, and files
    // that could not be written at the end of a long run.
    ScratchDirectory dir;
    WriteBitmap(dir / "file.bmp", 1, 1, {0});
    fs::create_directory(dir / "folder");
    const std::string inAFile = (dir / "file.bmp" / "log.json").string();
    const std::string folder = (dir / "folder").string();
    const std::string missing = (dir / "no-such-folder" / "log.json").string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--fault", "bad-sum=60"},
             {"--fault", "silent=1"},
             {"--fault", "no-such-fault"},
             {"--fault", "close-fails"},
             {"--fault", "pending=0x"},
             {"--exit-after", "0"},
             {"--exit-after", "-1"},
             {"--exit-after", "99999999999"},
             {"--pause-ms", "1x"},
             {"--screen"},
             {"--bogus"},
             {"--log", missing},
             {"--log", folder},
             {"--log", inAFile},
             {"--logo-out", missing},
             {"--logo-out", folder},
         }) {
        std::vector<std::string> argv{EmulatorProgram()};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, 64) << args.back();
        EXPECT_EQ(run.out, "") << args.back();  // no path: nothing was served
        EXPECT_TRUE(run.err.starts_with("ravik-display-sim: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_FALSE(fs::exists(missing));
}

// --link gives the pseudo-terminal a name that stays: a stale link from a killed run is
// replaced, anything else is refused, and the link goes when the emulator ends.
TEST(Emulator, LinkNamesItsTerminalWhileItServes)
{
    ScratchDirectory dir;
    const fs::path link = dir / "display";
    fs::create_symlink("/nonexistent/pts/99", link);
    {
        Emulator sim({"--link", link.string()});
        ASSERT_FALSE(sim.Device().empty());
        EXPECT_EQ(fs::read_symlink(link), fs::path(sim.Device()));
        const ProcessResult run =
            RunDisplay({"snapshot", "--device", link.string(), (dir / "shot.bmp").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(sim.Stop(), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    }
    WriteBitmap(dir / "taken.bmp", 1, 1, {0});
    const auto before = fs::file_size(dir / "taken.bmp");
    for (const fs::path& refused : {dir / "taken.bmp", dir / "no-such-folder" / "display"}) {
        const ProcessResult run = RunProcess({EmulatorProgram(), "--link", refused.string()});
        EXPECT_EQ(run.exitCode, 64) << refused;
        EXPECT_EQ(run.out, "") << refused;
        EXPECT_TRUE(
            run.err.starts_with("ravik-display-sim: cannot make --link " + refused.string()))
            << run.err;
    }
    EXPECT_EQ(fs::file_size(dir / "taken.bmp"), before);
    EXPECT_FALSE(fs::is_symlink(dir / "taken.bmp"));
}

// A screen file it cannot show ends it at start with one line that names the file, exit 3,
// and nothing is read without end: a folder, an endless device, a frame too long.
TEST(Emulator, AScreenItCannotShowIsRefusedAtStart)
{
    ScratchDirectory dir;
    fs::create_directory(dir / "folder");
    test::WriteBytes(dir / "long.rgb555", std::vector<std::uint8_t>(614'401, 0x11));
    test::WriteBytes(dir / "text.bmp", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {
             Case{(dir / "folder").string(), "it is a folder"},
             Case{"/dev/zero", "it is larger than 16 MiB"},
             Case{(dir / "long.rgb555").string(), "it is longer than one frame"},
             Case{(dir / "text.bmp").string(), "it is not a 24- or 32-bit bitmap"},
             Case{(dir / "missing.bmp").string(), "No such file or directory"},
         }) {
        const ProcessResult run = RunProcess({EmulatorProgram(), "--screen", c.path});
        EXPECT_EQ(run.exitCode, 3) << c.path << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.path;
        EXPECT_TRUE(run.err.starts_with("ravik-display-sim: " + c.path + ": " + c.reason + "; "))
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// It used to take 11 s with a host writing. A SIGTERM it does not act on within Stop()'s grace
// period is followed by SIGKILL, which shows in the exit code.
TEST(Emulator, SigtermEndsItPromptlyWithTheLogWritten)
{
    struct Case {
        const char* name;
        bool hostWrites;  // a host that writes without pause (noise at 8,000,000 baud)
    };
    for (const Case c : {Case{"idle", false}, Case{"host writing without pause", true}}) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        Emulator sim({"--log", (dir / "log.json").string()});
        ASSERT_FALSE(sim.Device().empty());
        RawClient host(sim.Device(), 8'000'000);
        ASSERT_TRUE(host.Ok());
        const std::int64_t before = sim.BytesRead();
        std::atomic<bool> writing{c.hostWrites};
        std::thread writer([&] {
            const std::vector<std::uint8_t> noise(4096, 'x');
            while (writing)
                host.Write(noise);
        });
        // Stopped while it takes the host's bytes in.
        if (c.hostWrites) {
            EXPECT_TRUE(WaitFor([&] { return sim.BytesRead() - before >= 64 * 1024; }, 20s));
        }

        const int code = sim.Stop();
        writing = false;
        writer.join();
        EXPECT_EQ(code, 0);
        const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
        ASSERT_TRUE(report);
        EXPECT_EQ(report->counters["noiseBytes"].toInt() > 0, c.hostWrites);
    }
}

// A disk slower at each synced write than the host's 300 ms read time-out, as a busy machine's
// can be: the emulator rewrites its log after each quiet spell (here between snapshots half a
// second apart) beside its serving, so each next snapshot is answered in time; the log still
// holds every frame once it has ended.
TEST(Emulator, ASlowDiskNeverHoldsUpItsAnswers)
{
    ScratchDirectory dir;
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, DevicePicture(5));
    std::map<std::string, std::string> slowDisk = {{"LD_PRELOAD", SLOW_SYNC_LIBRARY},
                                                   {"RAVIK_SLOW_SYNC_MS", "400"}};
    // Under AddressSanitizer the preloaded library comes before the sanitizer's own.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        slowDisk["ASAN_OPTIONS"] = std::string(asan) + ":verify_asan_link_order=0";
    else
        slowDisk["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    Emulator sim({"--screen", (dir / "screen.bmp").string(), "--log", (dir / "log.json").string()},
                 slowDisk);
    ASSERT_FALSE(sim.Device().empty());

    const ProcessResult run = RunDisplay({"snapshot", "--device", sim.Device(), "--repeat", "3",
                                          "--interval", "0.5", (dir / "shot-{n}.bmp").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* shot : {"shot-1.bmp", "shot-2.bmp", "shot-3.bmp"}) {
        const std::optional<DecodedBitmap> picture = ReadBitmap(dir / shot);
        ASSERT_TRUE(picture) << shot;
        EXPECT_TRUE(picture->pixels == DevicePicture(5)) << shot;
    }
    EXPECT_EQ(sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->counters["framesSent"].toInt(), 3);
}

// A client that starts the next exchange at once after the last one allowed gets no answer,
// and the emulator ends on its own.
TEST(Emulator, ExitAfterServesExactlyThatManyExchanges)
{
    ScratchDirectory dir;
    // Through the emulator's link, which goes with it: the pseudo-terminal's own name is free
    // once it has ended and another test's emulator may be given it.
    const fs::path link = dir / "display";
    Emulator sim(
        {"--exit-after", "1", "--log", (dir / "log.json").string(), "--link", link.string()});
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult run =
        RunDisplay({"snapshot", "--repeat", "3", "--interval", "0", "--device", link.string(),
                    (dir / "shot-{n}.bmp").string()});
    EXPECT_NE(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "shot-1.bmp")) << run.err;
    EXPECT_FALSE(fs::exists(dir / "shot-2.bmp")) << run.err;
    EXPECT_FALSE(fs::exists(dir / "shot-3.bmp")) << run.err;
    EXPECT_EQ(sim.WaitForExit(5s), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->counters["snapshotRequests"].toInt(), 1);
    EXPECT_EQ(report->counters["framesSent"].toInt(), 1);
}

}  // namespace
}  // namespace ravik::e2e
