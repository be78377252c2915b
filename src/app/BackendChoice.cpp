#include "BackendChoice.h"

#include "SimBackend.h"
#include "SimDisplay.h"
#include "UsbDevices.h"

#include <charconv>
#include <string>

namespace ravik {
namespace {

std::optional<std::uint16_t> ParsePort(std::string_view text)
{
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<NetAddress> ParseRfc2217Device(std::string_view device)
{
    if (!device.starts_with(kRfc2217Prefix))
        return std::nullopt;
    std::string_view rest = device.substr(kRfc2217Prefix.size());
    const bool bracketed = rest.starts_with('[');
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
    if (IsUsbDeviceName(device) && !ParseUsbDeviceName(device))
        return "'" + std::string(device) +
               "' is no usb device choice; use usb, usb:N, usb:BUS-PORT (such as usb:1-2.4) "
               "or usb:SERIAL (see ravik-display devices)";
    if (device.starts_with(kRfc2217Prefix) && !ParseRfc2217Device(device))
        return "'" + std::string(device) +
               "' is no network device; use rfc2217://HOST:PORT (an IPv6 address in brackets, "
               "a port from 1 to 65535)";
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
