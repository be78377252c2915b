/*
 * Sorts a device name in a fixed order: usb names first, then the simulator's name, then whatever
 * is left as a tty path, so a new kind of name must be tested before that last step.
 */
#include "BackendChoice.h"

#include "SimBackend.h"
#include "SimDisplay.h"
#include "UsbDevices.h"

#include <string>

namespace ravik {

std::optional<std::string> DeviceNameProblem(std::string_view device)
{
    if (IsUsbDeviceName(device) && !ParseUsbDeviceName(device))
        return "'" + std::string(device) +
               "' is no usb device choice; use usb, usb:N, usb:BUS-PORT (such as usb:1-2.4) "
               "or usb:SERIAL (see ravik-display devices)";
    return std::nullopt;
}

std::shared_ptr<LinkBackend> ChooseBackend(std::string_view device)
{
    if (IsUsbDeviceName(device)) {
        const auto selection = ParseUsbDeviceName(device);
        return selection ? MakeUsbBackend(*selection) : nullptr;
    }
    // The whole name has to match; "sim:1" would go on to the tty backend.
    if (device == kSimDevice)
        return sim::MakeSimBackend(std::make_shared<sim::SimDisplay>(), {.paced = true});
    return MakeTtyBackend(std::string(device));
}

}  // namespace ravik
