// SPDX-License-Identifier: Apache-2.0
// Each port owns its link: two ports on two devices in one process, each from its own thread, and
// a stop asked of one port from another thread, which ends its transfer (or a read that would
// wait for ever) while the other port goes on.

#include "Frame.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "TestPatterns.h"
#include "Transfers.h"
#include "Uart.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ravik {
namespace {

// Tells once that the transfer is under way: its first group has arrived.
class FirstGroup final : public ProgressIndicator {
public:
    void SetPosition(int position) override
    {
        if (position > 0 && !told_) {
            told_ = true;
            arrived_.set_value();
        }
    }
    std::future<void> Arrived() { return arrived_.get_future(); }

private:
    bool told_ = false;
    std::promise<void> arrived_;
};

// A simulated display paced to the wire, so a frame takes about 0.8 s and two overlap.
struct PacedDisplay {
    explicit PacedDisplay(std::uint32_t seed) : screen(test::RandomScreen(seed))
    {
        display->SetScreen(screen);
    }
    std::vector<std::uint16_t> screen;
    std::shared_ptr<sim::SimDisplay> display = std::make_shared<sim::SimDisplay>();
    TSerialPort port{sim::MakeSimBackend(display, {.paced = true, .realTimeouts = true})};
};

struct Capture {
    bool received = false;
    Frame frame;
    std::vector<std::string> lines;
};

Capture TakeFrame(TSerialPort& port, ProgressIndicator* progress = nullptr)
{
    Capture capture;
    MessageLines messages;
    if (InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages))
        capture.received = ReceiveImage(port, capture.frame, &messages, progress);
    port.Close();
    capture.lines = messages.lines;
    return capture;
}

TEST(PortOwnership, TwoPortsOnTwoDevicesFromTwoThreadsEachGetTheirOwnFrame)
{
    PacedDisplay first(1), second(2);
    ASSERT_NE(first.screen, second.screen);
    std::future<Capture> one =
        std::async(std::launch::async, [&] { return TakeFrame(first.port); });
    std::future<Capture> two =
        std::async(std::launch::async, [&] { return TakeFrame(second.port); });
    const Capture a = one.get();
    const Capture b = two.get();
    ASSERT_TRUE(a.received) << (a.lines.empty() ? "" : a.lines.back());
    ASSERT_TRUE(b.received) << (b.lines.empty() ? "" : b.lines.back());
    EXPECT_TRUE(a.frame == test::FrameOf(first.screen));
    EXPECT_TRUE(b.frame == test::FrameOf(second.screen));
    EXPECT_EQ(first.display->Count().framesSent, 1);
    EXPECT_EQ(second.display->Count().framesSent, 1);
}

TEST(PortOwnership, AStopFromAnotherThreadEndsOneTransferWhileTheOtherGoesOn)
{
    PacedDisplay stopped(3), going(4);
    FirstGroup underWay;
    std::future<void> started = underWay.Arrived();
    std::future<Capture> cut =
        std::async(std::launch::async, [&] { return TakeFrame(stopped.port, &underWay); });
    std::future<Capture> whole =
        std::async(std::launch::async, [&] { return TakeFrame(going.port); });
    started.wait();
    stopped.port.RequestStop();

    const Capture a = cut.get();
    const Capture b = whole.get();
    EXPECT_FALSE(a.received);
    ASSERT_FALSE(a.lines.empty());
    EXPECT_EQ(a.lines.back().rfind("ReceiveImage: ", 0), 0u) << a.lines.back();
    EXPECT_EQ(stopped.port.Failure().kind, LinkFailureKind::Stopped);
    EXPECT_FALSE(stopped.port.IsOpen());
    // The stopped port stays stopped: it opens nothing more.
    MessageLines messages;
    EXPECT_FALSE(
        InitConnect(stopped.port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));

    ASSERT_TRUE(b.received) << (b.lines.empty() ? "" : b.lines.back());
    EXPECT_TRUE(b.frame == test::FrameOf(going.screen));
    EXPECT_EQ(going.port.Failure().kind, LinkFailureKind::None);
}

TEST(PortOwnership, EachPortKeepsItsOwnReasonAndSteps)
{
    auto absent = std::make_shared<sim::SimDisplay>();
    absent->Faults().absent = true;
    std::vector<std::string> absentSteps, presentSteps;
    TSerialPort missing(sim::MakeSimBackend(absent, {.paced = false, .realTimeouts = false}),
                        [&](std::string_view line) { absentSteps.emplace_back(line); });
    TSerialPort present(sim::MakeSimBackend(std::make_shared<sim::SimDisplay>(),
                                            {.paced = false, .realTimeouts = false}),
                        [&](std::string_view line) { presentSteps.emplace_back(line); });
    TSerialPort unchosen;
    MessageLines messages;
    EXPECT_FALSE(InitConnect(missing, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    EXPECT_TRUE(InitConnect(present, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    // A port without a device choice opens nothing: no backend stands in for one not chosen.
    EXPECT_FALSE(InitConnect(unchosen, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));

    EXPECT_EQ(missing.Failure().kind, LinkFailureKind::NoDevice);
    EXPECT_EQ(present.Failure().kind, LinkFailureKind::None);
    EXPECT_EQ(unchosen.Failure().kind, LinkFailureKind::NoDevice);
    ASSERT_FALSE(absentSteps.empty());
    EXPECT_EQ(absentSteps.back().rfind("link: open device 0: failed", 0), 0u) << absentSteps.back();
    ASSERT_FALSE(presentSteps.empty());
    EXPECT_EQ(presentSteps.back().rfind("link: drop received bytes: ", 0), 0u)
        << presentSteps.back();
    present.Close();
}

// A link that answers nothing, opened so that a read would wait (practically) for ever.
struct SilentLink {
    const char* name;
    // `master` gets a descriptor the test closes at the end, if the link needs one.
    std::function<std::shared_ptr<LinkBackend>(int& master)> backend;
};

TEST(PortOwnership, AStopEndsAReadThatWouldWaitForEver)
{
    const SilentLink links[] = {
        {"simulated display",
         [](int&) {
             auto display = std::make_shared<sim::SimDisplay>();
             display->Faults().silent = true;
             return sim::MakeSimBackend(display, {.paced = false, .realTimeouts = true});
         }},
        {"pseudo-terminal",
         [](int& master) -> std::shared_ptr<LinkBackend> {
             master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
             if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
                 return nullptr;
             return MakeTtyBackend(::ptsname(master));
         }},
    };
    // Ten minutes: a read that the stop did not reach would outlast the test's time limit.
    constexpr std::int32_t kForEverMs = 600'000;
    for (const SilentLink& link : links) {
        SCOPED_TRACE(link.name);
        int master = -1;
        const std::shared_ptr<LinkBackend> backend = link.backend(master);
        ASSERT_TRUE(backend);
        TSerialPort port(backend);
        MessageLines messages;
        ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kForEverMs, 0, 0, messages))
            << port.Failure().detail;
        std::promise<void> reading;
        std::future<std::int32_t> read = std::async(std::launch::async, [&] {
            std::uint8_t byte = 0;
            reading.set_value();
            return port.Read(&byte, 1);
        });
        reading.get_future().wait();
        port.RequestStop();
        EXPECT_EQ(read.get(), 0);
        EXPECT_NE(port.LastError(), 0);
        EXPECT_EQ(port.Failure().kind, LinkFailureKind::Stopped);
        port.Close();
        if (master >= 0)
            ::close(master);
    }
}

}  // namespace
}  // namespace ravik
