// SPDX-License-Identifier: Apache-2.0
#include "DevicesCommand.h"

#include <algorithm>
#include <chrono>

namespace ravik {
namespace {

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string PrintableText(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        }
    }
    return shown;
}

std::vector<std::string> DeviceTableLines(const std::vector<UsbDeviceInfo>& devices)
{
    struct Row {
        std::string index, serial, description, port;
        bool mayOpen;
    };
    std::vector<Row> rows;
    std::size_t serialWidth = 6, descriptionWidth = 11, portWidth = 4;
    for (const UsbDeviceInfo& d : devices) {
        rows.push_back({std::to_string(d.index), d.hasSerial ? PrintableText(d.serial) : "(none)",
                        PrintableText(d.description), PrintableText(d.portPath), d.mayOpen});
        serialWidth = std::max(serialWidth, rows.back().serial.size());
        descriptionWidth = std::max(descriptionWidth, rows.back().description.size());
        portWidth = std::max(portWidth, rows.back().port.size());
    }
    std::vector<std::string> lines;
    lines.push_back(Padded("index", 7) + Padded("serial", serialWidth + 2) +
                    Padded("description", descriptionWidth + 2) + Padded("port", portWidth + 2) +
                    "access");
    for (const Row& row : rows)
        lines.push_back(Padded(row.index, 7) + Padded(row.serial, serialWidth + 2) +
                        Padded(row.description, descriptionWidth + 2) +
                        Padded(row.port, portWidth + 2) + (row.mayOpen ? "yes" : "no"));
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const UsbDeviceInfo& d = devices[i];
        if (!d.hasSerial && d.mayOpen)
            lines.push_back(
                "Device " + rows[i].index +
                " has no serial number: choose it by its port, --device usb:" + rows[i].port + ".");
        if (!d.mayOpen)
            lines.push_back("Device " + rows[i].index + " cannot be opened by this user (" +
                            PrintableText(d.problem) +
                            "): install the udev rule (see the README), then unplug and replug "
                            "it.");
    }
    return lines;
}

DevicesOutcome RunDevicesCommand(CommandReport& report)
{
    const auto start = std::chrono::steady_clock::now();
    DevicesOutcome result;
    CommandOutcome& outcome = result.outcome;
    outcome.device = std::string(kUsbDeviceName);
    std::string error;
    result.devices = ListUsbDevices(error);
    if (!error.empty()) {
        const std::string line = "The USB devices could not be listed (" + error +
                                 "); check that this machine's USB works, or try --device sim.";
        report.Note(line);
        outcome.Fail(Failure::NoLink, line);
    } else if (result.devices.empty()) {
        report.Note("No FTDI device found: plug the display in, or try --device sim.");
    } else {
        for (const std::string& line : DeviceTableLines(result.devices)) {
            std::string problem;
            if (!report.Result(line, problem)) {
                outcome.Fail(Failure::File,
                             "ravik-display: cannot write the table to standard output" +
                                 (problem.empty() ? std::string() : ": " + problem) +
                                 "; check what reads it");
                report.Note(outcome.reason);
                break;
            }
        }
    }
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    return result;
}

}  // namespace ravik
