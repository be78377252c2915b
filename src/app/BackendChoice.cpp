// SPDX-License-Identifier: Apache-2.0
#include "BackendChoice.h"

#include "NumberText.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "Translate.h"
#include "UsbDevices.h"

#include <unistd.h>

#include <string>

namespace ravik {
namespace {

// The bounds given to ParseWholeNumber refuse port 0 and keep the value within 16 bits, so the
// narrowing cast below cannot lose anything.
std::optional<std::uint16_t> ParsePort(std::string_view text)
{
    const std::optional<long> port = ParseWholeNumber(text, 1, 65535);
    return port ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*port)) : std::nullopt;
}

// Whether one edit (a letter added, dropped, changed, or two swapped) or none makes `a` into `b`.
bool OneEditApart(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (a.size() == b.size()) {
        // The sizes match but the texts differ, so a mismatch exists before the end and the loop
        // needs no bounds check.
        std::size_t first = 0;
        while (a[first] == b[first])
            ++first;
        // A changed letter: for "sin" and "sim" the mismatch is at 2 and both remainders are
        // empty, so they match.
        if (a.substr(first + 1) == b.substr(first + 1))
            return true;
        // Two neighbours swapped: for "ubs" and "usb" the mismatch is at 1 and the letters match
        // crosswise. The size test comes first because it keeps the indexing, and the substr at
        // first + 2, within the text.
        return first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
               a.substr(first + 2) == b.substr(first + 2);
    }
    const std::string_view longer = a.size() > b.size() ? a : b;
    const std::string_view shorter = a.size() > b.size() ? b : a;
    if (longer.size() != shorter.size() + 1)
        return false;
    // With one letter extra, skipping it at the first difference must leave equal tails. For
    // "simm" and "sim" the loop stops at 3, the end of the shorter one, and both tails are empty.
    std::size_t first = 0;
    while (first < shorter.size() && longer[first] == shorter[first])
        ++first;
    return longer.substr(first + 1) == shorter.substr(first);
}

}  // namespace

std::optional<NetAddress> ParseRfc2217Device(std::string_view device)
{
    if (!device.starts_with(kRfc2217Prefix))
        return std::nullopt;
    std::string_view rest = device.substr(kRfc2217Prefix.size());
    const bool bracketed = rest.starts_with('[');
    // For "[::1]:7000" the "]:" is found at 4, so the host is "::1" and the port text starts at 6.
    // Without brackets the last colon splits, and a host that still holds a colon is refused
    // below.
    const std::size_t hostEnd = bracketed ? rest.find("]:") : rest.rfind(':');
    if (hostEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = bracketed ? rest.substr(1, hostEnd - 1) : rest.substr(0, hostEnd);
    const std::optional<std::uint16_t> port = ParsePort(rest.substr(hostEnd + (bracketed ? 2 : 1)));
    // gensio splits its address at commas and reads quotes and brackets; no host name holds
    // any of them, and only a bracketed IPv6 address holds a colon.
    if (host.empty() || host.find_first_of(",'\"\\()[]") != std::string_view::npos ||
        (!bracketed && host.find(':') != std::string_view::npos) || !port)
        return std::nullopt;
    return NetAddress{std::string(host), *port};
}

std::optional<std::string> DeviceNameProblem(std::string_view device)
{
    // Only a name that claims the usb or rfc2217 form can be objected to here. Anything else
    // counts as a path, whether or not something exists there.
    if (IsUsbDeviceName(device) && !ParseUsbDeviceName(device))
        return Fill(
            Tr("BackendChoice",
               "'%1' is not a form of usb; use usb, usb:N, usb:BUS-PORT (such as usb:1-2.4) "
               "or usb:SERIAL (see ravik-display devices)"),
            {device});
    if (device.starts_with(kRfc2217Prefix) && !ParseRfc2217Device(device))
        return Fill(Tr("BackendChoice",
                       "'%1' is not a network address; use rfc2217://HOST:PORT (an "
                       "IPv6 address in brackets, a port from 1 to 65535)"),
                    {device});
    return std::nullopt;
}

std::optional<std::string> DeviceMeant(std::string_view device)
{
    const std::string name(device);
    // The access test also accepts a bare name that exists in the current folder, so such a file
    // is never second-guessed.
    if (device.empty() || device.find('/') != std::string_view::npos || IsUsbDeviceName(device) ||
        device == kSimDevice || device.starts_with(kRfc2217Prefix) ||
        access(name.c_str(), F_OK) == 0)
        return std::nullopt;
    const std::string inDev = "/dev/" + name;
    // A name starting with "tty" gets its /dev path even when no such node exists, as with an
    // unplugged adapter; other names must be found in /dev.
    if (device.starts_with("tty") || access(inDev.c_str(), F_OK) == 0)
        return inDev;
    for (const std::string_view known : {kDefaultDevice, kSimDevice})
        if (OneEditApart(device, known))
            return std::string(known);
    // The full prefix holds slashes and has returned above, so this catches forms such as
    // "rfc2217:host:7000". The result is a pattern to show the user, not a device that can be
    // opened.
    if (device.starts_with("rfc2217:") || device.starts_with("rfc:"))
        return std::string(kRfc2217Prefix) + "HOST:PORT";
    return std::nullopt;
}

std::shared_ptr<LinkBackend> ChooseBackend(std::string_view device)
{
    if (IsUsbDeviceName(device)) {
        const auto selection = ParseUsbDeviceName(device);
        return selection ? MakeUsbBackend(*selection) : nullptr;
    }
    if (device == kSimDevice)
        return sim::MakeSimBackend(std::make_shared<sim::SimDisplay>(), {.paced = true});
    if (const std::optional<NetAddress> address = ParseRfc2217Device(device))
        return MakeRfc2217Backend(address->host, address->port);
    return MakeTtyBackend(std::string(device));
}

}  // namespace ravik
