// SPDX-License-Identifier: Apache-2.0
// The usb forms of --device and what each picks.

#include "UsbDevices.h"

#include <gtest/gtest.h>

using namespace ravik;

namespace {

using By = UsbSelection::By;

// Each row gives a name and the whole selection expected from it, so the fields a form does not
// use are checked to stay at 0 or empty. Digits alone are an index, digits with a hyphen are a
// port path, and "A1" is a serial because of its letter.
TEST(UsbDeviceNameTest, EachFormPicksByWhatItNames)
{
    struct Case {
        const char* name;
        By by;
        int index;
        const char* serial;
        const char* portPath;
    };
    const Case cases[] = {
        {"usb", By::First, 0, "", ""},
        {"usb:0", By::Index, 0, "", ""},
        {"usb:12", By::Index, 12, "", ""},
        {"usb:1-2", By::PortPath, 0, "", "1-2"},
        {"usb:3-1.4.2", By::PortPath, 0, "", "3-1.4.2"},
        {"usb:FT4RAVIK", By::Serial, 0, "FT4RAVIK", ""},
        {"usb:A1", By::Serial, 0, "A1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsUsbDeviceName(c.name));
        const auto selection = ParseUsbDeviceName(c.name);
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->by, c.by);
        EXPECT_EQ(selection->index, c.index);
        EXPECT_EQ(selection->serial, c.serial);
        EXPECT_EQ(selection->portPath, c.portPath);
    }
}

TEST(UsbDeviceNameTest, OtherUsbFormsAreRefusedAndOtherNamesAreNotUsb)
{
    // These still count as usb names, so a mistyped one is refused rather than taken for another
    // kind of device. "usb:1.2" has no hyphen, "usb:1-2." ends in a dot, and "usb:1234567" is all
    // digits but is not accepted as an index, unlike "usb:12".
    for (const char* name : {"usb:", "usb:1-", "usb:1-2.", "usb:-2", "usb:1..2", "usb:1.2",
                             "usb:FT-X", "usb:FT 1", "usb:1234567"}) {
        EXPECT_TRUE(IsUsbDeviceName(name)) << name;
        EXPECT_FALSE(ParseUsbDeviceName(name)) << name;
    }
    for (const char* name : {"sim", "/dev/ttyUSB0", "usbserial", "rfc2217://host:2000"})
        EXPECT_FALSE(IsUsbDeviceName(name)) << name;
}

TEST(UsbDeviceNameTest, SelectionMatchesTheListedDevice)
{
    UsbDeviceInfo unnamed;
    unnamed.index = 1;
    unnamed.portPath = "1-3.1";
    UsbDeviceInfo named;
    named.index = 2;
    named.serial = "FTCCC";
    named.hasSerial = true;
    named.portPath = "2-1";
    EXPECT_TRUE(Selects(*ParseUsbDeviceName("usb:1-3.1"), unnamed));
    EXPECT_TRUE(Selects(*ParseUsbDeviceName("usb:1"), unnamed));
    // The bare form does not match just any device: this one has index 1.
    EXPECT_FALSE(Selects(*ParseUsbDeviceName("usb"), unnamed));
    EXPECT_TRUE(Selects(*ParseUsbDeviceName("usb:FTCCC"), named));
    EXPECT_FALSE(Selects(*ParseUsbDeviceName("usb:FTCCC"), unnamed));
    // Port paths match whole: "2-1" is only the beginning of "2-1.1".
    EXPECT_FALSE(Selects(*ParseUsbDeviceName("usb:2-1.1"), named));
}

}  // namespace
