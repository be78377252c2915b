// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which FTDI device the usb backend talks to, and what it can tell about each one it sees.

#include "LinkFailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravik {

// The usb forms of --device:
//   usb               the first FTDI device
//   usb:N             device N as `devices` numbers them
//   usb:BUS-PORT[.PORT...]  the device on that USB port (stays the same across replugging)
//   usb:SERIAL        the device with that serial number
struct UsbSelection {
    enum class By { First, Index, PortPath, Serial };
    By by = By::First;
    int index = 0;
    std::string serial;
    std::string portPath;  // "BUS-PORT.PORT..."
};

inline constexpr std::string_view kUsbDeviceName = "usb";

// The chip holds back a part-filled packet until its latency timer runs out (16 ms from the
// factory), so the tail of every block of a transfer waits that long. 1 ms, the shortest the
// chip takes, keeps a snapshot within 8 % of the wire time; 2 ms costs another 60 ms
// (bench/RESULTS.md). The udev rule sets the same for the kernel's driver.
inline constexpr std::uint8_t kUsbLatencyTimerMs = 1;

struct UsbLinkOptions {
    std::uint8_t latencyTimerMs = kUsbLatencyTimerMs;
};

// A name in the usb family: "usb" or "usb:" followed by anything.
bool IsUsbDeviceName(std::string_view name);
// The selection a usb name stands for; nothing when the form after "usb:" is none of the above.
std::optional<UsbSelection> ParseUsbDeviceName(std::string_view name);

// One FTDI device as the usb backend sees it, in the order it numbers them.
struct UsbDeviceInfo {
    int index = 0;
    std::string serial;  // empty: the chip has none (or it could not be read)
    bool hasSerial = false;
    std::string description;  // the product string, e.g. "Single RS232-HS"
    std::string portPath;     // "BUS-PORT.PORT..."
    bool mayOpen = false;     // this user may open the USB device
    std::string problem;      // why not, or why the strings could not be read
};

// "BUS-PORT.PORT..." of a USB port path.
std::string PortPathText(std::uint8_t bus, const std::uint8_t* ports, int count);

bool Selects(const UsbSelection& selection, const UsbDeviceInfo& device);

// Every FTDI device libftdi finds, numbered as the usb backend numbers them. Empty when there
// is none; `failure` says why (and the list is empty) when the usb libraries could not be loaded
// (LibraryMissing) or the USB stack itself failed (Other), and is None otherwise.
std::vector<UsbDeviceInfo> ListUsbDevices(LinkFailure& failure);

}  // namespace ravik
