// SPDX-License-Identifier: Apache-2.0
// The capture loop over the simulated display in this process: frames only while a client
// wants them, the link closed after, a device command between two frames, and every
// encoding of a frame the same frame.

#include "CaptureLoop.h"
#include "DeviceCommands.h"
#include "FrameFormat.h"
#include "JpegEncoder.h"
#include "MessageList.h"
#include "SimBackend.h"
#include "TestPatterns.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ravik::service {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::shared_ptr<const CapturedFrame> WaitForFrameAfter(FrameHub& hub, std::uint64_t number)
{
    HubView view = hub.View();
    const Clock::time_point deadline = Clock::now() + 60s;
    while (!(view.frame && view.frame->Number() > number) && Clock::now() < deadline)
        view = hub.WaitForChange(view.version, deadline);
    return view.frame;
}

HubView WaitForState(FrameHub& hub, LinkState state)
{
    HubView view = hub.View();
    const Clock::time_point deadline = Clock::now() + 60s;
    while (view.state != state && Clock::now() < deadline)
        view = hub.WaitForChange(view.version, deadline);
    return view;
}

class CaptureLoopTest : public ::testing::Test {
protected:
    CaptureLoopTest()
    {
        std::vector<std::uint16_t> words;
        for (const Colour colour : ravik::test::DevicePicture(3))
            words.push_back(ColorToDevice(colour));
        display_->SetScreen(words);
    }

    std::shared_ptr<sim::SimDisplay> display_ = std::make_shared<sim::SimDisplay>();
    FrameHub hub_;
    CaptureLoop loop_{hub_, "sim", sim::MakeSimBackend(display_)};
};

TEST_F(CaptureLoopTest, TakesFramesOnlyWhileWantedAndClosesTheLinkAfter)
{
    loop_.Start();
    EXPECT_EQ(hub_.View().frame, nullptr);
    std::shared_ptr<const CapturedFrame> frame;
    {
        const FrameHub::Demand demand(hub_);
        frame = WaitForFrameAfter(hub_, 1);
        ASSERT_TRUE(frame);
    }
    EXPECT_EQ(WaitForState(hub_, LinkState::Disconnected).state, LinkState::Disconnected);
    const std::uint64_t frames = hub_.View().frame->Number();
    loop_.Stop();
    EXPECT_EQ(hub_.View().frame->Number(), frames) << "no frame once no client wanted one";

    EXPECT_EQ(frame->Record().device, "sim");
    const std::vector<std::uint16_t>& screen = display_->Screen();
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(frame->Pixels().Word(x, y), screen[y * kScreenWidth + x] & 0x7FFF)
                << x << "," << y;
}

TEST_F(CaptureLoopTest, EveryEncodingHoldsTheFrame)
{
    loop_.Start();
    const FrameHub::Demand demand(hub_);
    const std::shared_ptr<const CapturedFrame> frame = WaitForFrameAfter(hub_, 0);
    ASSERT_TRUE(frame);

    const std::vector<std::uint8_t>& raw = frame->Encoded(FrameEncoding::Rgb555);
    ASSERT_EQ(raw.size(), std::size_t{kScreenWidth} * kScreenHeight * 2);
    for (const FrameEncoding lossless : {FrameEncoding::Png, FrameEncoding::Bmp}) {
        const std::vector<std::uint8_t>& bytes = frame->Encoded(lossless);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size())));
        ASSERT_EQ(decoded.size(), QSize(kScreenWidth, kScreenHeight));
        for (int y = 0; y < kScreenHeight; y += 7)
            for (int x = 0; x < kScreenWidth; x += 5) {
                const Colour colour = frame->Pixels().Pixel(x, y);
                const QRgb rgb = decoded.pixel(x, y);
                ASSERT_EQ(qRed(rgb), static_cast<int>(colour & 0xFF)) << x << "," << y;
                ASSERT_EQ(qGreen(rgb), static_cast<int>(colour >> 8 & 0xFF)) << x << "," << y;
                ASSERT_EQ(qBlue(rgb), static_cast<int>(colour >> 16 & 0xFF)) << x << "," << y;
            }
    }
    EXPECT_EQ(&frame->Encoded(FrameEncoding::Png), &frame->Encoded(FrameEncoding::Png))
        << "encoded once, shared after";

    // JPEG is lossy: close on average, not exact.
    const std::vector<std::uint8_t>& jpeg = frame->Encoded(FrameEncoding::Jpeg);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG"));
    ASSERT_EQ(decoded.size(), QSize(kScreenWidth, kScreenHeight));
    long difference = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            difference += std::abs(qGreen(decoded.pixel(x, y)) -
                                   static_cast<int>(frame->Pixels().Pixel(x, y) >> 8 & 0xFF));
    EXPECT_LT(difference / (kScreenWidth * kScreenHeight), 8);
}

TEST_F(CaptureLoopTest, ADeviceCommandRunsBetweenFramesOnTheLoopsLink)
{
    loop_.Start();
    const FrameHub::Demand demand(hub_);
    ASSERT_TRUE(WaitForFrameAfter(hub_, 0));

    const Frame logo(kScreenWidth, kScreenHeight, ColorToDevice(0x0000F8));  // red
    DeviceCommandResult result = DeviceCommandResult::NoLink;
    ASSERT_TRUE(loop_.RunDeviceCommand([&](TSerialPort& port) {
        MessageLines messages;
        result = ProgramLogo(port, logo, messages, nullptr);
    }));
    EXPECT_EQ(result, DeviceCommandResult::Done);
    const std::uint64_t after = hub_.View().frame->Number();
    EXPECT_TRUE(WaitForFrameAfter(hub_, after)) << "frames go on after the command";
    loop_.Stop();
    ASSERT_EQ(display_->StartupPicture().size(), std::size_t{kScreenWidth} * kScreenHeight);
    EXPECT_EQ(display_->StartupPicture()[0] & 0x7FFF, ColorToDevice(0x0000F8));
    EXPECT_FALSE(loop_.RunDeviceCommand([](TSerialPort&) {})) << "refused once stopped";
}

TEST(CaptureLoopFaults, AnAbsentDeviceIsReconnectingWithItsReason)
{
    auto display = std::make_shared<sim::SimDisplay>();
    display->Faults().absent = true;
    FrameHub hub;
    CaptureLoop loop(hub, "sim", sim::MakeSimBackend(display));
    loop.Start();
    const FrameHub::Demand demand(hub);
    HubView view = WaitForState(hub, LinkState::Reconnecting);
    EXPECT_EQ(view.state, LinkState::Reconnecting);
    EXPECT_FALSE(view.failure.linkOpened);
    // It keeps trying.
    const std::uint64_t failures = view.failures;
    const Clock::time_point deadline = Clock::now() + 60s;
    while (view.failures <= failures && Clock::now() < deadline)
        view = hub.WaitForChange(view.version, deadline);
    EXPECT_GT(view.failures, failures);
    loop.Stop();
}

}  // namespace
}  // namespace ravik::service
