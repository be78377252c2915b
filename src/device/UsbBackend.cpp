// The libftdi backend. A reader thread drains the chip all the time while the device is open,
// as the vendor's driver does: the chip's FIFO is small and the line has no flow control, so
// bytes that arrive between two reads of the program must not wait in the chip.

#include "LinkBackend.h"
#include "UsbDevices.h"
#include "UsbReadBuffer.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace ravik {
namespace {

// 2 ms instead of the chip's 16 ms: otherwise the tail of every block waits a whole latency
// period before the chip hands it over.
constexpr unsigned char kLatencyTimerMs = 2;
constexpr unsigned int kReadChunkSize = 16384;
constexpr std::uint32_t kWriteChunkSize = 4096;

struct FtdiFree {
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
// Freeing the context also closes a device left open on it.
using FtdiContext = std::unique_ptr<ftdi_context, FtdiFree>;

struct DeviceListFree {
    void operator()(ftdi_device_list* list) const { ftdi_list_free2(list); }
};
using DeviceList = std::unique_ptr<ftdi_device_list, DeviceListFree>;

// Null when libusb cannot start (no USB stack reachable).
FtdiContext NewContext()
{
    return FtdiContext(ftdi_new());
}

// The FTDI devices with the chip's standard ids; `count` < 0 when enumeration failed.
DeviceList FindDevices(ftdi_context* context, int& count)
{
    ftdi_device_list* raw = nullptr;
    count = ftdi_usb_find_all(context, &raw, 0, 0);
    return DeviceList(raw);
}

libusb_device* NthDevice(ftdi_device_list* list, int index)
{
    for (; list && index > 0; --index)
        list = list->next;
    return list ? list->dev : nullptr;
}

std::optional<ftdi_bits_type> BitsOf(std::uint8_t wordLength)
{
    switch (wordLength) {
    case 7: return BITS_7;
    case 8: return BITS_8;
    default: return std::nullopt;
    }
}

std::optional<ftdi_stopbits_type> StopBitsOf(std::uint8_t code)
{
    switch (code) {
    case 0: return STOP_BIT_1;
    case 1: return STOP_BIT_15;
    case 2: return STOP_BIT_2;
    default: return std::nullopt;
    }
}

std::optional<ftdi_parity_type> ParityOf(std::uint8_t code)
{
    switch (code) {
    case 0: return NONE;
    case 1: return ODD;
    case 2: return EVEN;
    case 3: return MARK;
    case 4: return SPACE;
    default: return std::nullopt;
    }
}

// Runs on the reader thread until asked to stop or the chip fails (unplugged).
void ReadChip(std::stop_token stop, ftdi_context* context, UsbReadBuffer& into)
{
    std::vector<unsigned char> chunk(kReadChunkSize);
    while (!stop.stop_requested()) {
        // ftdi_read_data returns early only once the request is filled; asked for more than
        // the chip has sent, it waits for the chip's next empty status packet, one latency
        // period, which would hold back the tail of every block. So ask for what libftdi
        // already holds, or for one byte, which returns as soon as one USB transfer arrived
        // and keeps the rest of it in libftdi's buffer for the next turn. A quiet line still
        // returns after at most one latency period.
        const int want = static_cast<int>(
            std::clamp<unsigned>(context->readbuffer_remaining, 1u, kReadChunkSize));
        const int got = ftdi_read_data(context, chunk.data(), want);
        if (got < 0) {
            into.MarkFailed();
            return;
        }
        into.Append(chunk.data(), static_cast<std::size_t>(got));
    }
}

class UsbDevice final : public LinkDevice {
public:
    // `context` holds an opened, configured device.
    explicit UsbDevice(FtdiContext context) : context(std::move(context)) { StartReader(); }
    ~UsbDevice() override { StopReader(); }

    bool Reset() override
    {
        // libftdi's reset also drops its own read state, which the reader thread uses.
        StopReader();
        const bool ok = ftdi_usb_reset(context.get()) == 0;
        received.Reset();
        StartReader();
        return ok;
    }

    bool SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                std::uint8_t parity) override
    {
        const auto bits = BitsOf(wordLength);
        const auto stop = StopBitsOf(stopBits);
        const auto par = ParityOf(parity);
        if (!bits || !stop || !par)
            return false;
        return ftdi_set_line_property(context.get(), *bits, *stop, *par) == 0;
    }

    bool SetTimeouts(std::uint32_t readMs, std::uint32_t /*writeMs*/) override
    {
        // Writes are synchronous and bounded by libusb's own transfer time-out.
        readTimeoutMs = readMs;
        return true;
    }

    bool SetBaudRate(std::uint32_t baudRate) override
    {
        // libftdi refuses a rate the chip cannot make within a few per cent, e.g. 8,000,000
        // on a full-speed chip.
        if (baudRate == 0 || baudRate > INT_MAX)
            return false;
        return ftdi_set_baudrate(context.get(), static_cast<int>(baudRate)) == 0;
    }

    bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
    {
        std::optional<UsbReadBuffer::Clock::time_point> deadline;
        if (readTimeoutMs != 0)
            deadline = UsbReadBuffer::Clock::now() + std::chrono::milliseconds(readTimeoutMs);
        const auto result = received.WaitAndTake(buffer, count, deadline);
        got = result.taken;
        return !result.failed;
    }

    bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override
    {
        written = 0;
        while (written < count) {
            const std::uint32_t chunk = std::min(count - written, kWriteChunkSize);
            const int sent = ftdi_write_data(context.get(), buffer + written,
                                             static_cast<int>(chunk));
            if (sent < 0)
                return false;
            written += static_cast<std::uint32_t>(sent);
            if (static_cast<std::uint32_t>(sent) < chunk)
                break;
        }
        return true;
    }

    bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) override
    {
        if (received.Failed())
            return false;
        rxBytes = static_cast<std::uint32_t>(received.Size());
        txBytes = 0;  // ftdi_write_data returns once the chip took the bytes
        return true;
    }

    bool Close() override
    {
        StopReader();
        // Releasing the interface lets libusb reattach the kernel's serial driver.
        return ftdi_usb_close(context.get()) == 0;
    }

private:
    void StartReader()
    {
        reader = std::jthread(ReadChip, context.get(), std::ref(received));
    }

    void StopReader()
    {
        if (reader.joinable()) {
            reader.request_stop();
            reader.join();
        }
    }

    FtdiContext context;
    UsbReadBuffer received;
    std::uint32_t readTimeoutMs = 0;
    std::jthread reader;
};

// Opens the index-th device on a fresh context and sets it up for the reader thread; null when
// there is no such device or it cannot be opened.
FtdiContext OpenConfigured(int index)
{
    auto context = NewContext();
    if (!context || index < 0)
        return nullptr;
    // Take the chip from the kernel's serial driver for as long as we hold it.
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    int count = 0;
    const auto list = FindDevices(context.get(), count);
    libusb_device* device = count > index ? NthDevice(list.get(), index) : nullptr;
    if (!device || ftdi_usb_open_dev(context.get(), device) != 0)
        return nullptr;
    if (ftdi_set_latency_timer(context.get(), kLatencyTimerMs) != 0 ||
        ftdi_read_data_set_chunksize(context.get(), kReadChunkSize) != 0)
        return nullptr;
    return context;
}

class UsbBackend final : public LinkBackend {
public:
    bool CountDevices(std::uint32_t& count) override
    {
        count = 0;
        const auto context = NewContext();
        if (!context)
            return false;
        int found = 0;
        const auto list = FindDevices(context.get(), found);
        if (found < 0)
            return false;
        count = static_cast<std::uint32_t>(found);
        return true;
    }

    std::unique_ptr<LinkDevice> OpenDevice(int index) override
    {
        auto context = OpenConfigured(index);
        if (!context)
            return nullptr;
        return std::make_unique<UsbDevice>(std::move(context));
    }
};

std::string DescribeDevice(ftdi_context* context, libusb_device* device)
{
    char where[32];
    std::snprintf(where, sizeof where, "Bus %03u Device %03u: ",
                  static_cast<unsigned>(libusb_get_bus_number(device)),
                  static_cast<unsigned>(libusb_get_device_address(device)));
    char manufacturer[128] = {}, description[128] = {}, serial[128] = {};
    if (ftdi_usb_get_strings(context, device, manufacturer, sizeof manufacturer, description,
                             sizeof description, serial, sizeof serial) < 0)
        return std::string(where) + "(names unreadable: " + ftdi_get_error_string(context) + ")";
    return std::string(where) + manufacturer + ", " + description + ", serial " + serial;
}

}  // namespace

std::shared_ptr<LinkBackend> MakeUsbBackend()
{
    return std::make_shared<UsbBackend>();
}

std::vector<std::string> ListUsbDevices(std::string& error)
{
    error.clear();
    std::vector<std::string> lines;
    const auto context = NewContext();
    if (!context) {
        error = "libusb could not be started";
        return lines;
    }
    int count = 0;
    const auto list = FindDevices(context.get(), count);
    if (count < 0) {
        error = ftdi_get_error_string(context.get());
        return lines;
    }
    for (auto* entry = list.get(); entry; entry = entry->next)
        lines.push_back(DescribeDevice(context.get(), entry->dev));
    return lines;
}

}  // namespace ravik
