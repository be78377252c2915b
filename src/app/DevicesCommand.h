// SPDX-License-Identifier: Apache-2.0
#pragma once
// The devices command: every FTDI device the usb backend sees, as a table with one line of
// advice for each device that needs it.

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "UsbDevices.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravik {

// `text` with every control character (and every byte outside ASCII) shown as \xNN, so what a
// chip's memory holds cannot steer the terminal.
std::string PrintableText(std::string_view text);

// The table's lines: a heading, a line a device, then one line of advice for each device
// without a serial number or that this user may not open.
std::vector<std::string> DeviceTableLines(const std::vector<UsbDeviceInfo>& devices);

struct DevicesOutcome {
    CommandOutcome outcome;
    std::vector<UsbDeviceInfo> devices;  // as the usb backend numbers them
};

// The table's lines are result lines; that no device was found is a note. Failed (NoLink) when
// the USB stack itself failed.
DevicesOutcome RunDevicesCommand(CommandReport& report);

}  // namespace ravik
