#pragma once
// What the usb backend can see, for the `devices` command.

#include <string>
#include <vector>

namespace ravik {

// One line per FTDI device libftdi finds, in the order the usb backend numbers them (the first
// line is device 0): bus and address, manufacturer, description and serial number. Empty when
// there is none; `error` is set (and the list empty) when the USB stack itself failed.
std::vector<std::string> ListUsbDevices(std::string& error);

}  // namespace ravik
