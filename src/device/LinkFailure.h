// SPDX-License-Identifier: Apache-2.0
#pragma once
// Why the link could not be opened, or broke: kept by the backend at the point of failure, in
// the record of the port it belongs to, so the program can say it in plain words beside the
// device's own message lines.

#include "Translate.h"

#include <string>

namespace ravik {

enum class LinkFailureKind {
    None,
    NoDevice,           // nothing to open: no FTDI device, no such path
    NoPermission,       // EACCES, LIBUSB_ERROR_ACCESS
    InUse,              // held by the kernel driver or another program (EBUSY, TIOCEXCL)
    BaudUnsupported,    // the chip or port cannot run at the rate asked (a full-speed chip)
    NotSerial,          // the path is not a serial device
    Broken,             // the link broke in the middle: unplugged, I/O error, connection lost
    ConnectionRefused,  // network: nothing listens there
    NameUnknown,        // network: the host name does not resolve
    TimedOut,           // network: no answer in time
    Stopped,            // the port's owner asked it to stop
    LibraryMissing,     // usb: libftdi (or the libusb under it) could not be loaded
    Other,
};

// The detail of a Stopped failure, the same in every backend.
inline constexpr TrText kStoppedDetail = TrNoop("LinkFailure", "stopped");

struct LinkFailure {
    LinkFailureKind kind = LinkFailureKind::None;
    // The system's own words as the backend had them: errno text, libftdi's or gensio's string.
    std::string detail;
    // The device node that refused us (NoPermission, InUse), so its owner, group and mode can
    // be shown; empty when there is none (network, simulated display) or it is not known.
    std::string node;
};

}  // namespace ravik
