// SPDX-License-Identifier: Apache-2.0
#include "UsbDevices.h"

#include "NumberText.h"

#include <algorithm>
#include <cctype>

namespace ravik {
namespace {

// Turns a --device name into a UsbSelection and checks listed devices against it.
// ParseUsbDeviceName tries the forms after the prefix in a fixed order, and Selects then compares
// the one field that the selection's By value names. PortPathText writes the same text form that
// IsPortPath accepts, so port paths can be compared as plain strings.
constexpr std::string_view kUsbPrefix = "usb:";

bool AllDigits(std::string_view text)
{
    // Empty text must fail here, since all_of is true for an empty range. The unsigned char
    // parameter keeps negative char values out of isdigit, where they are undefined.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// BUS-PORT[.PORT...], every part a decimal number.
bool IsPortPath(std::string_view text)
{
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || !AllDigits(text.substr(0, dash)))
        return false;
    std::string_view ports = text.substr(dash + 1);
    for (;;) {
        const auto dot = ports.find('.');
        // Without a further dot, substr(0, npos) takes the whole rest. "1-2.4" checks "2", then
        // "4"; "1-2." fails on the empty last part.
        if (!AllDigits(ports.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        ports.remove_prefix(dot + 1);
    }
}

// FTDI serial numbers are letters and digits.
bool IsSerial(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

bool IsUsbDeviceName(std::string_view name)
{
    return name == kUsbDeviceName || name.starts_with(kUsbPrefix);
}

std::optional<UsbSelection> ParseUsbDeviceName(std::string_view name)
{
    UsbSelection selection;
    if (name == kUsbDeviceName)
        return selection;
    if (!name.starts_with(kUsbPrefix))
        return std::nullopt;
    const std::string_view rest = name.substr(kUsbPrefix.size());
    // Digits come first because they would also pass IsSerial: "usb:12" is index 12, never a
    // serial number. An index that ParseWholeNumber rejects ends the parse and is not retried as a
    // serial.
    if (AllDigits(rest)) {
        const std::optional<long> index = ParseWholeNumber(rest, 0, 999'999);
        if (!index)
            return std::nullopt;
        selection.by = UsbSelection::By::Index;
        selection.index = static_cast<int>(*index);
    } else if (IsPortPath(rest)) {
        selection.by = UsbSelection::By::PortPath;
        selection.portPath = std::string(rest);
    } else if (IsSerial(rest)) {
        selection.by = UsbSelection::By::Serial;
        selection.serial = std::string(rest);
    } else {
        return std::nullopt;
    }
    return selection;
}

std::string PortPathText(std::uint8_t bus, const std::uint8_t* ports, int count)
{
    std::string text = std::to_string(bus) + "-";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += '.';
        // to_string widens the byte to int, so port 4 gives "4" and not a control character. Bus 1
        // with ports 2 and 4 gives "1-2.4".
        text += std::to_string(ports[i]);
    }
    return text;
}

bool Selects(const UsbSelection& selection, const UsbDeviceInfo& device)
{
    switch (selection.by) {
    case UsbSelection::By::First: return device.index == 0;
    case UsbSelection::By::Index: return device.index == selection.index;
    case UsbSelection::By::PortPath: return device.portPath == selection.portPath;
    case UsbSelection::By::Serial: return device.hasSerial && device.serial == selection.serial;
    }
    return false;
}

}  // namespace ravik
