// SPDX-License-Identifier: Apache-2.0
#pragma once
// The driver behind the D2XX-shaped API: one small interface that the libftdi, tty, network
// and simulated backends implement. Each port's link context holds its own backend.

#include <cstdint>
#include <memory>
#include <string>

namespace ravik {

class LinkContext;

// One opened device. Destroying it releases everything it holds (handles, threads).
class LinkDevice {
public:
    virtual ~LinkDevice() = default;

    virtual bool Reset() = 0;
    // Codes as in Ftd2xx.h: stop bits 0 = one, 2 = two; parity 0 none, 1 odd, 2 even, 3 mark,
    // 4 space.
    virtual bool SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                        std::uint8_t parity) = 0;
    // 0 means no time-out.
    virtual bool SetTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) = 0;
    // Fails when the rate cannot be set exactly enough for the device to understand us.
    virtual bool SetBaudRate(std::uint32_t baudRate) = 0;
    // Blocks until `count` bytes arrived or the read time-out ran out; returns false only on a
    // driver failure (device gone, I/O error). A time-out is success with got < count.
    virtual bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) = 0;
    virtual bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) = 0;
    // Bytes waiting to be read and bytes still to be transmitted.
    virtual bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) = 0;
    // Releases the device; false when the driver reported a failure while doing so.
    virtual bool Close() = 0;
};

// Both calls note why they failed in `link`; a device opened keeps `link` (which outlives it)
// to note its later failures and to watch its stop token while it waits.
class LinkBackend {
public:
    virtual ~LinkBackend() = default;
    virtual bool CountDevices(std::uint32_t& count, LinkContext& link) = 0;
    // Null when the device cannot be opened (absent, in use, no permission, stopped).
    virtual std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& link) = 0;
};

struct UsbSelection;
struct UsbLinkOptions;
// The libftdi backend (device index 0 = the first FTDI device libftdi finds).
std::shared_ptr<LinkBackend> MakeUsbBackend();
// The libftdi backend on the devices `selection` picks (UsbDevices.h): with a choice other than
// plain "usb" it offers at most one, index 0.
std::shared_ptr<LinkBackend> MakeUsbBackend(const UsbSelection& selection);
std::shared_ptr<LinkBackend> MakeUsbBackend(const UsbSelection& selection,
                                            const UsbLinkOptions& options);
// The kernel's serial driver on one device path (/dev/ttyUSB0, a pseudo-terminal); it offers
// exactly one device, index 0.
std::shared_ptr<LinkBackend> MakeTtyBackend(std::string path);
// A serial port on another machine behind an RFC 2217 server (ser2net) at HOST:PORT; it offers
// exactly one device, index 0, and connects when it is opened.
std::shared_ptr<LinkBackend> MakeRfc2217Backend(std::string host, std::uint16_t port);

}  // namespace ravik
