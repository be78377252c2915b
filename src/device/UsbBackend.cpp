// SPDX-License-Identifier: Apache-2.0
// The libftdi backend. libftdi promises no thread safety, so its context belongs to the thread
// that runs the commands: opening, line settings, writes and closing. The chip's receive FIFO
// holds barely a millisecond and a half at 8,000,000 baud and the line has no flow control, so
// while the device is open a reader thread keeps bulk IN transfers queued at the chip all the
// time, through libusb on the handle libftdi opened (libusb is thread-safe); it never touches
// the libftdi context. Reading the packets itself also lets it see the chip's overrun flag,
// which libftdi's own read throws away with the status bytes.

#include "LinkBackend.h"
#include "LinkContext.h"
#include "Translate.h"
#include "UsbDevices.h"
#include "UsbLibrary.h"
#include "UsbReadBuffer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace ravik {
namespace {

constexpr std::uint32_t kWriteChunkSize = 4096;
// Interface A's bulk IN endpoint, and how much one IN transfer may bring: a whole block of a
// transfer fits, so it arrives as one transfer ending in the chip's short packet.
constexpr unsigned char kChipInEndpoint = 0x81;
constexpr int kReadTransferBytes = 16384;
constexpr std::size_t kStatusBytes = 2;
// How long a write waits for the reader to ask the chip again; only a machine too busy to
// run the reader for that long makes a write go out without a transfer pending.
constexpr auto kReaderLateLimit = std::chrono::milliseconds(50);
constexpr unsigned char kLineStatusOverrun = 0x02;
constexpr std::size_t kDefaultPacketSize = 64;
constexpr std::size_t kStringSize = 128;

// libftdi's and libusb's calls. Reached only after UsbLibraryLoaded() below said yes: the usb
// backend and the device list ask it before their first call.
const UsbCalls& Usb()
{
    return *ProcessUsbCalls();
}

// Whether the usb libraries are loaded (loading them if they are not yet); when they cannot be,
// the reason is noted in `link`, and --verbose shows the dynamic loader's own words.
bool UsbLibraryLoaded(LinkContext& link)
{
    UsbLibraryFailure failure;
    if (ProcessUsbCalls(&failure))
        return true;
    if (link.StepsWanted())
        link.ReportStep(Fill(Tr("LinkSteps", "link: %1: %2"), {"dlopen", failure.loaderError}));
    link.NoteFailure(LinkFailureKind::LibraryMissing, failure.missing);
    return false;
}

struct DeviceListFree {
    void operator()(ftdi_device_list* list) const { Usb().ftdi_list_free2(list); }
};
using DeviceList = std::unique_ptr<ftdi_device_list, DeviceListFree>;

// Every context is released through ftdi_usb_close before it is freed: only releasing the
// interface gives the chip back to the kernel's serial driver (ftdi_free alone just closes the
// handle and leaves /dev/ttyUSB0 gone until the chip is replugged). On a context that holds
// no device it does nothing.
struct FtdiRelease {
    void operator()(ftdi_context* context) const
    {
        Usb().ftdi_usb_close(context);
        Usb().ftdi_free(context);
    }
};
using FtdiContext = std::unique_ptr<ftdi_context, FtdiRelease>;

struct ConfigFree {
    void operator()(libusb_config_descriptor* config) const
    {
        Usb().libusb_free_config_descriptor(config);
    }
};

struct UsbHandleClose {
    void operator()(libusb_device_handle* handle) const { Usb().libusb_close(handle); }
};

std::string FtdiError(ftdi_context* context, const char* what)
{
    return std::string(what) + ": " + Usb().ftdi_get_error_string(context);
}

// Null when libusb cannot start (no USB stack reachable).
FtdiContext NewContext(LinkContext& link)
{
    FtdiContext context(Usb().ftdi_new());
    if (!context)
        link.NoteFailure(LinkFailureKind::Other,
                         Tr("UsbBackend", "libftdi could not start libusb"));
    return context;
}

// The node under /dev through which libusb opens the device, whose owner, group and mode decide
// who may.
std::string DeviceNodeOf(libusb_device* device)
{
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u",
                  static_cast<unsigned>(Usb().libusb_get_bus_number(device)),
                  static_cast<unsigned>(Usb().libusb_get_device_address(device)));
    return node;
}

// The FTDI devices with the chip's standard ids; `count` < 0 when enumeration failed.
DeviceList FindDevices(ftdi_context* context, int& count)
{
    ftdi_device_list* raw = nullptr;
    count = Usb().ftdi_usb_find_all(context, &raw, 0, 0);
    return DeviceList(raw);
}

std::string PortPathOf(libusb_device* device)
{
    std::uint8_t ports[8] = {};
    const int count = Usb().libusb_get_port_numbers(device, ports, static_cast<int>(sizeof ports));
    return PortPathText(Usb().libusb_get_bus_number(device), ports, std::max(count, 0));
}

bool HasSerialString(libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    return Usb().libusb_get_device_descriptor(device, &descriptor) == 0 &&
           descriptor.iSerialNumber != 0;
}

std::size_t PacketSizeOf(libusb_device* device)
{
    libusb_config_descriptor* raw = nullptr;
    if (Usb().libusb_get_config_descriptor(device, 0, &raw) != 0)
        return kDefaultPacketSize;
    const std::unique_ptr<libusb_config_descriptor, ConfigFree> config(raw);
    if (config->bNumInterfaces < 1 || config->interface[0].num_altsetting < 1 ||
        config->interface[0].altsetting[0].bNumEndpoints < 1)
        return kDefaultPacketSize;
    return config->interface[0].altsetting[0].endpoint[0].wMaxPacketSize;
}

// What the usb backend can tell about one device without taking it from the kernel's driver.
UsbDeviceInfo Describe(ftdi_context* context, libusb_device* device, int index)
{
    UsbDeviceInfo info;
    info.index = index;
    info.portPath = PortPathOf(device);
    libusb_device_handle* raw = nullptr;
    const int opened = Usb().libusb_open(device, &raw);
    std::unique_ptr<libusb_device_handle, UsbHandleClose> probe(raw);
    info.mayOpen = opened == 0;
    if (!info.mayOpen) {
        info.problem = Usb().libusb_error_name(opened);
        return info;
    }
    probe.reset();
    char manufacturer[kStringSize] = {}, description[kStringSize] = {}, serial[kStringSize] = {};
    // A chip without a serial number string has no index to read it from, which libusb refuses.
    info.hasSerial = HasSerialString(device);
    if (Usb().ftdi_usb_get_strings(context, device, manufacturer, sizeof manufacturer, description,
                                   sizeof description, info.hasSerial ? serial : nullptr,
                                   sizeof serial) < 0) {
        info.problem = Usb().ftdi_get_error_string(context);
        info.hasSerial = false;
        return info;
    }
    info.description = description;
    info.serial = serial;
    return info;
}

std::vector<UsbDeviceInfo> DescribeAll(ftdi_context* context, ftdi_device_list* list)
{
    std::vector<UsbDeviceInfo> devices;
    int index = 0;
    for (auto* entry = list; entry; entry = entry->next)
        devices.push_back(Describe(context, entry->dev, index++));
    return devices;
}

// The devices a selection picks, in the backend's order: all of them for plain "usb", at most
// one otherwise.
std::vector<libusb_device*> Selected(ftdi_context* context, ftdi_device_list* list,
                                     const UsbSelection& selection)
{
    std::vector<libusb_device*> picked;
    int index = 0;
    for (auto* entry = list; entry; entry = entry->next, ++index) {
        if (selection.by == UsbSelection::By::First) {
            picked.push_back(entry->dev);
            continue;
        }
        UsbDeviceInfo info;
        if (selection.by == UsbSelection::By::Serial)
            info = Describe(context, entry->dev, index);
        info.index = index;
        info.portPath = PortPathOf(entry->dev);
        if (Selects(selection, info)) {
            picked.push_back(entry->dev);
            break;
        }
    }
    return picked;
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

// Moves the data of each packet in `transfer` together, dropping the two status bytes that
// start every packet. Returns the data's length; `overrun` tells whether the chip flagged lost
// bytes, in which case only the data before the flagged packet is kept.
std::size_t PacketData(std::uint8_t* transfer, std::size_t length, std::size_t packetSize,
                       bool& overrun)
{
    overrun = false;
    std::size_t data = 0;
    for (std::size_t at = 0; at + kStatusBytes <= length; at += packetSize) {
        if (transfer[at + 1] & kLineStatusOverrun) {
            overrun = true;
            break;
        }
        const std::size_t n = std::min(packetSize, length - at) - kStatusBytes;
        std::memmove(transfer + data, transfer + at + kStatusBytes, n);
        data += n;
    }
    return data;
}

// libusb's words for how a transfer ended.
const char* TransferEndName(int status)
{
    switch (status) {
    case LIBUSB_TRANSFER_NO_DEVICE: return Usb().libusb_error_name(LIBUSB_ERROR_NO_DEVICE);
    case LIBUSB_TRANSFER_STALL: return Usb().libusb_error_name(LIBUSB_ERROR_PIPE);
    case LIBUSB_TRANSFER_OVERFLOW: return Usb().libusb_error_name(LIBUSB_ERROR_OVERFLOW);
    case LIBUSB_TRANSFER_TIMED_OUT: return Usb().libusb_error_name(LIBUSB_ERROR_TIMEOUT);
    default: return Usb().libusb_error_name(LIBUSB_ERROR_IO);
    }
}

struct TransferFree {
    void operator()(libusb_transfer* transfer) const { Usb().libusb_free_transfer(transfer); }
};

// Keeps the chip read from its own thread until destroyed or the chip fails (unplugged,
// overrun). Several bulk IN transfers stay queued, so the chip always has one to fill while
// the data of the one before is handed on: with a single transfer, a reader thread kept off
// the processor between two transfers would let the FIFO overflow.
class ChipReader {
public:
    ChipReader(libusb_context* usbContext, libusb_device_handle* usb, std::size_t packetSize,
               UsbReadBuffer& into, LinkContext& link)
        : usbContext_(usbContext), usb_(usb), packetSize_(packetSize), into_(into), link_(link)
    {
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    ~ChipReader()
    {
        thread_.request_stop();
        thread_.join();
    }
    ChipReader(const ChipReader&) = delete;
    ChipReader& operator=(const ChipReader&) = delete;

private:
    static constexpr int kTransfersInFlight = 4;

    static void LIBUSB_CALL Ended(libusb_transfer* transfer)
    {
        static_cast<ChipReader*>(transfer->user_data)->Finished(transfer);
    }

    void Run(std::stop_token stop)
    {
        for (int i = 0; i < kTransfersInFlight && !failed_; ++i) {
            buffers_.emplace_back(kReadTransferBytes);
            transfers_.emplace_back(Usb().libusb_alloc_transfer(0));
            libusb_transfer* transfer = transfers_.back().get();
            if (!transfer) {
                Fail(Tr("UsbBackend", "libusb could not allocate a transfer"));
                break;
            }
            libusb_fill_bulk_transfer(transfer, usb_, kChipInEndpoint, buffers_.back().data(),
                                      kReadTransferBytes, Ended, this, 0);
            Submit(transfer);
        }
        if (!failed_)
            into_.MarkCollecting(true);
        while (inFlight_ > 0) {
            if (stop.stop_requested())
                CancelAll();
            timeval wait{0, kEventWaitMicroseconds};
            Usb().libusb_handle_events_timeout_completed(usbContext_, &wait, nullptr);
        }
    }

    // On this thread, inside libusb's event handling, in the order the chip filled them.
    void Finished(libusb_transfer* transfer)
    {
        --inFlight_;
        const bool carriesData = transfer->status == LIBUSB_TRANSFER_COMPLETED ||
                                 transfer->status == LIBUSB_TRANSFER_TIMED_OUT;
        if (!carriesData) {
            if (transfer->status != LIBUSB_TRANSFER_CANCELLED)
                Fail(Fill(Tr("UsbBackend", "usb bulk read failed: %1"),
                          {TransferEndName(transfer->status)}));
            return;
        }
        if (failed_)
            return;
        bool overrun = false;
        const std::size_t data = PacketData(transfer->buffer,
                                            static_cast<std::size_t>(transfer->actual_length),
                                            packetSize_, overrun);
        into_.Append(transfer->buffer, data);
        if (overrun) {
            Fail(Tr("UsbBackend",
                    "the chip's receive buffer overflowed: bytes from the device were lost"));
            return;
        }
        if (!stopping_)
            Submit(transfer);
    }

    void Submit(libusb_transfer* transfer)
    {
        const int result = Usb().libusb_submit_transfer(transfer);
        if (result != 0) {
            Fail(Fill(Tr("UsbBackend", "usb bulk read failed: %1"),
                      {Usb().libusb_error_name(result)}));
            return;
        }
        ++inFlight_;
    }

    void CancelAll()
    {
        if (stopping_)
            return;
        stopping_ = true;
        into_.MarkCollecting(false);
        for (const auto& transfer : transfers_)
            Usb().libusb_cancel_transfer(transfer.get());  // NOT_FOUND for one that has ended
    }

    void Fail(const std::string& detail)
    {
        if (failed_)
            return;
        failed_ = true;
        link_.NoteFailure(LinkFailureKind::Broken, detail);
        into_.MarkFailed();
        CancelAll();
    }

    // How long one turn of event handling waits at most, so a request to stop is seen.
    static constexpr long kEventWaitMicroseconds = 100'000;

    libusb_context* usbContext_;
    libusb_device_handle* usb_;
    std::size_t packetSize_;
    UsbReadBuffer& into_;
    LinkContext& link_;
    // Only the reader thread touches these.
    std::vector<std::vector<std::uint8_t>> buffers_;
    std::vector<std::unique_ptr<libusb_transfer, TransferFree>> transfers_;
    int inFlight_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::jthread thread_;  // last: stopped before anything it uses goes away
};

class UsbDevice final : public LinkDevice {
public:
    // `context` holds an opened, configured device; `usb` is libftdi's libusb handle of it.
    UsbDevice(FtdiContext context, libusb_context* usbContext, libusb_device_handle* usb,
              std::size_t packetSize, LinkContext& link)
        : context_(std::move(context)), usbContext_(usbContext), usb_(usb), packetSize_(packetSize),
          link_(link)
    {
        StartReader();
    }
    ~UsbDevice() override { StopReader(); }

    bool Reset() override
    {
        // Bytes still on their way from before the reset must not be taken for new ones.
        StopReader();
        const bool ok = Check(Usb().ftdi_usb_reset(context_.get()), "ftdi_usb_reset");
        received_.Reset();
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
        return Check(Usb().ftdi_set_line_property(context_.get(), *bits, *stop, *par),
                     "ftdi_set_line_property");
    }

    bool SetTimeouts(std::uint32_t readMs, std::uint32_t /*writeMs*/) override
    {
        // Writes are synchronous and bounded by libusb's own transfer time-out.
        readTimeoutMs_ = readMs;
        return true;
    }

    bool SetBaudRate(std::uint32_t baudRate) override
    {
        if (baudRate == 0 || baudRate > INT_MAX)
            return false;
        const int result = Usb().ftdi_set_baudrate(context_.get(), static_cast<int>(baudRate));
        // -1: libftdi found no divisor within a few per cent, e.g. 8,000,000 on a full-speed
        // chip; -2: the chip did not take it.
        if (result == -1) {
            link_.NoteFailure(LinkFailureKind::BaudUnsupported,
                              FtdiError(context_.get(), "ftdi_set_baudrate"));
            return false;
        }
        return Check(result, "ftdi_set_baudrate");
    }

    bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
    {
        std::optional<UsbReadBuffer::Clock::time_point> deadline;
        if (readTimeoutMs_ != 0)
            deadline = UsbReadBuffer::Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
        const auto result = received_.WaitAndTake(buffer, count, deadline, link_.StopToken());
        got = result.taken;
        if (result.stopped) {
            link_.NoteFailure(LinkFailureKind::Stopped, Tr(kStoppedDetail));
            return false;
        }
        return !result.failed;
    }

    bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override
    {
        written = 0;
        received_.WaitUntilCollecting(UsbReadBuffer::Clock::now() + kReaderLateLimit);
        while (written < count) {
            const std::uint32_t chunk = std::min(count - written, kWriteChunkSize);
            const int sent =
                Usb().ftdi_write_data(context_.get(), buffer + written, static_cast<int>(chunk));
            if (!Check(sent, "ftdi_write_data"))
                return false;
            written += static_cast<std::uint32_t>(sent);
            if (static_cast<std::uint32_t>(sent) < chunk)
                break;
        }
        return true;
    }

    bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) override
    {
        if (received_.Failed())
            return false;
        rxBytes = static_cast<std::uint32_t>(received_.Size());
        txBytes = 0;  // ftdi_write_data returns once the chip took the bytes
        return true;
    }

    bool Close() override
    {
        StopReader();
        const bool ok = Usb().ftdi_usb_close(context_.get()) == 0;
        context_.reset();
        return ok;
    }

private:
    // A failed libftdi call in the middle of a command: the chip stopped answering.
    bool Check(int result, const char* what)
    {
        if (result >= 0)
            return true;
        link_.NoteFailure(LinkFailureKind::Broken, FtdiError(context_.get(), what));
        return false;
    }

    void StartReader()
    {
        reader_ = std::make_unique<ChipReader>(usbContext_, usb_, packetSize_, received_, link_);
    }

    void StopReader() { reader_.reset(); }

    FtdiContext context_;
    libusb_context* usbContext_;
    libusb_device_handle* usb_;
    std::size_t packetSize_;
    LinkContext& link_;
    UsbReadBuffer received_;
    std::uint32_t readTimeoutMs_ = 0;
    std::unique_ptr<ChipReader> reader_;  // last: stopped before anything it uses goes away
};

// libftdi's ftdi_usb_open_dev codes, as the reason the program gives.
LinkFailureKind OpenFailureKind(int result, libusb_device* device)
{
    switch (result) {
    case -8: return LinkFailureKind::NoPermission;
    case -3:
    case -5: return LinkFailureKind::InUse;
    case -4: {
        // libftdi keeps libusb's code to itself; ask again to tell permission from the rest.
        libusb_device_handle* raw = nullptr;
        const int opened = Usb().libusb_open(device, &raw);
        std::unique_ptr<libusb_device_handle, UsbHandleClose> probe(raw);
        if (opened == LIBUSB_ERROR_ACCESS)
            return LinkFailureKind::NoPermission;
        if (opened == LIBUSB_ERROR_BUSY)
            return LinkFailureKind::InUse;
        return opened == LIBUSB_ERROR_NO_DEVICE ? LinkFailureKind::NoDevice
                                                : LinkFailureKind::Other;
    }
    default: return LinkFailureKind::Other;
    }
}

// Opens the device on `context` and sets it up for the reader thread, which then owns the
// context. On failure the reason is noted and `context` stays with the caller, to be released
// (through ftdi_usb_close) after the device list it came from.
std::unique_ptr<LinkDevice> OpenOn(FtdiContext& context, libusb_device* device,
                                   const UsbLinkOptions& options, LinkContext& link)
{
    // Take the chip from the kernel's serial driver for as long as we hold it.
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    const int opened = Usb().ftdi_usb_open_dev(context.get(), device);
    if (opened != 0) {
        const LinkFailureKind kind = OpenFailureKind(opened, device);
        const bool refused = kind == LinkFailureKind::NoPermission ||
                             kind == LinkFailureKind::InUse;
        link.NoteFailure(kind, FtdiError(context.get(), "ftdi_usb_open_dev"),
                         refused ? DeviceNodeOf(device) : std::string());
        return nullptr;
    }
    if (Usb().ftdi_set_latency_timer(context.get(), options.latencyTimerMs) != 0) {
        link.NoteFailure(LinkFailureKind::Broken,
                         FtdiError(context.get(), "ftdi_set_latency_timer"));
        return nullptr;
    }
    // libftdi offers no call for its libusb handle and context; the reader needs both.
    libusb_context* usbContext = context->usb_ctx;
    libusb_device_handle* usb = context->usb_dev;
    return std::make_unique<UsbDevice>(std::move(context), usbContext, usb, PacketSizeOf(device),
                                       link);
}

// Opening a port lists its devices first (FT_ListDevices, then FT_Open): the bus is walked once
// for both, and the list kept from the count is used by the open that follows it.
class UsbBackend final : public LinkBackend {
public:
    UsbBackend(UsbSelection selection, UsbLinkOptions options)
        : selection_(std::move(selection)), options_(options)
    {
    }

    bool CountDevices(std::uint32_t& count, LinkContext& link) override
    {
        count = 0;
        listing_.reset();
        std::optional<Listing> listing = List(link);
        if (!listing)
            return false;
        count = static_cast<std::uint32_t>(listing->picked.size());
        listing_ = std::move(listing);
        return true;
    }

    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& link) override
    {
        std::optional<Listing> listing = std::exchange(listing_, std::nullopt);
        if (!listing)
            listing = List(link);
        if (!listing || index < 0)
            return nullptr;
        if (static_cast<std::size_t>(index) >= listing->picked.size()) {
            link.NoteFailure(LinkFailureKind::NoDevice, Tr("UsbBackend", "no FTDI device matches"));
            return nullptr;
        }
        libusb_device* device = listing->picked[static_cast<std::size_t>(index)];
        return OpenOn(listing->context, device, options_, link);
    }

private:
    // The devices found on one walk of the bus, held by the context they were found with. The
    // list goes before the context: freeing it needs libusb still running.
    struct Listing {
        FtdiContext context;
        DeviceList list;
        std::vector<libusb_device*> picked;
    };

    std::optional<Listing> List(LinkContext& link) const
    {
        if (!UsbLibraryLoaded(link))
            return std::nullopt;
        Listing listing{NewContext(link), nullptr, {}};
        if (!listing.context)
            return std::nullopt;
        int found = 0;
        listing.list = FindDevices(listing.context.get(), found);
        if (found < 0) {
            link.NoteFailure(LinkFailureKind::Other,
                             FtdiError(listing.context.get(), "ftdi_usb_find_all"));
            return std::nullopt;
        }
        if (found > 0)
            listing.picked = Selected(listing.context.get(), listing.list.get(), selection_);
        return listing;
    }

    UsbSelection selection_;
    UsbLinkOptions options_;
    std::optional<Listing> listing_;
};

}  // namespace

std::shared_ptr<LinkBackend> MakeUsbBackend(const UsbSelection& selection,
                                            const UsbLinkOptions& options)
{
    return std::make_shared<UsbBackend>(selection, options);
}

std::shared_ptr<LinkBackend> MakeUsbBackend(const UsbSelection& selection)
{
    return MakeUsbBackend(selection, UsbLinkOptions{});
}

std::shared_ptr<LinkBackend> MakeUsbBackend()
{
    return MakeUsbBackend(UsbSelection{});
}

std::vector<UsbDeviceInfo> ListUsbDevices(LinkFailure& failure)
{
    failure = {};
    UsbLibraryFailure missing;
    if (!ProcessUsbCalls(&missing)) {
        failure = {LinkFailureKind::LibraryMissing, missing.missing, {}};
        return {};
    }
    const FtdiContext context(Usb().ftdi_new());
    if (!context) {
        failure = {LinkFailureKind::Other, Tr("UsbBackend", "libusb could not be started"), {}};
        return {};
    }
    int count = 0;
    const auto list = FindDevices(context.get(), count);
    if (count < 0) {
        failure = {LinkFailureKind::Other, Usb().ftdi_get_error_string(context.get()), {}};
        return {};
    }
    return DescribeAll(context.get(), list.get());
}

}  // namespace ravik
