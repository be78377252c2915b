// SPDX-License-Identifier: Apache-2.0
// The in-process link to the simulated display: what a driver call sees.

#include "SimBackend.h"
#include "Frame.h"
#include "LinkContext.h"
#include "Transfers.h"
#include "Uart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace ravik;
using namespace ravik::sim;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Drives the simulated display through the same device calls a driver offers: open, set the rate
// and time-outs, write, read, ask what is waiting, reset, close. Bytes written reach the display
// model, its answers collect in an output queue, and reads take them from there up to the next
// stall. Faults set on the display beforehand make it absent, silent, chatty or stalling. Two
// options decide whether wire time and read time-outs are really waited out; most tests turn both
// off and check counts and logs, the others measure elapsed time.
constexpr SimOptions kNoWaiting{.paced = false, .realTimeouts = false};
constexpr SimOptions kRealTimeouts{.paced = false, .realTimeouts = true};

// One display with its backend and an opened device. Faults are planned before the backend is made
// and the device opened, so they already apply to the opening itself; with an absent display the
// device stays null and the helpers below must not be called. Members are destroyed in reverse
// order, so the device goes before the context, backend and display.
struct OpenLink {
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::shared_ptr<LinkBackend> backend;
    LinkContext context;
    std::unique_ptr<LinkDevice> device;

    explicit OpenLink(SimOptions options, const std::function<void(FaultPlan&)>& fault = {})
    {
        if (fault)
            fault(display->Faults());
        backend = MakeSimBackend(display, options);
        device = backend->OpenDevice(0, context);
    }

    void Write(std::vector<std::uint8_t> bytes)
    {
        std::uint32_t written = 0;
        // A fatal check leaves only this helper, not the test that called it.
        ASSERT_TRUE(device->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written));
        ASSERT_EQ(written, bytes.size());
    }

    std::uint32_t Read(std::uint32_t count)
    {
        std::vector<std::uint8_t> buffer(count);
        std::uint32_t got = 0;
        // Not a fatal check, since those need a function returning void. A short read is still a
        // success: the caller judges the count.
        EXPECT_TRUE(device->Read(buffer.data(), count, got));
        return got;
    }

    std::uint32_t Waiting()
    {
        // tx starts at 99 so that a status call which leaves it untouched fails the check for 0.
        std::uint32_t rx = 0, tx = 99;
        EXPECT_TRUE(device->GetStatus(rx, tx));
        EXPECT_EQ(tx, 0u);
        return rx;
    }
};

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(SimBackend, OffersOneDeviceUnlessAbsent)
{
    OpenLink link(kNoWaiting);
    std::uint32_t count = 9;
    EXPECT_TRUE(link.backend->CountDevices(count, link.context));
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(link.device);
    // Only index 0 exists, and the refused opening is not counted, so linkOpens stays at 1.
    EXPECT_FALSE(link.backend->OpenDevice(1, link.context));
    EXPECT_EQ(link.display->Count().linkOpens, 1);
    EXPECT_TRUE(link.device->Close());

    OpenLink absent(kNoWaiting, [](FaultPlan& f) { f.absent = true; });
    EXPECT_TRUE(absent.backend->CountDevices(count, absent.context));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(absent.device);
    EXPECT_EQ(absent.display->Count().linkOpens, 0);

    OpenLink failingClose(kNoWaiting, [](FaultPlan& f) { f.closeFails = true; });
    EXPECT_FALSE(failingClose.device->Close());
}

// Each byte is taken and logged at the rate set when it was sent. The same 'w' is noise at first
// and a snapshot request at 8,000,000 baud, where it is answered with '4'; the three bytes at
// 2,400 baud make one command.
TEST(SimBackend, BytesTravelAtTheRateInForce)
{
    OpenLink link(kNoWaiting);
    link.Write({'w'});  // the chip's rate before any is set: noise
    ASSERT_TRUE(link.device->SetBaudRate(2'400));
    link.Write({0x4B, 0x62, 0xAA});
    ASSERT_TRUE(link.device->SetBaudRate(8'000'000));
    link.Write({'w'});
    EXPECT_EQ(link.Read(1), 1u);

    const SimDisplay& d = *link.display;
    EXPECT_EQ(d.Count().noiseBytes, 1);
    EXPECT_EQ(d.Count().kbCommands, 1);
    EXPECT_EQ(d.Count().snapshotRequests, 1);
    EXPECT_EQ(d.LoggedBytes(Direction::ToDevice, 2'400),
              (std::vector<std::uint8_t>{0x4B, 0x62, 0xAA}));
    EXPECT_EQ(d.LoggedBytes(Direction::FromDevice, 8'000'000), std::vector<std::uint8_t>{'4'});
    EXPECT_EQ(d.LoggedBytes(Direction::ToDevice, 9'600), std::vector<std::uint8_t>{'w'});
}

// The answer to 'w' is 1 byte and the block for 'A' is 10242, stalled after 100. The first read
// asks for all 10243 and gets 1 + 100 = 101. The next status call already counts past the stall:
// 10242 - 100 = 10142, taken as 10000 and then 142.
TEST(SimBackend, ReadStopsAtAStallAndTheNextReadGoesOn)
{
    OpenLink link(kNoWaiting, [](FaultPlan& f) {
        f.pauseGroup = 0;
        f.pauseAfterBytes = 100;
    });
    ASSERT_TRUE(link.device->SetBaudRate(8'000'000));
    ASSERT_TRUE(link.device->SetTimeouts(300, 0));
    link.Write({'w', 'A'});
    EXPECT_EQ(link.Waiting(), 101u);  // the answer and the bytes before the stall
    EXPECT_EQ(link.Read(10243), 101u);
    EXPECT_EQ(link.Waiting(), 10142u);
    EXPECT_EQ(link.Read(10000), 10000u);
    EXPECT_EQ(link.Read(10000), 142u);  // nothing more to come: short, at once
    EXPECT_EQ(link.Waiting(), 0u);
    EXPECT_EQ(link.display->LoggedBytes(Direction::FromDevice).size(), 1u + 10242u);
}

TEST(SimBackend, ResetDropsWhatWasNotReadButAChattyDeviceGoesOn)
{
    OpenLink quiet(kNoWaiting);
    ASSERT_TRUE(quiet.device->SetBaudRate(8'000'000));
    quiet.Write({'w'});
    EXPECT_EQ(quiet.Waiting(), 1u);
    ASSERT_TRUE(quiet.device->Reset());
    EXPECT_EQ(quiet.Waiting(), 0u);

    OpenLink chatty(kNoWaiting, [](FaultPlan& f) { f.pendingBytes = 50; });
    EXPECT_EQ(chatty.Waiting(), 50u);
    EXPECT_EQ(chatty.Read(20), 20u);
    ASSERT_TRUE(chatty.device->Reset());
    // 30 of the 50 bytes were left unread; the reset drops them and the device sends its 50 anew.
    EXPECT_EQ(chatty.Waiting(), 50u);
}

TEST(SimBackend, BytesPutIntoTheOutputFromOutsideAreSeen)
{
    // As a fuzzer does: answers that the model never made.
    OpenLink link(kNoWaiting);
    link.display->Output().QueueByte(0x12);
    link.display->Output().QueueStall();
    link.display->Output().QueueByte(0x34);
    EXPECT_EQ(link.Waiting(), 1u);
    // Asked for 2 bytes, the read ends at the stall with 1; the next read starts beyond it.
    EXPECT_EQ(link.Read(2), 1u);
    EXPECT_EQ(link.Read(2), 1u);
}

TEST(SimBackend, RealTimeoutsWaitOutTheReadTimeout)
{
    // Waits are only bounded from below: the machine may be slow, never fast.
    OpenLink silent(kRealTimeouts, [](FaultPlan& f) { f.silent = true; });
    ASSERT_TRUE(silent.device->SetBaudRate(8'000'000));
    ASSERT_TRUE(silent.device->SetTimeouts(120, 0));
    silent.Write({'w'});
    auto start = Clock::now();
    EXPECT_EQ(silent.Read(1), 0u);
    EXPECT_GE(SecondsSince(start), 0.120);

    OpenLink stalling(kRealTimeouts, [](FaultPlan& f) {
        f.pauseGroup = 0;
        f.pauseAfterBytes = 10;
    });
    ASSERT_TRUE(stalling.device->SetBaudRate(8'000'000));
    ASSERT_TRUE(stalling.device->SetTimeouts(120, 0));
    stalling.Write({'w', 'A'});
    start = Clock::now();
    // The answer to 'w' and the 10 bytes before the stall. The read wants 100, so it waits out its
    // 120 ms before returning short; the read after it finds enough bytes to be filled.
    EXPECT_EQ(stalling.Read(100), 11u);
    EXPECT_GE(SecondsSince(start), 0.120);
    EXPECT_EQ(stalling.Read(100), 100u);
}

TEST(SimBackend, WithoutRealTimeoutsAReadThatCannotBeSatisfiedReturnsAtOnce)
{
    OpenLink silent(kNoWaiting, [](FaultPlan& f) { f.silent = true; });
    // The display is silent, so no read here can be filled, however long it waits.
    ASSERT_TRUE(silent.device->SetTimeouts(60'000, 0));
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(silent.Read(10), 0u);
    EXPECT_LT(SecondsSince(start), 30.0);  // ten real time-outs would take ten minutes
}

TEST(SimBackend, PacedLinkHoldsTheWireToItsSpeed)
{
    // 3 bytes of 10 bits at 2,400 baud take 12.5 ms on the wire.
    OpenLink slow({.paced = true, .realTimeouts = false});
    ASSERT_TRUE(slow.device->SetBaudRate(2'400));
    auto start = Clock::now();
    slow.Write({0x4B, 0x62, 0xAA});
    // The write itself lasts as long as its bytes are on the wire: 3 * 10 / 2,400 = 0.0125 s.
    EXPECT_GE(SecondsSince(start), 0.0125);
    EXPECT_EQ(slow.display->Count().kbCommands, 1);

    // A whole frame: 61 bytes out and 614,522 back at 8,000,000 baud, about 0.77 s.
    auto display = std::make_shared<SimDisplay>();
    TSerialPort port(MakeSimBackend(display, {.paced = true, .realTimeouts = true}));
    MessageLines messages;
    ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    Frame surface;
    start = Clock::now();
    EXPECT_TRUE(ReceiveImage(port, surface, &messages, nullptr));
    // 614,522 * 10 / 8,000,000 is about 0.768 s, so the bound leaves some room below the true wire
    // time.
    EXPECT_GE(SecondsSince(start), 0.7);
    EXPECT_TRUE(messages.lines.empty());
    EXPECT_EQ(display->Count().framesSent, 1);
    // The bottom right pixel of the 640 by 480 picture against the last one on the display's
    // screen: a frame cut short or shifted would show here.
    EXPECT_EQ(surface.Pixel(639, 479), DeviceToColor(display->Screen().back()));
    port.Close();
}
