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

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RawClient {
public:
    RawClient(const std::string& path, unsigned baud)
        : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios2 t{};
        if (fd_ < 0 || ioctl(fd_, TCGETS2, &t) != 0)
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
    Emulator sim({"--log", (dir / "log.json").string()});
    ASSERT_FALSE(sim.Device().empty());
    {
        RawClient slow(sim.Device(), 115200);
        ASSERT_TRUE(slow.Ok());
        slow.Send('w');
        EXPECT_TRUE(slow.Receive(300ms).empty());
    }
    {
        RawClient fast(sim.Device(), 8'000'000);
        ASSERT_TRUE(fast.Ok());
        fast.Send('w');
        EXPECT_EQ(fast.Receive(300ms), std::vector<std::uint8_t>{'4'});
    }
    EXPECT_EQ(sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Bytes("toDevice", 115200), std::vector<std::uint8_t>{'w'});
    EXPECT_EQ(report->Bytes("fromDevice", 8'000'000), std::vector<std::uint8_t>{'4'});
    EXPECT_EQ(report->counters["noiseBytes"].toInt(), 1);
    EXPECT_EQ(report->counters["snapshotRequests"].toInt(), 1);
    EXPECT_GE(report->counters["linkOpens"].toInt(), 2);
}

TEST(Emulator, HelpNamesEveryFaultAndBadOptionsAreUsageErrors)
{
    const ProcessResult help = RunProcess({EmulatorProgram(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* fault : {"absent", "silent", "close-fails", "first-answer=BYTE",
                              "closing-answer=BYTE", "bad-sum=GROUP", "short-group=GROUP",
                              "short-missing=BYTES", "pause-group=GROUP", "pause-after=BYTES",
                              "stop-after=GROUP", "no-go-ahead=PACKET", "wrong-go-ahead=PACKET",
                              "wrong-go-ahead-byte=BYTE", "pending=BYTES"})
        EXPECT_NE(help.out.find(fault), std::string::npos) << fault;

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--fault", "bad-sum=60"},
             {"--fault", "silent=1"},
             {"--fault", "no-such-fault"},
             {"--exit-after", "0"},
             {"--screen"},
             {"--bogus"},
         }) {
        std::vector<std::string> argv{EmulatorProgram()};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, 64) << args.back();
        EXPECT_EQ(run.out, "") << args.back();  // no path: nothing was served
    }
}

}  // namespace
}  // namespace ravik::e2e
