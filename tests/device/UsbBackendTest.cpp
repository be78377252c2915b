// SPDX-License-Identifier: Apache-2.0
// The libftdi backend on a machine without an FTDI device: every way in fails cleanly.

#include "Ftd2xx.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "Uart.h"
#include "UsbDevices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace ravik;

namespace {

// Runs the libftdi backend with no FTDI device attached and checks that listing, opening and
// connecting each fail without leaving stale results behind. SetUp lists the attached devices
// first and skips the test if it finds one; otherwise the fixture's link gets the usb backend. One
// test goes through the FT_ calls on that link, the other through a TSerialPort with a backend of
// its own.
class UsbBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkFailure failure;
        if (!ListUsbDevices(failure).empty())
            GTEST_SKIP() << "an FTDI device is attached";
        link.UseBackend(MakeUsbBackend());
    }

    LinkContext link;
};

TEST_F(UsbBackendTest, NoDeviceListsNoneAndOpensNone)
{
    DWORD count = 99;
    ASSERT_EQ(FT_ListDevices(link, &count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 0u);
    for (const int index : {0, 1, -1}) {
        // A non-null starting value, so the null check below proves that the failed open cleared
        // the handle.
        FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(1);
        EXPECT_NE(FT_Open(link, index, &handle), FT_OK) << index;
        EXPECT_EQ(handle, nullptr);
    }
    // Starts out stale, because an empty list must also reset the failure: no device is not an
    // error.
    LinkFailure failure{LinkFailureKind::Other, "stale", {}};
    EXPECT_TRUE(ListUsbDevices(failure).empty());
    EXPECT_EQ(failure.kind, LinkFailureKind::None);
    EXPECT_EQ(failure.detail, "");
}

TEST_F(UsbBackendTest, NoDeviceIsTheCleanInitConnectFailure)
{
    TSerialPort port(MakeUsbBackend());
    EXPECT_FALSE(port.Open(kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastError(), 0);

    MessageLines messages;
    messages.Append("earlier line");
    EXPECT_FALSE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(messages.lines,
              (std::vector<std::string>{"earlier line", "InitConnect: Не удается создать порт!"}));
    // The port object stays usable for the next command.
    EXPECT_FALSE(InitConnect(port, kCommandBaudRate, kCommandReadTimeoutMs, 0, 0, messages));
    // One earlier line plus one from each of the two failed connects.
    EXPECT_EQ(messages.lines.size(), 3u);
}

}  // namespace
