#pragma once
// The one place that turns the --device argument into the link backend of this run.

#include "LinkBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ravik {

inline constexpr std::string_view kDefaultDevice = "usb";
inline constexpr std::string_view kSimDevice = "sim";

// What is wrong with a --device value, in words for the usage line; nothing when it is fine.
std::optional<std::string> DeviceNameProblem(std::string_view device);

// "usb", "usb:N", "usb:BUS-PORT[.PORT...]", "usb:SERIAL": an FTDI device through libftdi (the
// first one, the N-th as `devices` lists them, the one on that USB port, the one with that
// serial number); "sim": the simulated display in this process, paced to the wire's real speed
// so progress can be watched; anything else: a serial device path such as /dev/ttyUSB0 or a
// pseudo-terminal. Null for a value DeviceNameProblem objects to.
std::shared_ptr<LinkBackend> ChooseBackend(std::string_view device);

}  // namespace ravik
