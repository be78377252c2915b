// SPDX-License-Identifier: Apache-2.0
// The usb backend as it is shipped (libftdi over libusb) against the chip double: whole
// transfers, the line settings the chip saw, every way the link fails, and the kernel driver
// handed back on every way out.

#include "Frame.h"
#include "LinkBackend.h"
#include "LinkFailure.h"
#include "Transfers.h"
#include "Uart.h"
#include "UsbChip.h"
#include "UsbDevices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace ravik;
using usbchip::ChipKind;
using usbchip::DeviceSpec;

namespace {

// 8 data bits, no parity, one stop bit, as SIO_SET_DATA carries it.
constexpr std::uint16_t kLine8N1 = 8;

// Fixture for the usb tests: a test plugs its own chips into the empty bus that SetUp leaves, then
// works through port, whose backend is the real usb one. InitConnect and the transfers append what
// they report to messages.
class UsbLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bus is reached through free functions and so outlives a test. It is emptied first,
        // or a chip left by another test would be found by this one.
        usbchip::ClearBus();
        port.Link().ClearFailure();
        port.UseBackend(MakeUsbBackend());
    }
    void TearDown() override
    {
        // The port is closed and its backend dropped before the contexts are counted, because an
        // open link still holds one. GoogleTest runs TearDown after a failed ASSERT too, so a test
        // that stops halfway gets the same count.
        port.Close();
        port.UseBackend(nullptr);
        // An EXPECT goes on after a failure, where an ASSERT would return here and leave the bus
        // filled for the next test.
        EXPECT_EQ(usbchip::OpenContexts(), 0) << "a libftdi context was left behind";
        usbchip::ClearBus();
    }

    // The defaults suit a snapshot. The upload test passes other rates and time-outs, and may call
    // this again on a port that is already open.
    bool Connect(std::int32_t baud = kTransferBaudRate,
                 std::int32_t timeoutMs = kSnapshotReadTimeoutMs)
    {
        return InitConnect(port, baud, timeoutMs, 0, 0, messages);
    }

    // A failed connect ends here without a read, so a caller that needs to know which step failed
    // calls the two steps itself.
    bool Snapshot(Frame& surface)
    {
        return Connect() && ReceiveImage(port, surface, &messages, nullptr);
    }

    TSerialPort port;
    MessageLines messages;
};

// Counts the differing pixels and reports once, so a wrong frame gives one failure instead of one
// for each pixel. The words run row by row and must cover the whole screen, since the index is not
// checked: at a width of 640, pixel (5, 2) is word 1285.
void ExpectScreen(const Frame& surface, const std::vector<std::uint16_t>& words)
{
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            wrong += surface.Pixel(x, y) != DeviceToColor(words[y * kScreenWidth + x]);
    EXPECT_EQ(wrong, 0) << "pixels that differ";
}

// A xorshift generator, so the same seed gives the same words in each run and a failure can be
// repeated.
std::vector<std::uint16_t> Pattern(int seed)
{
    std::vector<std::uint16_t> words(kScreenWidth * kScreenHeight);
    std::uint32_t x = 2463534242u + seed;
    for (auto& word : words) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The mask keeps a word between 0 and 32767. The upload test sends these words through
        // colours and back and compares them exactly, so bits that a colour cannot carry must stay
        // clear.
        word = static_cast<std::uint16_t>(x & 0x7FFF);
    }
    return words;
}

TEST_F(UsbLinkTest, SnapshotArrivesPixelForPixelWithTheLineAsSet)
{
    usbchip::Chip& chip = usbchip::AddDevice();
    chip.Display().SetScreen(Pattern(1));
    Frame surface;
    // Connecting apart from the transfer leaves a moment with the link open, in which the kernel
    // driver must be gone.
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(chip.KernelDriverAttached()) << "held while the link is open";
    ASSERT_TRUE(ReceiveImage(port, surface, &messages, nullptr))
        << messages.lines.back() << " (" << port.Failure().detail << ")";
    ExpectScreen(surface, chip.Display().Screen());

    const usbchip::ChipSeen seen = chip.Seen();
    EXPECT_EQ(seen.baud, 8'000'000u);
    EXPECT_TRUE(seen.lineSet);
    EXPECT_EQ(seen.lineProperty, kLine8N1);
    EXPECT_EQ(seen.latencyMs, 1);
    EXPECT_EQ(seen.overruns, 0);
    EXPECT_EQ(seen.controlAndOutThreads, 1) << "libftdi is used from one thread only";
    port.Close();
    EXPECT_TRUE(chip.KernelDriverAttached());
}

TEST_F(UsbLinkTest, UploadArrivesWordForWordThenTheCommandAt2400)
{
    usbchip::Chip& chip = usbchip::AddDevice();
    const auto words = Pattern(2);
    Frame surface;
    // The frame holds colours, so the comparison at the end covers the conversion back to device
    // words as well as the transfer.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            surface.SetPixel(x, y, DeviceToColor(words[y * kScreenWidth + x]));
    ASSERT_TRUE(Connect(kTransferBaudRate, kLogoReadTimeoutMs));
    ASSERT_TRUE(SaveLogo(port, surface, &messages, nullptr));
    // There is no Close between the two connects: the second must itself bring the line from the
    // transfer rate to the command rate. The 2,400 baud checked below is the setting it left.
    ASSERT_TRUE(Connect(kCommandBaudRate, kCommandReadTimeoutMs));
    SendKbCommand(port, true);
    port.Close();

    EXPECT_EQ(chip.Display().StartupPicture(), words);
    EXPECT_EQ(chip.Display().LastKbFlagByte(), kKbCommandFlagSet);
    EXPECT_EQ(chip.Seen().baud, 2'400u);
    EXPECT_EQ(chip.Seen().lineProperty, kLine8N1);
    EXPECT_TRUE(chip.KernelDriverAttached());
}

// One way for an open to fail: the chips to plug in, and the reason the port must then give.
struct OpenFailure {
    const char* name;
    std::vector<DeviceSpec> bus;
    LinkFailureKind kind;
    const char* detail;  // part of the reason's detail
};

TEST_F(UsbLinkTest, FailedOpensSayWhyAndGiveTheChipBack)
{
    const OpenFailure cases[] = {
        {"no device", {}, LinkFailureKind::NoDevice, "no FTDI device"},
        {"full-speed chip at 8,000,000",
         {{.kind = ChipKind::FT232R}},
         LinkFailureKind::BaudUnsupported,
         "Unsupported baudrate"},
        {"no permission", {{.permitted = false}}, LinkFailureKind::NoPermission, "libusb_open"},
        {"claimed by another program",
         {{.heldElsewhere = true}},
         LinkFailureKind::InUse,
         "unable to claim"},
        {"latency timer refused after the claim",
         {{.failingRequest = 0x09}},
         LinkFailureKind::Broken,
         "latency"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row clears the bus, the failure and the
        // messages itself. The backend is not renewed, which also shows that a failed open leaves
        // it fit for the next one.
        usbchip::ClearBus();
        port.Link().ClearFailure();
        messages.lines.clear();
        std::vector<usbchip::Chip*> chips;
        // The row without a device adds nothing, and its driver check further down then has no
        // chip to look at.
        for (const DeviceSpec& spec : c.bus)
            chips.push_back(&usbchip::AddDevice(spec));
        EXPECT_FALSE(Connect());
        EXPECT_FALSE(port.IsOpen());
        // Comparing the whole list means exactly one message, the same text whatever the cause.
        // What tells the causes apart is the port's failure, checked next.
        EXPECT_EQ(messages.lines,
                  std::vector<std::string>{"InitConnect: Не удается создать порт!"});
        const LinkFailure failure = port.Failure();
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_NE(failure.detail.find(c.detail), std::string::npos) << failure.detail;
        for (const usbchip::Chip* chip : chips)
            EXPECT_TRUE(chip->KernelDriverAttached());
        // Checked in each row as well as in TearDown, so that a context left behind is pinned to
        // the failure that left it.
        EXPECT_EQ(usbchip::OpenContexts(), 0);
    }
}

TEST_F(UsbLinkTest, UnplugInTheMiddleFailsAtOnceAndTheReplugWorks)
{
    usbchip::Chip& chip = usbchip::AddDevice();
    // A 640 x 480 screen of two-byte words is 614,400 bytes, so the chip vanishes about halfway
    // through the frame.
    chip.UnplugAfterDeviceBytes(300'000);
    Frame surface;
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(ReceiveImage(port, surface, &messages, nullptr));
    // A driver failure, not a read that ran into its time-out.
    EXPECT_EQ(port.LastError(), PORT_ERR_DRIVER);
    EXPECT_EQ(port.Failure().kind, LinkFailureKind::Broken);
    EXPECT_NE(port.Failure().detail.find("LIBUSB_ERROR_NO_DEVICE"), std::string::npos);
    port.Close();

    chip.Plug();
    port.Link().ClearFailure();
    // The broken transfer may have left lines here, and the second snapshot must add none.
    messages.lines.clear();
    // A fresh frame, so pixels that arrived before the unplugging cannot help the second
    // comparison to pass.
    Frame again;
    EXPECT_TRUE(Snapshot(again));
    EXPECT_TRUE(messages.lines.empty());
    ExpectScreen(again, chip.Display().Screen());
}

// At 8,000,000 baud and ten bits to a byte the line carries 800 bytes a millisecond, so about
// 2,400 bytes arrive while the host is stalled.
TEST_F(UsbLinkTest, AnOverrunIsNeverTakenForAGoodFrame)
{
    usbchip::Chip& chip = usbchip::AddDevice();
    // The host misses 3 ms of packets in the middle of a block: more than the FIFO holds.
    chip.StallHostAfterDeviceBytes(100'000, std::chrono::milliseconds(3));
    Frame surface;
    EXPECT_FALSE(Snapshot(surface));
    EXPECT_GE(chip.Seen().overruns, 1);
    EXPECT_EQ(port.Failure().kind, LinkFailureKind::Broken);
    EXPECT_NE(port.Failure().detail.find("overflowed"), std::string::npos);
    port.Close();
    EXPECT_TRUE(chip.KernelDriverAttached());
}

TEST_F(UsbLinkTest, EachFormOfTheChoiceOpensItsDevice)
{
    usbchip::Chip& a = usbchip::AddDevice({.serial = "FTAAA", .bus = 1, .ports = {2}});
    // With no serial number, this chip can be named just by its index or by its port path. Ports 3
    // and 1 on bus 1 are written 1-3.1.
    usbchip::Chip& b = usbchip::AddDevice({.serial = "", .bus = 1, .ports = {3, 1}});
    usbchip::Chip& c = usbchip::AddDevice({.serial = "FTCCC", .bus = 2, .ports = {1}});
    struct Case {
        const char* device;
        usbchip::Chip* opened;  // null: nothing matches
    };
    // Indexes count from 0, and plain usb means the first device. A path must match in full: 1-3
    // is merely the beginning of the second chip's path and opens nothing.
    const Case cases[] = {
        {"usb", &a},        {"usb:0", &a},        {"usb:1", &b},          {"usb:2", &c},
        {"usb:1-3.1", &b},  {"usb:2-1", &c},      {"usb:FTCCC", &c},      {"usb:FTAAA", &a},
        {"usb:3", nullptr}, {"usb:1-3", nullptr}, {"usb:FTZZZ", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.device);
        const auto selection = ParseUsbDeviceName(k.device);
        // A name that matches no device still parses. The failure belongs to the connect, which
        // looks at the bus.
        ASSERT_TRUE(selection);
        // The selection is fixed when the backend is made, so each row needs a backend of its own.
        port.UseBackend(MakeUsbBackend(*selection));
        port.Link().ClearFailure();
        EXPECT_EQ(Connect(), k.opened != nullptr);
        // Looks at all three chips while the link is open: for usb:1 the second has lost its
        // kernel driver and the other two keep theirs. When nothing matches, all three keep it.
        for (usbchip::Chip* chip : {&a, &b, &c})
            EXPECT_EQ(chip->KernelDriverAttached(), chip != k.opened);
        // Gives the driver back before the next row. The failure is read after this, so closing
        // must not wipe it.
        port.Close();
        if (!k.opened) {
            EXPECT_EQ(port.Failure().kind, LinkFailureKind::NoDevice);
        }
    }

    // The port path stays when the chip is replugged, though its address changes.
    b.Unplug();
    b.Plug();
    port.UseBackend(MakeUsbBackend(*ParseUsbDeviceName("usb:1-3.1")));
    EXPECT_TRUE(Connect());
    EXPECT_FALSE(b.KernelDriverAttached());
}

TEST_F(UsbLinkTest, DevicesAreListedWithoutTakingThem)
{
    usbchip::Chip& a = usbchip::AddDevice({.serial = "FTAAA", .bus = 1, .ports = {2}});
    usbchip::Chip& b =
        usbchip::AddDevice({.kind = ChipKind::FT232R, .serial = "", .bus = 3, .ports = {1, 4}});
    usbchip::Chip& c =
        usbchip::AddDevice({.serial = "FTCCC", .bus = 1, .ports = {5}, .permitted = false});
    // Filled with an old failure on purpose: a listing that works must reset it rather than leave
    // it alone.
    LinkFailure failure{LinkFailureKind::Other, "stale", {}};
    const auto devices = ListUsbDevices(failure);
    EXPECT_EQ(failure.kind, LinkFailureKind::None);
    EXPECT_EQ(failure.detail, "");
    // An ASSERT, because the loop and the check after it index three devices.
    ASSERT_EQ(devices.size(), 3u);
    struct Expected {
        bool hasSerial;
        std::string serial, description, port;
        bool mayOpen;
    };
    // The chip that may not be opened is still listed with its place on the bus, but its serial
    // number and description stay empty although it has a serial. That is noted in the device's
    // own problem text and does not make the listing fail.
    const Expected expected[] = {
        {true, "FTAAA", "Single RS232-HS", "1-2", true},
        {false, "", "FT232R USB UART", "3-1.4", true},
        {false, "", "", "1-5", false},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices[i].index, i);
        EXPECT_EQ(devices[i].hasSerial, expected[i].hasSerial);
        EXPECT_EQ(devices[i].serial, expected[i].serial);
        EXPECT_EQ(devices[i].description, expected[i].description);
        EXPECT_EQ(devices[i].portPath, expected[i].port);
        EXPECT_EQ(devices[i].mayOpen, expected[i].mayOpen);
    }
    EXPECT_NE(devices[2].problem.find("LIBUSB_ERROR_ACCESS"), std::string::npos);
    for (const usbchip::Chip* chip : {&a, &b, &c})
        EXPECT_TRUE(chip->KernelDriverAttached());
}

}  // namespace
