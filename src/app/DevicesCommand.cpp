// SPDX-License-Identifier: Apache-2.0
#include "DevicesCommand.h"

#include "CommandTexts.h"
#include "Translate.h"

#include <algorithm>
#include <chrono>

namespace ravik {
namespace {

// The columns a text takes on a terminal: one for each character of its UTF-8.
std::size_t Columns(std::string_view text)
{
    // Every UTF-8 continuation byte has the form 10xxxxxx, so the mask turns it into 0x80 and it
    // is left out. An "é", stored as 0xc3 0xa9, counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

// Pads on the right by columns rather than bytes, so translated words with multi-byte characters
// still line up. A text already wider than `width` comes back whole, never cut.
std::string Padded(std::string text, std::size_t width)
{
    const std::size_t columns = Columns(text);
    // The test also guards the unsigned subtraction: 7 columns in a width of 5 would wrap to a
    // huge count.
    if (columns < width)
        text.append(width - columns, ' ');
    return text;
}

}  // namespace

// Goes byte by byte, so a two-byte UTF-8 character becomes two escapes. The result is plain ASCII,
// one column a byte.
std::string PrintableText(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative, and the shift below would index
        // before the start of `kHex`.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            // The high half of the byte comes first, then the low half: 0x1b, the escape
            // character, is shown as \x1b.
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        }
    }
    return shown;
}

// Works in two passes, because a column's width is known only once every row has been measured.
// The advice follows the whole table, in the order of the devices.
std::vector<std::string> DeviceTableLines(const std::vector<UsbDeviceInfo>& devices)
{
    struct Row {
        std::string index, serial, description, port;
        bool mayOpen;
    };
    const Row heading{Tr("DevicesCommand", "index"), Tr("DevicesCommand", "serial"),
                      Tr("DevicesCommand", "description"), Tr("DevicesCommand", "port"), true};
    const std::string noSerial = Tr("DevicesCommand", "(none)");
    std::vector<Row> rows;
    std::size_t indexWidth = std::max<std::size_t>(Columns(heading.index), 5);
    std::size_t serialWidth = Columns(heading.serial);
    std::size_t descriptionWidth = Columns(heading.description);
    std::size_t portWidth = Columns(heading.port);
    for (const UsbDeviceInfo& d : devices) {
        // The texts are escaped before they are measured, since escaping widens them: one control
        // byte takes four columns.
        rows.push_back({std::to_string(d.index), d.hasSerial ? PrintableText(d.serial) : noSerial,
                        PrintableText(d.description), PrintableText(d.portPath), d.mayOpen});
        indexWidth = std::max(indexWidth, Columns(rows.back().index));
        serialWidth = std::max(serialWidth, Columns(rows.back().serial));
        descriptionWidth = std::max(descriptionWidth, Columns(rows.back().description));
        portWidth = std::max(portWidth, Columns(rows.back().port));
    }
    // Each padded cell ends at least two spaces before the next one. The access word comes last
    // and is left unpadded, so lines have no trailing spaces.
    const auto line = [&](const Row& row, const std::string& access) {
        return Padded(row.index, indexWidth + 2) + Padded(row.serial, serialWidth + 2) +
               Padded(row.description, descriptionWidth + 2) + Padded(row.port, portWidth + 2) +
               access;
    };
    std::vector<std::string> lines;
    lines.push_back(line(heading, Tr("DevicesCommand", "access")));
    for (const Row& row : rows)
        lines.push_back(
            line(row, row.mayOpen ? Tr("DevicesCommand", "yes") : Tr("DevicesCommand", "no")));
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const UsbDeviceInfo& d = devices[i];
        // This case and the next exclude each other, so a device gets at most one line. One that
        // has no serial number and cannot be opened is told only about access.
        if (!d.hasSerial && d.mayOpen)
            lines.push_back(Fill(Tr("DevicesCommand", "Device %1 has no serial number: choose it "
                                                      "by its port, --device usb:%2."),
                                 {rows[i].index, rows[i].port}));
        if (!d.mayOpen)
            lines.push_back(Fill(Tr("DevicesCommand",
                                    "Device %1 cannot be opened by this user (%2): install the "
                                    "udev rule (see the README), then unplug and replug it."),
                                 {rows[i].index, PrintableText(d.problem)}));
    }
    return lines;
}

DevicesOutcome RunDevicesCommand(CommandReport& report)
{
    const auto start = std::chrono::steady_clock::now();
    DevicesOutcome result;
    CommandOutcome& outcome = result.outcome;
    outcome.device = std::string(kUsbDeviceName);
    LinkFailure failure;
    result.devices = ListUsbDevices(failure);
    // Tested before the empty list, so a failed listing is not reported as no device being found.
    if (failure.kind != LinkFailureKind::None) {
        // Without the usb libraries, the line every usb command gives.
        const std::string line =
            failure.kind == LinkFailureKind::LibraryMissing
                ? texts::ReasonLine(failure, false)
                : Fill(Tr("DevicesCommand", "The USB devices could not be listed (%1); check "
                                            "that this machine's USB works, or try --device sim."),
                       {failure.detail});
        report.Note(line);
        outcome.Fail(Failure::NoLink, line);
    } else if (result.devices.empty()) {
        report.Note(Tr("DevicesCommand",
                       "No FTDI device found: plug the display in, or try --device sim."));
    } else {
        for (const std::string& line : DeviceTableLines(result.devices)) {
            std::string problem;
            // The first line that cannot be written ends the table. The writer may give no reason,
            // hence the two wordings. The time is still taken, and the devices found are still
            // returned.
            if (!report.Result(line, problem)) {
                outcome.Fail(Failure::File,
                             problem.empty()
                                 ? Tr("DevicesCommand", "ravik-display: cannot write the table to "
                                                        "standard output; check what reads it")
                                 : Fill(Tr("DevicesCommand",
                                           "ravik-display: cannot write the table to standard "
                                           "output: %1; check what reads it"),
                                        {problem}));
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
