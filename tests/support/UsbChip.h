// SPDX-License-Identifier: Apache-2.0
#pragma once
// The test side of the USB chip double: a library named like libusb (libusb-1.0.so.0) that
// exports the libusb calls libftdi makes and answers them like FTDI chips on a USB bus, with
// the simulated display on the far side of each chip's serial line.
//
// Tests link it directly and set the bus up through this API. A process that does not (the
// real program, started with the double's folder first in LD_LIBRARY_PATH) reads its bus
// from the file kPlanFile beside the library it was loaded from, and writes what the chips
// saw to kStateFile there after every change.

#include "SimDisplay.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define USBCHIP_API __attribute__((visibility("default")))

namespace usbchip {

enum class ChipKind {
    FT232H,  // 0403:6014, high speed: 512-byte packets, up to 12,000,000 baud
    FT232R,  // 0403:6001, full speed: 64-byte packets, up to 3,000,000 baud
};

struct DeviceSpec {
    ChipKind kind = ChipKind::FT232H;
    std::string serial = "FT4RAVIK";  // empty: the chip has no serial number string
    std::uint8_t bus = 1;
    std::vector<std::uint8_t> ports{2};  // the port path from the root hub
    bool permitted = true;               // false: opening fails with LIBUSB_ERROR_ACCESS
    bool heldElsewhere = false;          // another program has claimed it: LIBUSB_ERROR_BUSY
    int failingRequest = -1;             // this vendor request stalls (LIBUSB_ERROR_PIPE)
};

struct ControlRequest {
    std::uint8_t requestType;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
};

// What the chip was told, as it understood it.
struct ChipSeen {
    std::vector<ControlRequest> requests;
    std::uint32_t baud = 0;          // decoded from the last divisor set; 0: never set
    std::uint16_t lineProperty = 0;  // bits | parity << 8 | stop bits << 11 | break << 14
    bool lineSet = false;
    std::uint8_t latencyMs = 16;  // the chip's own default
    int latencyReads = 0;
    int resets = 0;
    int rxPurges = 0;
    int txPurges = 0;
    int modemPolls = 0;
    std::uint16_t eventChar = 0;  // char | enabled << 8
    int overruns = 0;             // times the receive FIFO overflowed
    std::size_t bytesLost = 0;
    // Threads that sent control requests or bulk OUT transfers, and those that read bulk IN.
    int controlAndOutThreads = 0;
    int inThreads = 0;
};

class USBCHIP_API Chip {
public:
    virtual ~Chip() = default;
    virtual ravik::sim::SimDisplay& Display() = 0;
    virtual ChipSeen Seen() const = 0;
    // The kernel's serial driver is bound to the chip (true when plugged in, false while a
    // program holds it after detaching the driver, and after such a program went away without
    // handing it back).
    virtual bool KernelDriverAttached() const = 0;
    virtual bool Plugged() const = 0;
    // Pulls the cable: transfers in flight and every later call on the device fail with
    // LIBUSB_ERROR_NO_DEVICE. Plug() brings it back as a fresh device (new address).
    virtual void Unplug() = 0;
    virtual void Plug() = 0;
    // Pulls the cable once the display has sent this many bytes (0: never).
    virtual void UnplugAfterDeviceBytes(std::size_t bytes) = 0;
    // Once the display has sent this many bytes, the host collects no IN packets for `pause`
    // although a transfer is pending, as on a bus kept busy by others; long enough, and the
    // receive FIFO overflows.
    virtual void StallHostAfterDeviceBytes(std::size_t bytes, std::chrono::microseconds pause) = 0;
};

// Adds a plugged-in device at the end of the bus's list.
USBCHIP_API Chip& AddDevice(const DeviceSpec& spec = {});
// Removes every device (tests start each case with an empty bus).
USBCHIP_API void ClearBus();
// libusb contexts open now (libftdi opens one per ftdi_new).
USBCHIP_API int OpenContexts();
// CPU time spent inside the double's transfers since the process started, over all threads,
// so a benchmark can tell the program's own CPU time from the model's.
USBCHIP_API std::chrono::nanoseconds ModelCpuTime();

// The rate the chip makes of a divisor (wValue, wIndex of SIO_SET_BAUDRATE) on chip `kind`.
USBCHIP_API std::uint32_t DecodeBaudDivisor(ChipKind kind, std::uint16_t value,
                                            std::uint16_t index);

// The bus for a process that does not use this API, one device a line:
//   ft232h|ft232r [serial=S] [bus=B] [ports=P.P] [denied] [held] [unplug-after=N]
// (serial= with nothing after it: the chip has none). The state file has one line a device:
//   driver=attached|detached baud=N line=N latency=N overruns=N
inline constexpr const char* kPlanFile = "usbchip.plan";
inline constexpr const char* kStateFile = "usbchip.state";

}  // namespace usbchip
