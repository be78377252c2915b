// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one place that turns the --device argument into the link backend of this run.

#include "LinkBackend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ravik {

inline constexpr std::string_view kDefaultDevice = "usb";
inline constexpr std::string_view kSimDevice = "sim";
inline constexpr std::string_view kRfc2217Prefix = "rfc2217://";

struct NetAddress {
    std::string host;
    std::uint16_t port = 0;
};

// "rfc2217://HOST:PORT" (an IPv6 address in brackets: rfc2217://[::1]:7000) split into its
// parts; nothing when `device` does not start with the prefix or the rest is not HOST:PORT.
std::optional<NetAddress> ParseRfc2217Device(std::string_view device);

// What is wrong with a --device value, in words for the usage line; nothing when it is fine.
std::optional<std::string> DeviceNameProblem(std::string_view device);

// For a device name that names nothing here, the name probably meant: "/dev/ttyUSB0" for a bare
// "ttyUSB0", "sim" for "simm". Nothing when `device` is a form of its own, a path, a file that
// exists, or close to no name we know.
std::optional<std::string> DeviceMeant(std::string_view device);

// "usb", "usb:N", "usb:BUS-PORT[.PORT...]", "usb:SERIAL": an FTDI device through libftdi (the
// first one, the N-th as `devices` lists them, the one on that USB port, the one with that
// serial number); "sim": the simulated display in this process, paced to the wire's real speed
// so progress can be watched; "rfc2217://HOST:PORT": a serial port on another machine behind
// ser2net; anything else: a serial device path such as /dev/ttyUSB0 or a pseudo-terminal. Null
// for a value DeviceNameProblem objects to.
std::shared_ptr<LinkBackend> ChooseBackend(std::string_view device);

}  // namespace ravik
