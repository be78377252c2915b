// SPDX-License-Identifier: Apache-2.0
// The chip double's own arithmetic, checked against libftdi and FTDI's published divisors:
// the rates the link tests read back are only as good as this.

#include "UsbChip.h"

#include <ftdi.h>
#include <libusb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using usbchip::ChipKind;
using namespace std::chrono_literals;

namespace {

struct Divisor {
    ChipKind kind;
    std::uint16_t value;
    std::uint16_t index;
    std::uint32_t rate;
};

TEST(UsbChipTest, DecodesPublishedDivisors)
{
    // 48 MHz / 16 base on the R chip: 0x4138 is 312.5, the classic 9,600 baud; 0 and 1 are
    // the special 3,000,000 and 2,000,000. The H chip's bit 17 switches to 120 MHz / 10.
    const Divisor table[] = {
        {ChipKind::FT232R, 0x4138, 0x0000, 9'600},
        {ChipKind::FT232R, 0x0000, 0x0000, 3'000'000},
        {ChipKind::FT232R, 0x0001, 0x0000, 2'000'000},
        {ChipKind::FT232R, 0x001A, 0x0000, 115'385},
        {ChipKind::FT232H, 0x0001, 0x0201, 8'000'000},
        {ChipKind::FT232H, 0x0000, 0x0201, 12'000'000},
        {ChipKind::FT232H, 0x1388, 0x0201, 2'400},
    };
    for (const Divisor& d : table)
        EXPECT_EQ(usbchip::DecodeBaudDivisor(d.kind, d.value, d.index), d.rate)
            << std::hex << d.value << ' ' << d.index;
}

struct FtdiFree {
    void operator()(ftdi_context* context) const
    {
        ftdi_usb_close(context);
        ftdi_free(context);
    }
};

TEST(UsbChipTest, UnderstandsEveryRateLibftdiEncodes)
{
    struct Case {
        ChipKind kind;
        int asked;
        std::uint32_t made;  // 0: libftdi refuses the rate for this chip
    };
    const Case cases[] = {
        {ChipKind::FT232H, 8'000'000, 8'000'000},
        {ChipKind::FT232H, 12'000'000, 12'000'000},
        {ChipKind::FT232H, 3'000'000, 3'000'000},
        {ChipKind::FT232H, 115'200, 115'246},
        {ChipKind::FT232H, 9'600, 9'600},
        {ChipKind::FT232H, 2'400, 2'400},
        {ChipKind::FT232H, 300, 300},
        {ChipKind::FT232R, 3'000'000, 3'000'000},
        {ChipKind::FT232R, 115'200, 115'385},
        {ChipKind::FT232R, 9'600, 9'600},
        {ChipKind::FT232R, 2'400, 2'400},
        {ChipKind::FT232R, 8'000'000, 0},
    };
    for (const Case& c : cases) {
        usbchip::ClearBus();
        usbchip::Chip& chip = usbchip::AddDevice({.kind = c.kind});
        std::unique_ptr<ftdi_context, FtdiFree> context(ftdi_new());
        ASSERT_EQ(
            ftdi_usb_open(context.get(), 0x0403, c.kind == ChipKind::FT232H ? 0x6014 : 0x6001), 0)
            << ftdi_get_error_string(context.get());
        const int result = ftdi_set_baudrate(context.get(), c.asked);
        if (c.made == 0) {
            EXPECT_EQ(result, -1) << c.asked;
            EXPECT_EQ(chip.Seen().baud, 9'600u) << "the rate ftdi_usb_open set stays";
        } else {
            EXPECT_EQ(result, 0) << c.asked;
            EXPECT_EQ(chip.Seen().baud, c.made) << c.asked;
        }
    }
    usbchip::ClearBus();
}

TEST(UsbChipTest, OnlyAHostThatStallsWithAReadPendingLosesTheDisplaysBytes)
{
    // 8,000 bytes at 8,000,000 baud are 10 ms on the wire, the 1 KiB FIFO fills in 1.3 ms.
    constexpr std::size_t kAnswer = 8000;
    constexpr auto kAway = 20ms;
    struct Case {
        const char* name;
        bool readPendingWhileAway;  // false: the host asks for nothing while it is away
        bool lost;
    };
    const Case cases[] = {
        {"no read pending: the display waits at a full FIFO", false, false},
        {"a read pending but no packets collected: the FIFO overflows", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usbchip::ClearBus();
        usbchip::Chip& chip = usbchip::AddDevice();
        chip.Display().Faults().pendingBytes = kAnswer;
        std::unique_ptr<ftdi_context, FtdiFree> context(ftdi_new());
        ASSERT_EQ(ftdi_usb_open(context.get(), 0x0403, 0x6014), 0);
        ASSERT_EQ(ftdi_set_baudrate(context.get(), 8'000'000), 0);
        ASSERT_EQ(ftdi_set_latency_timer(context.get(), 1), 0);
        if (c.readPendingWhileAway)
            chip.StallHostAfterDeviceBytes(0, kAway);
        // The display's bytes start anew at this rate.
        ASSERT_EQ(ftdi_tciflush(context.get()), 0);
        if (!c.readPendingWhileAway) {
            // The host stays away for longer than the whole answer takes (a busy machine only
            // makes it longer).
            std::this_thread::sleep_for(kAway);
        }
        std::vector<unsigned char> got;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (got.size() + chip.Seen().bytesLost < kAnswer &&
               std::chrono::steady_clock::now() < deadline) {
            unsigned char chunk[4096];
            const int n = ftdi_read_data(context.get(), chunk, sizeof chunk);
            ASSERT_GE(n, 0) << ftdi_get_error_string(context.get());
            got.insert(got.end(), chunk, chunk + n);
        }
        const usbchip::ChipSeen seen = chip.Seen();
        EXPECT_EQ(got.size() + seen.bytesLost, kAnswer);
        EXPECT_EQ(seen.overruns > 0, c.lost);
        if (!c.lost) {
            std::vector<unsigned char> sent(kAnswer);
            for (std::size_t i = 0; i < kAnswer; ++i)
                sent[i] = static_cast<unsigned char>(0x80 + i % 64);
            EXPECT_TRUE(got == sent) << "every byte in order";
        }
    }
    usbchip::ClearBus();
}

}  // namespace
