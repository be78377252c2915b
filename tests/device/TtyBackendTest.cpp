// SPDX-License-Identifier: Apache-2.0
// The tty backend over a real pseudo-terminal: the test holds the master side and plays the
// device, the backend opens the slave path as it would open /dev/ttyUSB0.

#include "Ftd2xx.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "Uart.h"

#include <gtest/gtest.h>

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ravik;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Every byte value, in an order that puts the ones a cooked tty would eat or change
// (CR, LF, XON/XOFF, ^C, 0xFF) all over the stream.
std::vector<std::uint8_t> TestPattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

class TtyBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        slavePath_ = ::ptsname(master_);
        link_.UseBackend(MakeTtyBackend(slavePath_));
    }

    void TearDown() override
    {
        if (handle_)
            FT_Close(handle_);
        CloseMaster();
    }

    void CloseMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    // Opens device 0 the way the port does, with the given read time-out.
    void OpenLink(ULONG readTimeoutMs, ULONG baudRate = 8'000'000)
    {
        ASSERT_EQ(FT_Open(link_, 0, &handle_), FT_OK);
        ASSERT_EQ(FT_ResetDevice(handle_), FT_OK);
        ASSERT_EQ(FT_SetDataCharacteristics(handle_, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
                  FT_OK);
        ASSERT_EQ(FT_SetTimeouts(handle_, readTimeoutMs, 0), FT_OK);
        ASSERT_EQ(FT_SetBaudRate(handle_, baudRate), FT_OK);
    }

    // The slave's line settings, as the master side reports them.
    termios2 SlaveLine() const
    {
        termios2 line{};
        EXPECT_EQ(::ioctl(master_, TCGETS2, &line), 0);
        return line;
    }

    // Sends from the device's side, waiting for room as a slow reader frees it.
    void SendFromDevice(const std::vector<std::uint8_t>& bytes) const
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            ASSERT_TRUE(n < 0 && errno == EAGAIN) << "master write failed: " << errno;
            pollfd entry{master_, POLLOUT, 0};
            ASSERT_EQ(::poll(&entry, 1, 5000), 1) << "the link stopped reading";
        }
    }

    // Receives on the device's side until `count` bytes came or nothing came for a while.
    std::vector<std::uint8_t> ReceiveOnDevice(std::size_t count) const
    {
        std::vector<std::uint8_t> bytes(count);
        std::size_t got = 0;
        while (got < count) {
            pollfd entry{master_, POLLIN, 0};
            if (::poll(&entry, 1, 5000) != 1)
                break;
            const ssize_t n = ::read(master_, bytes.data() + got, count - got);
            if (n > 0)
                got += static_cast<std::size_t>(n);
            else if (!(n < 0 && errno == EAGAIN))
                break;
        }
        bytes.resize(got);
        return bytes;
    }

    DWORD RxWhenSettled(DWORD expected) const
    {
        // The pty hands written bytes to the other side a moment later.
        DWORD rx = 0, tx = 0, events = 0;
        const auto giveUp = Clock::now() + 2s;
        do {
            EXPECT_EQ(FT_GetStatus(handle_, &rx, &tx, &events), FT_OK);
            if (rx == expected)
                break;
            std::this_thread::sleep_for(1ms);
        } while (Clock::now() < giveUp);
        return rx;
    }

    int master_ = -1;
    std::string slavePath_;
    LinkContext link_;
    FT_HANDLE handle_ = nullptr;
};

TEST_F(TtyBackendTest, ArbitraryBaudRateIsSetWithTermios2AndReadBack)
{
    for (const ULONG rate : {2'400u, 8'000'000u, 1'234'567u}) {
        SCOPED_TRACE(rate);
        OpenLink(300, rate);
        const termios2 line = SlaveLine();
        EXPECT_EQ(line.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
        EXPECT_EQ(line.c_ospeed, rate);
        EXPECT_EQ(line.c_ispeed, rate);
        ASSERT_EQ(FT_Close(handle_), FT_OK);
        handle_ = nullptr;
    }
    ASSERT_EQ(FT_Open(link_, 0, &handle_), FT_OK);
    EXPECT_NE(FT_SetBaudRate(handle_, 0), FT_OK) << "0 would hang up the line";
}

TEST_F(TtyBackendTest, StopBitsAndParityFollowTheCodes)
{
    struct Case {
        UCHAR stopBits, parity;
        tcflag_t expected;
    };
    const Case cases[] = {
        {FT_STOP_BITS_1, FT_PARITY_NONE, 0},
        {FT_STOP_BITS_2, FT_PARITY_NONE, CSTOPB},
        {FT_STOP_BITS_1, FT_PARITY_ODD, PARENB | PARODD},
        {FT_STOP_BITS_1, FT_PARITY_EVEN, PARENB},
        {FT_STOP_BITS_2, FT_PARITY_MARK, CSTOPB | PARENB | CMSPAR | PARODD},
        {FT_STOP_BITS_1, FT_PARITY_SPACE, PARENB | CMSPAR},
    };
    ASSERT_EQ(FT_Open(link_, 0, &handle_), FT_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.stopBits) << "/" << int(c.parity));
        ASSERT_EQ(FT_SetDataCharacteristics(handle_, FT_BITS_8, c.stopBits, c.parity), FT_OK);
        const termios2 line = SlaveLine();
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        // The pty driver always clears PARENB; the bits that pick the kind of parity stay.
        EXPECT_EQ(line.c_cflag & (CSTOPB | PARODD | CMSPAR), c.expected & ~PARENB);
    }
    // One and a half stop bits and unknown parity codes cannot be set on this driver.
    EXPECT_NE(FT_SetDataCharacteristics(handle_, FT_BITS_8, 1, FT_PARITY_NONE), FT_OK);
    EXPECT_NE(FT_SetDataCharacteristics(handle_, FT_BITS_8, FT_STOP_BITS_1, 5), FT_OK);
}

TEST_F(TtyBackendTest, ReadReturnsWhatCameWhenTheTimeOutRunsOut)
{
    OpenLink(300);
    const auto sent = TestPattern(100);
    SendFromDevice(sent);

    std::vector<std::uint8_t> buffer(1000);
    DWORD got = 0;
    const auto start = Clock::now();
    ASSERT_EQ(FT_Read(handle_, buffer.data(), 1000, &got), FT_OK);
    const auto elapsed = Clock::now() - start;

    ASSERT_EQ(got, 100u);
    buffer.resize(got);
    EXPECT_EQ(buffer, sent);
    EXPECT_GE(elapsed, 300ms);
    // It ends at the time-out instead of waiting for the bytes that never come; how soon
    // after it is the machine's business.
    EXPECT_LT(elapsed, 30s);
}

// Without a write time-out a write still ends when the other side stops taking bytes: the
// pty's buffer fills and stays full, as with a device that hangs.
TEST_F(TtyBackendTest, AWriteNobodyTakesEndsShortInsteadOfHanging)
{
    OpenLink(300);
    const std::vector<std::uint8_t> bytes(1 << 20, 0x55);
    DWORD written = 0;
    ASSERT_EQ(FT_Write(handle_, const_cast<std::uint8_t*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()), &written),
              FT_OK);
    EXPECT_LT(written, bytes.size());
}

TEST_F(TtyBackendTest, TheTimeOutIsOneDeadlineForTheWholeRead)
{
    OpenLink(300);
    // A byte every 50 ms for up to 30 s: a time-out that restarted with each byte would keep
    // the read waiting until the trickle stops. The read must end while bytes still come.
    constexpr int kTrickleBytes = 600;
    std::atomic<bool> readEnded = false;
    std::atomic<int> trickled = 0;
    std::thread trickle([&] {
        for (int i = 0; i < kTrickleBytes && !readEnded && master_ >= 0; ++i) {
            const std::uint8_t byte = static_cast<std::uint8_t>(i);
            (void)::write(master_, &byte, 1);
            ++trickled;
            std::this_thread::sleep_for(50ms);
        }
    });
    std::vector<std::uint8_t> buffer(1000);
    DWORD got = 0;
    const auto start = Clock::now();
    const FT_STATUS status = FT_Read(handle_, buffer.data(), 1000, &got);
    const auto elapsed = Clock::now() - start;
    const bool trickleWentOn = trickled < kTrickleBytes;
    readEnded = true;
    trickle.join();

    EXPECT_EQ(status, FT_OK);
    EXPECT_GT(got, 0u);
    EXPECT_TRUE(trickleWentOn) << "the read lasted as long as the bytes kept coming";
    EXPECT_GE(elapsed, 300ms);
}

TEST_F(TtyBackendTest, ShortReadThroughThePortLeavesReceiveErrorUntilTheNextFullRead)
{
    TSerialPort port(MakeTtyBackend(slavePath_));
    MessageLines messages;
    ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    const auto sent = TestPattern(4002);
    SendFromDevice({sent.begin(), sent.begin() + 4000});

    std::vector<std::uint8_t> block(10240);
    ASSERT_EQ(port.Read(block.data(), 10240), 4000);
    EXPECT_EQ(port.LastError(), PORT_ERR_RECEIVE);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 4000, block.begin()));

    SendFromDevice({sent.begin() + 4000, sent.end()});
    std::uint8_t sum[2] = {};
    ASSERT_EQ(port.Read(sum, 2), 2);
    EXPECT_EQ(port.LastError(), 0);
    EXPECT_EQ(sum[0], sent[4000]);
    EXPECT_EQ(sum[1], sent[4001]);
    EXPECT_TRUE(messages.lines.empty());
}

TEST_F(TtyBackendTest, StatusCountsBytesTakenFromTheKernelButNotYetRead)
{
    OpenLink(300);
    const auto sent = TestPattern(50);
    SendFromDevice(sent);
    ASSERT_EQ(RxWhenSettled(50), 50u);

    // The first read pulls everything out of the kernel; the rest must still count.
    std::uint8_t part[10];
    DWORD got = 0;
    ASSERT_EQ(FT_Read(handle_, part, sizeof part, &got), FT_OK);
    ASSERT_EQ(got, 10u);
    EXPECT_EQ(RxWhenSettled(40), 40u);

    SendFromDevice(sent);
    EXPECT_EQ(RxWhenSettled(90), 90u);

    // Reset drops both what the kernel holds and what the backend took already.
    ASSERT_EQ(FT_ResetDevice(handle_), FT_OK);
    EXPECT_EQ(RxWhenSettled(0), 0u);
}

TEST_F(TtyBackendTest, LargeTransfersArriveIntactBothWays)
{
    OpenLink(5000);
    // One screen of 16-bit words; every byte value, none changed by line processing.
    const auto toHost = TestPattern(640 * 480 * 2);
    std::thread device([&] { SendFromDevice(toHost); });
    std::vector<std::uint8_t> received(toHost.size());
    DWORD got = 0;
    const FT_STATUS readStatus =
        FT_Read(handle_, received.data(), static_cast<DWORD>(received.size()), &got);
    device.join();
    ASSERT_EQ(readStatus, FT_OK);
    ASSERT_EQ(got, toHost.size());
    EXPECT_EQ(received, toHost);

    auto toDevice = TestPattern(640 * 480 * 2 + 7);
    std::reverse(toDevice.begin(), toDevice.end());
    std::vector<std::uint8_t> arrived;
    std::thread sink([&] { arrived = ReceiveOnDevice(toDevice.size()); });
    DWORD written = 0;
    const FT_STATUS writeStatus =
        FT_Write(handle_, toDevice.data(), static_cast<DWORD>(toDevice.size()), &written);
    sink.join();
    ASSERT_EQ(writeStatus, FT_OK);
    EXPECT_EQ(written, toDevice.size());
    EXPECT_EQ(arrived, toDevice);
}

TEST_F(TtyBackendTest, VanishedDeviceIsADriverErrorNotAHang)
{
    OpenLink(120'000);
    // The device goes away while a read waits for it.
    std::thread unplug([this] {
        std::this_thread::sleep_for(100ms);
        CloseMaster();
    });
    std::uint8_t buffer[16];
    DWORD got = 0;
    const auto start = Clock::now();
    const FT_STATUS readStatus = FT_Read(handle_, buffer, sizeof buffer, &got);
    const auto elapsed = Clock::now() - start;
    unplug.join();
    EXPECT_NE(readStatus, FT_OK);
    EXPECT_LT(elapsed, 60s) << "the read waited for its time-out instead of failing";

    EXPECT_NE(FT_Read(handle_, buffer, sizeof buffer, &got), FT_OK);
    DWORD written = 0;
    EXPECT_NE(FT_Write(handle_, buffer, sizeof buffer, &written), FT_OK);
}

TEST_F(TtyBackendTest, VanishedDeviceFailsThePortOperations)
{
    TSerialPort port(MakeTtyBackend(slavePath_));
    MessageLines messages;
    ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    CloseMaster();
    std::uint8_t byte = 0;
    EXPECT_EQ(port.Read(&byte, 1), 0);
    EXPECT_EQ(port.LastError(), PORT_ERR_DRIVER);
    EXPECT_EQ(port.Write(&byte, 1), 0);
    EXPECT_EQ(port.LastError(), PORT_ERR_DRIVER);
    EXPECT_EQ(port.RxQueue(), 0);
    EXPECT_EQ(port.TxQueue(), 0);
}

bool SameLine(const termios2& a, const termios2& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_ispeed == b.c_ispeed && a.c_ospeed == b.c_ospeed &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST_F(TtyBackendTest, CloseGivesTheLineBackAsItWasFound)
{
    // A terminal as a shell leaves it: line editing, echo, 9600 baud.
    termios2 found = SlaveLine();
    found.c_lflag |= ICANON | ECHO | ISIG;
    found.c_iflag |= ICRNL;
    found.c_cflag = (found.c_cflag & ~(CBAUD | (CBAUD << IBSHIFT))) | BOTHER;
    found.c_ispeed = found.c_ospeed = 9'600;
    ASSERT_EQ(::ioctl(master_, TCSETS2, &found), 0);
    found = SlaveLine();

    struct Case {
        const char* name;
        std::function<void()> run;  // opens the link, changes its settings and leaves it closed
    };
    const Case cases[] = {
        {"a whole command",
         [this] {
             TSerialPort port(MakeTtyBackend(slavePath_));
             MessageLines messages;
             ASSERT_TRUE(
                 InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
             port.Close();
         }},
        {"a configure that fails once the line is raw and at 8,000,000 baud",
         [this] {
             FT_HANDLE handle = nullptr;
             ASSERT_EQ(FT_Open(link_, 0, &handle), FT_OK);
             EXPECT_EQ(FT_SetBaudRate(handle, kTransferBaudRate), FT_OK);
             EXPECT_NE(FT_SetDataCharacteristics(handle, FT_BITS_8, 1, FT_PARITY_NONE), FT_OK);
             FT_Close(handle);
         }},
        {"the port's end of life",
         [this] {
             TSerialPort port(MakeTtyBackend(slavePath_));
             MessageLines messages;
             ASSERT_TRUE(
                 InitConnect(port, kCommandBaudRate, kCommandReadTimeoutMs, 0, 0, messages));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_TRUE(SameLine(SlaveLine(), found));
    }
}

bool SlaveIsExclusive(const std::string& path)
{
    // Root may open an exclusive tty anyway and ask; anyone else is turned away.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return asked && exclusive != 0;
}

TEST_F(TtyBackendTest, OpenIsExclusiveUntilClosed)
{
    ASSERT_EQ(FT_Open(link_, 0, &handle_), FT_OK);
    EXPECT_TRUE(SlaveIsExclusive(slavePath_));

    FT_HANDLE second = nullptr;
    EXPECT_NE(FT_Open(link_, 0, &second), FT_OK);
    EXPECT_EQ(second, nullptr);

    // The pty outlives our descriptor, and so would its exclusive flag if we left it set.
    ASSERT_EQ(FT_Close(handle_), FT_OK);
    handle_ = nullptr;
    EXPECT_FALSE(SlaveIsExclusive(slavePath_));
    ASSERT_EQ(FT_Open(link_, 0, &handle_), FT_OK);
}

// Another program that holds the line for itself (TIOCEXCL): refused as in use, even as root
// (who may open it anyway), and its claim is left as it was.
TEST_F(TtyBackendTest, ALineAnotherProgramHoldsForItselfIsInUseAndKeepsItsClaim)
{
    const int other = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ioctl(other, TIOCEXCL), 0);

    TSerialPort port(MakeTtyBackend(slavePath_));
    MessageLines messages;
    EXPECT_FALSE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    EXPECT_EQ(port.Failure().kind, LinkFailureKind::InUse) << port.Failure().detail;
    EXPECT_EQ(port.Failure().node, slavePath_);
    int claimed = 0;
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &claimed), 0);
    EXPECT_NE(claimed, 0) << "the other program's claim was cleared";
    ::close(other);
}

TEST_F(TtyBackendTest, OnlyDeviceZeroOfAnExistingPathOpens)
{
    DWORD count = 0;
    ASSERT_EQ(FT_ListDevices(link_, &count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 1u);
    FT_HANDLE other = nullptr;
    EXPECT_NE(FT_Open(link_, 1, &other), FT_OK);

    link_.UseBackend(MakeTtyBackend("/dev/ravik-display-no-such-tty"));
    ASSERT_EQ(FT_ListDevices(link_, &count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 0u);
    TSerialPort port(MakeTtyBackend("/dev/ravik-display-no-such-tty"));
    MessageLines messages;
    EXPECT_FALSE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(messages.lines, std::vector<std::string>{"InitConnect: Не удается создать порт!"});

    // A path that is no tty at all.
    link_.UseBackend(MakeTtyBackend("/dev/null"));
    EXPECT_NE(FT_Open(link_, 0, &other), FT_OK);
}

}  // namespace
