// SPDX-License-Identifier: Apache-2.0
// Two ports of different kinds in one process: the usb backend as shipped (libftdi against the
// chip double) and the simulated display, each taking a frame from its own thread. Each gets its
// own screen exactly; a stop asked of one from a third thread ends that transfer only, while
// the other finishes its frame.

#include "Frame.h"
#include "LinkBackend.h"
#include "LinkFailure.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "TestPatterns.h"
#include "Transfers.h"
#include "Uart.h"
#include "UsbChip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace ravik;

namespace {

// Holds a transfer after its first group until the test lets it go on: so both transfers are
// under way when the stop is asked for, however the machine schedules the threads.
class HeldAfterFirstGroup final : public ProgressIndicator {
public:
    void SetPosition(int position) override
    {
        if (position <= 0 || told_)
            return;
        told_ = true;
        underWay_.set_value();
        goOn_.get_future().wait();
    }
    void WaitUntilUnderWay() { underWay_.get_future().wait(); }
    void LetGoOn() { goOn_.set_value(); }

private:
    bool told_ = false;
    std::promise<void> underWay_;
    std::promise<void> goOn_;
};

struct Capture {
    bool received = false;
    Frame frame;
    std::vector<std::string> lines;
};

Capture TakeFrame(TSerialPort& port, ProgressIndicator& progress)
{
    Capture capture;
    MessageLines messages;
    if (InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages))
        capture.received = ReceiveImage(port, capture.frame, &messages, &progress);
    port.Close();
    capture.lines = messages.lines;
    return capture;
}

std::string LastLine(const Capture& capture)
{
    return capture.lines.empty() ? std::string() : capture.lines.back();
}

enum class Stopped { Neither, Usb, Sim };

TEST(UsbAndSimPorts, EachGetsItsOwnFrameAndAStopEndsOnlyItsOwnTransfer)
{
    struct Case {
        const char* name;
        Stopped stopped;
    };
    const Case cases[] = {
        {"both finish", Stopped::Neither},
        {"usb stopped, sim finishes", Stopped::Usb},
        {"sim stopped, usb finishes", Stopped::Sim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usbchip::ClearBus();
        usbchip::Chip& chip = usbchip::AddDevice();
        const std::vector<std::uint16_t> usbScreen = test::RandomScreen(1);
        chip.Display().SetScreen(usbScreen);
        auto display = std::make_shared<sim::SimDisplay>();
        const std::vector<std::uint16_t> simScreen = test::RandomScreen(2);
        ASSERT_NE(usbScreen, simScreen);
        display->SetScreen(simScreen);

        // Each port its own backend: nothing of one link is shared with the other.
        TSerialPort usb(MakeUsbBackend());
        TSerialPort simulated(sim::MakeSimBackend(display, {.paced = true, .realTimeouts = true}));
        HeldAfterFirstGroup usbProgress, simProgress;
        std::future<Capture> fromUsb =
            std::async(std::launch::async, [&] { return TakeFrame(usb, usbProgress); });
        std::future<Capture> fromSim =
            std::async(std::launch::async, [&] { return TakeFrame(simulated, simProgress); });
        usbProgress.WaitUntilUnderWay();
        simProgress.WaitUntilUnderWay();
        if (c.stopped == Stopped::Usb)
            usb.RequestStop();
        if (c.stopped == Stopped::Sim)
            simulated.RequestStop();
        usbProgress.LetGoOn();
        simProgress.LetGoOn();
        const Capture a = fromUsb.get();
        const Capture b = fromSim.get();

        const auto expectFinished = [](const Capture& capture, const TSerialPort& port,
                                       const std::vector<std::uint16_t>& screen) {
            ASSERT_TRUE(capture.received) << LastLine(capture);
            EXPECT_TRUE(capture.lines.empty()) << LastLine(capture);
            EXPECT_TRUE(capture.frame == test::FrameOf(screen)) << "not its own device's screen";
            EXPECT_EQ(port.Failure().kind, LinkFailureKind::None) << port.Failure().detail;
        };
        const auto expectStopped = [](const Capture& capture, const TSerialPort& port) {
            EXPECT_FALSE(capture.received);
            ASSERT_EQ(capture.lines.size(), 1u);
            EXPECT_EQ(capture.lines.front().rfind("ReceiveImage: ", 0), 0u) << LastLine(capture);
            EXPECT_EQ(port.Failure().kind, LinkFailureKind::Stopped) << port.Failure().detail;
            EXPECT_FALSE(port.IsOpen());
        };
        if (c.stopped == Stopped::Usb)
            expectStopped(a, usb);
        else
            expectFinished(a, usb, usbScreen);
        if (c.stopped == Stopped::Sim)
            expectStopped(b, simulated);
        else
            expectFinished(b, simulated, simScreen);
        EXPECT_EQ(display->Count().linkOpens, 1);
        // The chip was handed back to its driver whichever way the link ended.
        EXPECT_TRUE(chip.KernelDriverAttached());
    }
    EXPECT_EQ(usbchip::OpenContexts(), 0) << "a libftdi context was left behind";
    usbchip::ClearBus();
}

}  // namespace
