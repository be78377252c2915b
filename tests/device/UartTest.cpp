// SPDX-License-Identifier: Apache-2.0
#include "Uart.h"
#include "LinkFailure.h"
#include "SimBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include <string>
#include <vector>

using namespace ravik;

namespace {

// A driver that records what the port asks of it and fails where a test says.
class RecordingBackend final : public LinkBackend {
public:
    // One backend's behaviour, fixed when it is built. A default Script fails nothing, moves as
    // many bytes as asked and reports both queues empty.
    struct Script {
        // Matched as a prefix of the recorded text, so "open" hits "open 0" and "data" hits "data
        // 8 0 0" without spelling out the arguments.
        std::string failAt;                       // the call that reports failure ("" = none)
        // The cap applies to each read, not to the total: with 4000, a request for 10240 gets 4000
        // and a following request for 2 gets 2.
        std::uint32_t readDelivers = 0xFFFFFFFF;  // bytes a read hands over at most
        std::uint32_t writeAccepts = 0xFFFFFFFF;
        // Queues that never empty (a stuck transmitter, a device that never stops sending);
        // their status queries and reads are not recorded.
        std::uint32_t rxAlways = 0;
        std::uint32_t txAlways = 0;
    };

    explicit RecordingBackend(Script script) : script_(std::move(script)) {}

    // Calls in the order they came, from the backend and its devices alike, with their arguments.
    // A call told to fail is recorded too.
    std::vector<std::string> calls;
    // Follows the lifetime of the Device objects, not the "close" calls, so it shows a device that
    // was closed but never destroyed.
    int devicesAlive = 0;  // opened and not yet destroyed

    bool CountDevices(std::uint32_t& count, LinkContext& /*link*/) override
    {
        count = 1;
        return Record("list");
    }
    // A scripted failure returns null before a Device exists, so devicesAlive stays as it was.
    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& /*link*/) override
    {
        if (!Record("open " + std::to_string(index)))
            return nullptr;
        return std::make_unique<Device>(*this);
    }

private:
    // Keeps no state but a reference to its backend, which must therefore outlive it; results and
    // records come from there.
    class Device final : public LinkDevice {
    public:
        explicit Device(RecordingBackend& owner) : owner_(owner) { ++owner_.devicesAlive; }
        ~Device() override { --owner_.devicesAlive; }
        bool Reset() override { return owner_.Record("reset"); }
        bool SetDataCharacteristics(std::uint8_t bits, std::uint8_t stop,
                                    std::uint8_t parity) override
        {
            return owner_.Record("data " + std::to_string(bits) + " " + std::to_string(stop) + " " +
                                 std::to_string(parity));
        }
        bool SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override
        {
            return owner_.Record("timeouts " + std::to_string(readMs) + " " +
                                 std::to_string(writeMs));
        }
        bool SetBaudRate(std::uint32_t baud) override
        {
            return owner_.Record("baud " + std::to_string(baud));
        }
        bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
        {
            // Set before the verdict below, so a failing read still reports bytes and fills the
            // buffer. The port has to go by the returned false: the "read" case further down
            // expects 0 bytes from it.
            got = std::min(count, owner_.script_.readDelivers);
            std::fill_n(buffer, got, 0x5A);
            // The short circuit skips Record for stuck queues. A drain loop may poll for about a
            // second, which would swell the list; it also means failAt cannot make these reads
            // fail.
            return owner_.Stuck() || owner_.Record("read");
        }
        bool Write(const std::uint8_t*, std::uint32_t count, std::uint32_t& written) override
        {
            written = std::min(count, owner_.script_.writeAccepts);
            return owner_.Record("write");
        }
        bool GetStatus(std::uint32_t& rx, std::uint32_t& tx) override
        {
            // Constants, not counters: reading or waiting never lowers them, which is what keeps a
            // drain loop from finishing.
            rx = owner_.script_.rxAlways;
            tx = owner_.script_.txAlways;
            return owner_.Stuck() || owner_.Record("status");
        }
        bool Close() override { return owner_.Record("close"); }

    private:
        RecordingBackend& owner_;
    };

    bool Stuck() const { return script_.rxAlways != 0 || script_.txAlways != 0; }

    // Returns the verdict the driver call hands on: false when the text starts with failAt. The
    // empty check is needed because an empty prefix would match any call.
    bool Record(std::string call)
    {
        const bool fails = !script_.failAt.empty() && call.rfind(script_.failAt, 0) == 0;
        // Moves the text away, so the prefix test has to come first.
        calls.push_back(std::move(call));
        return !fails;
    }

    Script script_;
};

// One port per test, given its driver by UseRecording or UseSim before it is opened. Either may be
// called again to swap the driver, even while the port is open.
class PortTest : public ::testing::Test {
protected:
    // Harmless when the test already closed the port: a second Close returns 0.
    void TearDown() override { port_.Close(); }

    // The test shares ownership of the backend, so its record can still be read after the port has
    // moved on to another one.
    std::shared_ptr<RecordingBackend> UseRecording(RecordingBackend::Script script = {})
    {
        auto backend = std::make_shared<RecordingBackend>(std::move(script));
        port_.UseBackend(backend);
        return backend;
    }

    // The returned display is the one behind the backend, so faults set on it afterwards still
    // take effect.
    std::shared_ptr<sim::SimDisplay> UseSim()
    {
        auto display = std::make_shared<sim::SimDisplay>();
        port_.UseBackend(sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false}));
        return display;
    }

    TSerialPort port_;
    MessageLines messages_;
};

}  // namespace

TEST_F(PortTest, OpenConfiguresDeviceZeroInOrder)
{
    auto driver = UseRecording();
    ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
    // Comparing the whole list also rules out extra calls. "data 8 0 0" is eight data bits with
    // the driver's codes for one stop bit and no parity.
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"list", "open 0", "reset", "data 8 0 0",
                                                       "timeouts 300 0", "baud 8000000"}));
    EXPECT_EQ(port_.LastError(), 0);
}

TEST_F(PortTest, OpenStopsAtTheFirstFailureAndInitConnectReleasesTheHandle)
{
    const char* steps[] = {"list", "open", "reset", "data", "timeouts", "baud"};
    for (std::size_t failing = 0; failing < std::size(steps); ++failing) {
        SCOPED_TRACE(steps[failing]);
        auto driver = UseRecording({.failAt = steps[failing]});
        messages_.lines.clear();
        EXPECT_FALSE(InitConnect(port_, 2400, 1000, 0, 0, messages_));
        EXPECT_EQ(messages_.lines,
                  std::vector<std::string>{"InitConnect: Не удается создать порт!"});
        EXPECT_FALSE(port_.IsOpen());
        // The failure shows in the return value and the message; the port's error code is 0 after
        // InitConnect has cleaned up.
        EXPECT_EQ(port_.LastError(), 0);
        // Every step up to the failing one ran; once the device was open it was closed again.
        ASSERT_EQ(driver->calls.size(), failing + 1 + (failing >= 2 ? 1 : 0));
        EXPECT_EQ(driver->calls[failing].rfind(steps[failing], 0), 0u);
        // Steps 0 and 1 fail before there is a device to close. From "reset" on, a close follows:
        // failing = 2 gives list, open 0, reset, close, which is 2 + 1 + 1 = 4 calls.
        if (failing >= 2) {
            EXPECT_EQ(driver->calls.back(), "close");
        }
    }
}

TEST_F(PortTest, OpenOnAnOpenPortClosesTheOldHandleFirst)
{
    const std::vector<std::string> configure{"list",       "open 0",         "reset",
                                             "data 8 0 0", "timeouts 300 0", "baud 8000000"};
    for (const bool secondSucceeds : {true, false}) {
        SCOPED_TRACE(secondSucceeds ? "second open succeeds" : "second open fails");
        auto driver = UseRecording();
        ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
        // The old handle belongs to its own driver, whatever the second open meets.
        if (!secondSucceeds)
            UseRecording({.failAt = "list"});
        // In the failing case the port already has the new backend but still holds the first one's
        // device, so the "close" must land in the first driver's record.
        EXPECT_EQ(port_.Open(8'000'000, 300, 0, 0), secondSucceeds);
        std::vector<std::string> expected = configure;
        expected.push_back("close");
        if (secondSucceeds)
            expected.insert(expected.end(), configure.begin(), configure.end());
        EXPECT_EQ(driver->calls, expected);
        // On success the same driver opened twice and destroyed once, leaving 1; on failure its
        // only device is gone.
        EXPECT_EQ(driver->devicesAlive, secondSucceeds ? 1 : 0);
        EXPECT_EQ(port_.IsOpen(), secondSucceeds);
        port_.Close();
    }
}

TEST_F(PortTest, ErrorDescribesTheLatestOperationOnly)
{
    UseRecording({.failAt = "", .readDelivers = 4000});
    ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
    std::vector<std::uint8_t> block(10240);
    // A short read still returns its bytes; the error code alone tells that 6240 of the 10240 are
    // missing.
    EXPECT_EQ(port_.Read(block.data(), 10240), 4000);
    EXPECT_EQ(port_.LastError(), PORT_ERR_RECEIVE);
    std::uint8_t sum[2];
    EXPECT_EQ(port_.Read(sum, 2), 2);
    EXPECT_EQ(port_.LastError(), 0);
    port_.Close();

    UseRecording({.failAt = "", .readDelivers = 0xFFFFFFFF, .writeAccepts = 1});
    ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
    EXPECT_EQ(port_.Write(block.data(), 3), 1);
    EXPECT_EQ(port_.LastError(), PORT_ERR_TRANSMIT);
    // A successful status query counts as an operation too, so it wipes the transmit error left by
    // the short write.
    EXPECT_EQ(port_.TxQueue(), 0);
    EXPECT_EQ(port_.LastError(), 0);
    port_.Close();

    for (const char* failing : {"read", "write"}) {
        UseRecording({.failAt = failing});
        // Opening makes no read, write or status call, so these scripts let it through and fail at
        // the operation under test.
        ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
        const int n = failing[0] == 'r' ? port_.Read(block.data(), 10)
                                        : port_.Write(block.data(), 10);
        EXPECT_EQ(n, 0) << failing;
        EXPECT_EQ(port_.LastError(), PORT_ERR_DRIVER) << failing;
        port_.Close();
    }

    UseRecording({.failAt = "status"});
    ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
    EXPECT_EQ(port_.RxQueue(), 0);
    // A failed status query yields a count of 0 and this code, not the PORT_ERR_DRIVER that failed
    // reads and writes leave.
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);
}

TEST_F(PortTest, ClosedPortRefusesEverythingAndCloseLeavesTheErrorAlone)
{
    std::uint8_t byte = 0;
    EXPECT_EQ(port_.Write(&byte, 1), 0);
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);
    EXPECT_EQ(port_.Read(&byte, 1), 0);
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);
    EXPECT_EQ(port_.RxQueue(), 0);
    EXPECT_EQ(port_.TxQueue(), 0);
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);

    // Closing a closed port is a success, yet it does not reset the error of the refused
    // operations before it.
    EXPECT_EQ(port_.Close(), 0);
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);
}

TEST_F(PortTest, FailedCloseStillReleasesTheHandle)
{
    auto display = UseSim();
    display->Faults().closeFails = true;
    ASSERT_TRUE(port_.Open(8'000'000, 300, 0, 0));
    // The driver's failure is reported once, through the return value; the port counts as closed
    // all the same.
    EXPECT_NE(port_.Close(), 0);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);
    EXPECT_EQ(port_.Close(), 0);  // nothing left to close
}

TEST_F(PortTest, InitConnectWithoutDeviceLeavesThePortClosed)
{
    auto display = UseSim();
    display->Faults().absent = true;
    EXPECT_FALSE(InitConnect(port_, 8'000'000, 300, 0, 0, messages_));
    EXPECT_EQ(messages_.lines, std::vector<std::string>{"InitConnect: Не удается создать порт!"});
    EXPECT_FALSE(port_.IsOpen());

    // The same port object serves the next command once the device is there.
    display->Faults().absent = false;
    // Lines pile up across calls, so the first attempt's message must go before the check for
    // silence below.
    messages_.lines.clear();
    EXPECT_TRUE(InitConnect(port_, 8'000'000, 300, 0, 0, messages_));
    EXPECT_TRUE(messages_.lines.empty());
}

TEST_F(PortTest, InitConnectDropsEverythingAlreadyReceived)
{
    auto display = UseSim();
    display->Faults().pendingBytes = 5000;
    ASSERT_TRUE(InitConnect(port_, 8'000'000, 300, 0, 0, messages_));
    EXPECT_EQ(port_.RxQueue(), 0);
    // The pending bytes went over the link and were discarded: the log holds the full 5000 while
    // the queue reads 0.
    EXPECT_EQ(display->LoggedBytes(sim::Direction::FromDevice).size(), 5000u);

    // A reopen closes the old handle first and drains again.
    ASSERT_TRUE(InitConnect(port_, 2400, 1000, 0, 0, messages_));
    EXPECT_EQ(port_.RxQueue(), 0);
    EXPECT_EQ(display->Count().linkOpens, 2);
}

TEST_F(PortTest, InitConnectGivesUpOnQueuesThatNeverEmpty)
{
    // Either value being non-zero puts the backend in its stuck mode. With rx = 4096 reads keep
    // delivering, yet the queue still reports 4096 afterwards.
    const auto Stuck = [](std::uint32_t rx, std::uint32_t tx) {
        RecordingBackend::Script script;
        script.rxAlways = rx;
        script.txAlways = tx;
        return script;
    };
    struct Case {
        const char* name;
        RecordingBackend::Script script;
        std::string line;
        // A view, not a copy: it borrows the text of the failure constant it is compared with.
        std::string_view reason;
    };
    const Case cases[] = {
        {"transmit queue never drains", Stuck(0, 64),
         "InitConnect: Не удается очистить очередь передачи!", kTransmitQueueStuck.source},
        {"device never stops sending", Stuck(4096, 0),
         "InitConnect: Не удается очистить очередь приема!", kDeviceKeepsSending.source},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseRecording(c.script);
        // Drops the reason left by the previous case, so the one checked below belongs to this
        // case.
        port_.Link().ClearFailure();
        messages_.lines.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(InitConnect(port_, 8'000'000, 300, 0, 0, messages_));
        // A bound on giving up, not a speed: each wait ends after about a second, so only a
        // wait that never ends reaches it, however busy the machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(messages_.lines, std::vector<std::string>{c.line});
        EXPECT_FALSE(port_.IsOpen());
        // Read after InitConnect has closed the port: the reason has to survive the close for the
        // caller to report it.
        const LinkFailure failure = port_.Failure();
        EXPECT_EQ(failure.kind, LinkFailureKind::Other);
        EXPECT_EQ(failure.detail, c.reason);
    }
    port_.Link().ClearFailure();
}
