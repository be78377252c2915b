#pragma once
// The one place that turns the --device argument into the link backend of this run.

#include "LinkBackend.h"

#include <memory>
#include <string_view>

namespace ravik {

inline constexpr std::string_view kDefaultDevice = "usb";
inline constexpr std::string_view kSimDevice = "sim";

// "usb": the first FTDI device libftdi finds; "sim": the simulated display in this process,
// paced to the wire's real speed so progress can be watched; anything else: a serial device
// path such as /dev/ttyUSB0 or a pseudo-terminal.
std::shared_ptr<LinkBackend> ChooseBackend(std::string_view device);

}  // namespace ravik
