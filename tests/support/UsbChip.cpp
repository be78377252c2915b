// SPDX-License-Identifier: Apache-2.0
// The USB chip double: libusb's calls as libftdi makes them, answered by models of FTDI chips.
//
// Each chip runs on a clock of its own that follows the real one: bytes cross the serial line
// at 10 bits a byte, fill a 1 KiB receive FIFO, and leave it in bulk IN packets only while the
// host has an IN transfer pending: a full packet as soon as one packet's worth of data waits,
// a short one when the latency timer has run out since the last packet. Events are worked off
// at their own moment on that clock, however late the thread that waits for them wakes up, so
// the model's timing does not depend on the machine.
//
// The FIFO overflows (the bytes are lost and flagged) only while the host has a transfer
// pending and collects no packets for it (StallHostAfterDeviceBytes: a bus kept busy by
// others). While the host has no IN transfer pending at all, the display waits at a full FIFO
// instead: a reader thread that a busy test machine leaves off the processor for a few
// milliseconds is not a fault these tests are about, and must not make them fail by chance.

#include "UsbChip.h"

#include "WireTime.h"

#include <libusb.h>

#include <dlfcn.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

struct libusb_context {
    int unused = 0;
};

namespace usbchip {
class ChipModel;
}

// One appearance of a chip on the bus: a replugged chip is a new libusb_device.
struct libusb_device {
    usbchip::ChipModel* chip;
    unsigned session;
    std::uint8_t address;
};

struct libusb_device_handle {
    libusb_device* device;
    bool autoDetach = false;
    bool claimed = false;
    bool detachedDriver = false;  // this handle took the chip from the kernel's driver
};

namespace usbchip {
namespace {

using Clock = std::chrono::steady_clock;
using Nanos = std::chrono::nanoseconds;

constexpr std::size_t kRxFifoBytes = 1024;
constexpr std::size_t kTxFifoBytes = 1024;
constexpr std::uint32_t kPowerOnBaud = 9'600;
constexpr std::uint8_t kInEndpoint = 0x81;
constexpr std::uint8_t kOutEndpoint = 0x02;
// A stall in the display's answer lasts longer than any read time-out of the program.
constexpr auto kDisplayStall = std::chrono::milliseconds(2500);
constexpr std::uint8_t kModemStatus = 0x01;
constexpr std::uint8_t kLineIdle = 0x60;  // transmitter holding register and shift register empty
constexpr std::uint8_t kLineOverrun = 0x02;

// FTDI vendor requests.
constexpr std::uint8_t kRequestReset = 0x00;
constexpr std::uint8_t kRequestSetBaud = 0x03;
constexpr std::uint8_t kRequestSetData = 0x04;
constexpr std::uint8_t kRequestPollModem = 0x05;
constexpr std::uint8_t kRequestSetEventChar = 0x06;
constexpr std::uint8_t kRequestSetLatency = 0x09;
constexpr std::uint8_t kRequestGetLatency = 0x0A;
constexpr std::uint16_t kResetSio = 0;
constexpr std::uint16_t kPurgeRx = 1;
constexpr std::uint16_t kPurgeTx = 2;

struct ConfigBlock {
    libusb_config_descriptor config;
    libusb_interface interface;
    libusb_interface_descriptor setting;
    libusb_endpoint_descriptor endpoints[2];
};

struct Delivery {
    std::vector<std::uint8_t> bytes;
    Clock::time_point arrives;
    std::uint32_t baud;
};

struct Burst {
    std::size_t bytes;
    Clock::time_point sentFrom;
};

std::atomic<std::int64_t>& ModelCpuNanoseconds()
{
    static std::atomic<std::int64_t> total{0};
    return total;
}

std::int64_t ThreadCpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Adds the CPU time of the calling thread while it lives (waiting costs none).
class ModelCpuMeter {
public:
    ModelCpuMeter() : start_(ThreadCpuNow()) {}
    ~ModelCpuMeter() { ModelCpuNanoseconds() += ThreadCpuNow() - start_; }
    ModelCpuMeter(const ModelCpuMeter&) = delete;
    ModelCpuMeter& operator=(const ModelCpuMeter&) = delete;

private:
    std::int64_t start_;
};

std::mutex& BusMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& BusChanged()
{
    static std::condition_variable changed;
    return changed;
}

// For a process driven by the plan file: what the chips saw, after every change.
void WriteStateLocked();

// Counts a synchronous IN transfer as pending at the chip for as long as it runs.
class PendingRead {
public:
    explicit PendingRead(int& count) : count_(count) { ++count_; }
    ~PendingRead() { --count_; }
    PendingRead(const PendingRead&) = delete;
    PendingRead& operator=(const PendingRead&) = delete;

private:
    int& count_;
};

}  // namespace

class ChipModel final : public Chip {
public:
    explicit ChipModel(const DeviceSpec& spec) : spec_(spec) { PlugLocked(); }

    // --- the test API (takes the bus lock) ---
    ravik::sim::SimDisplay& Display() override { return display_; }
    ChipSeen Seen() const override
    {
        std::lock_guard lock(BusMutex());
        return seen_;
    }
    bool KernelDriverAttached() const override
    {
        std::lock_guard lock(BusMutex());
        return driverAttached_;
    }
    bool Plugged() const override
    {
        std::lock_guard lock(BusMutex());
        return plugged_;
    }
    void Unplug() override
    {
        std::lock_guard lock(BusMutex());
        UnplugLocked();
    }
    void Plug() override
    {
        std::lock_guard lock(BusMutex());
        if (!plugged_)
            PlugLocked();
    }
    void UnplugAfterDeviceBytes(std::size_t bytes) override
    {
        std::lock_guard lock(BusMutex());
        unplugAfter_ = bytes;
    }
    void StallHostAfterDeviceBytes(std::size_t bytes, std::chrono::microseconds pause) override
    {
        std::lock_guard lock(BusMutex());
        hostStallAfter_ = bytes;
        hostStall_ = pause;
    }

    // --- what libusb's calls need (the bus lock is held) ---
    const DeviceSpec& Spec() const { return spec_; }
    libusb_device* Current() { return current_.get(); }
    bool Live(const libusb_device* device) const { return plugged_ && device->session == session_; }
    std::size_t PacketSize() const { return spec_.kind == ChipKind::FT232H ? 512 : 64; }
    libusb_device_descriptor Descriptor() const;
    ConfigBlock* NewConfig() const;
    std::optional<std::string> String(std::uint8_t index) const;

    int Claim(libusb_device_handle* handle);
    // Detached by hand, the driver is not bound again on release (libusb does that only for a
    // driver it detached itself).
    int DetachDriver(libusb_device_handle* handle)
    {
        if (!Live(handle->device))
            return LIBUSB_ERROR_NO_DEVICE;
        if (!driverAttached_)
            return LIBUSB_ERROR_NOT_FOUND;
        driverAttached_ = false;
        WriteStateLocked();
        return LIBUSB_SUCCESS;
    }
    int Release(libusb_device_handle* handle);
    void Close(libusb_device_handle* handle);
    int Control(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                unsigned char* data, std::uint16_t length);
    int BulkIn(std::unique_lock<std::mutex>& lock, const libusb_device* device, unsigned char* data,
               int length, int* transferred, unsigned timeoutMs);
    // Asynchronous bulk IN: transfers queue up at the chip and are filled one after another
    // without a gap, as the host controller does with several requests outstanding.
    int SubmitIn(libusb_transfer* transfer);
    bool CancelIn(libusb_transfer* transfer);
    // Works the queued transfers forward to `now`; those that ended wait in `Finished()`.
    // Returns when the head of the queue next needs attention.
    std::optional<Clock::time_point> WorkQueuedIn(Clock::time_point now);
    std::deque<libusb_transfer*>& Finished() { return finished_; }
    int BulkOut(std::unique_lock<std::mutex>& lock, const libusb_device* device,
                const unsigned char* data, int length, int* transferred, unsigned timeoutMs);
    std::string StateLine() const;
    void UnplugLocked();
    void SetUnplugAfterLocked(std::size_t bytes) { unplugAfter_ = bytes; }

private:
    void PlugLocked();
    Nanos ByteTime() const { return ravik::WireByteTime(baud_); }
    Nanos Latency() const { return std::chrono::milliseconds(std::max<int>(seen_.latencyMs, 1)); }
    void NoteOutput(Clock::time_point sentFrom);
    void DropReceived(Clock::time_point now);
    void Advance(Clock::time_point to);
    void Arrive(Clock::time_point to);
    std::optional<Clock::time_point> ArrivalOf(std::size_t nth) const;
    std::optional<Clock::time_point> NextEvent(Clock::time_point after) const;
    std::size_t SendPacket(unsigned char* into, std::size_t room, Clock::time_point at);
    // The host has an IN transfer at the chip, asynchronous or synchronous.
    bool HostAsks() const { return !queuedIn_.empty() || syncReadsPending_ > 0; }
    // A display that waited at a full FIFO goes on sending from `now`.
    void HostStartsAsking(Clock::time_point now)
    {
        if (displayHeld_)
            rxWireAt_ = std::max(rxWireAt_, now);
        displayHeld_ = false;
    }
    void NoteCommandThread()
    {
        controlAndOutThreads_.insert(std::this_thread::get_id());
        seen_.controlAndOutThreads = static_cast<int>(controlAndOutThreads_.size());
    }

    DeviceSpec spec_;
    ravik::sim::SimDisplay display_;
    ChipSeen seen_;
    bool plugged_ = false;
    bool driverAttached_ = true;
    unsigned session_ = 0;
    std::unique_ptr<libusb_device> current_;
    std::vector<std::unique_ptr<libusb_device>> gone_;  // earlier appearances, for stale pointers
    std::size_t unplugAfter_ = 0;
    std::size_t deviceBytesSent_ = 0;
    std::size_t hostStallAfter_ = 0;
    std::optional<std::chrono::microseconds> hostStall_;
    std::optional<Clock::time_point> hostAwayUntil_;  // no IN packets collected until then
    struct QueuedIn {
        libusb_transfer* transfer;
        std::size_t filled = 0;
        Clock::time_point at{};  // how far this transfer has been worked on the chip's clock
    };
    std::deque<QueuedIn> queuedIn_;
    std::deque<libusb_transfer*> finished_;
    std::set<std::thread::id> controlAndOutThreads_, inThreads_;
    std::uint64_t version_ = 0;  // bumped whenever a waiting transfer must look again

    // The serial line and the FIFOs.
    std::uint32_t baud_ = kPowerOnBaud;
    std::deque<Delivery> toDisplay_;
    Clock::time_point txFreeAt_{};
    std::deque<Burst> bursts_;  // the display's queued answer, by when it was sent
    std::size_t knownOutput_ = 0;
    Clock::time_point rxWireAt_{};  // the last byte from the display arrived then
    std::optional<Clock::time_point> stallEnds_;
    std::vector<std::uint8_t> fifo_;
    bool overrun_ = false;
    bool displayHeld_ = false;  // waiting for room in the FIFO while the host asks for nothing
    int syncReadsPending_ = 0;
    Clock::time_point lastPacketAt_{};
};

namespace {

struct BusState {
    std::vector<std::unique_ptr<ChipModel>> chips;
    std::vector<std::unique_ptr<ChipModel>> removed;  // kept: stale pointers stay harmless
    std::uint8_t nextAddress = 1;
    int contexts = 0;
    bool configured = false;  // set up through the test API, or from the plan file
    std::filesystem::path stateFile;
};

BusState& Bus()
{
    static BusState bus;
    return bus;
}

void WriteStateLocked()
{
    BusState& bus = Bus();
    if (bus.stateFile.empty())
        return;
    std::ostringstream text;
    for (const auto& chip : bus.chips)
        text << chip->StateLine() << '\n';
    const auto temporary = bus.stateFile.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text.str();
    }
    std::filesystem::rename(temporary, bus.stateFile);
}

std::optional<DeviceSpec> ParsePlanLine(const std::string& line, std::size_t& unplugAfter)
{
    std::istringstream words(line);
    std::string word;
    if (!(words >> word))
        return std::nullopt;
    DeviceSpec spec;
    if (word == "ft232r")
        spec.kind = ChipKind::FT232R;
    else if (word != "ft232h")
        return std::nullopt;
    while (words >> word) {
        if (word.starts_with("serial=")) {
            spec.serial = word.substr(7);
        } else if (word.starts_with("bus=")) {
            spec.bus = static_cast<std::uint8_t>(std::stoi(word.substr(4)));
        } else if (word.starts_with("ports=")) {
            spec.ports.clear();
            std::istringstream ports(word.substr(6));
            std::string port;
            while (std::getline(ports, port, '.'))
                spec.ports.push_back(static_cast<std::uint8_t>(std::stoi(port)));
        } else if (word == "denied") {
            spec.permitted = false;
        } else if (word == "held") {
            spec.heldElsewhere = true;
        } else if (word.starts_with("unplug-after=")) {
            unplugAfter = std::stoul(word.substr(13));
        }
    }
    return spec;
}

// A process that did not set the bus up reads it from the plan beside this library.
void ConfigureFromPlanLocked()
{
    BusState& bus = Bus();
    if (bus.configured)
        return;
    bus.configured = true;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ConfigureFromPlanLocked), &info) == 0 || !info.dli_fname)
        return;
    const auto folder = std::filesystem::path(info.dli_fname).parent_path();
    std::ifstream plan(folder / kPlanFile);
    if (!plan)
        return;
    bus.stateFile = folder / kStateFile;
    std::string line;
    while (std::getline(plan, line)) {
        std::size_t unplugAfter = 0;
        if (const auto spec = ParsePlanLine(line, unplugAfter)) {
            bus.chips.push_back(std::make_unique<ChipModel>(*spec));
            bus.chips.back()->SetUnplugAfterLocked(unplugAfter);
        }
    }
    WriteStateLocked();
}

}  // namespace

void ChipModel::PlugLocked()
{
    if (current_)
        gone_.push_back(std::move(current_));
    ++session_;
    current_ = std::make_unique<libusb_device>(libusb_device{this, session_, Bus().nextAddress++});
    plugged_ = true;
    driverAttached_ = true;
    seen_ = ChipSeen{};
    controlAndOutThreads_.clear();
    inThreads_.clear();
    baud_ = kPowerOnBaud;
    toDisplay_.clear();
    bursts_.clear();
    fifo_.clear();
    overrun_ = false;
    displayHeld_ = false;
    stallEnds_.reset();
    hostAwayUntil_.reset();
    deviceBytesSent_ = 0;
    knownOutput_ = display_.Output().Size();
}

void ChipModel::UnplugLocked()
{
    plugged_ = false;
    for (QueuedIn& q : queuedIn_) {
        q.transfer->status = LIBUSB_TRANSFER_NO_DEVICE;
        q.transfer->actual_length = static_cast<int>(q.filled);
        finished_.push_back(q.transfer);
    }
    queuedIn_.clear();
    unplugAfter_ = 0;
    ++version_;
    BusChanged().notify_all();
    WriteStateLocked();
}

libusb_device_descriptor ChipModel::Descriptor() const
{
    libusb_device_descriptor d{};
    d.bLength = LIBUSB_DT_DEVICE_SIZE;
    d.bDescriptorType = LIBUSB_DT_DEVICE;
    d.bcdUSB = 0x0200;
    d.bMaxPacketSize0 = 64;
    d.idVendor = 0x0403;
    d.idProduct = spec_.kind == ChipKind::FT232H ? 0x6014 : 0x6001;
    d.bcdDevice = spec_.kind == ChipKind::FT232H ? 0x0900 : 0x0600;
    d.iManufacturer = 1;
    d.iProduct = 2;
    d.iSerialNumber = spec_.serial.empty() ? 0 : 3;
    d.bNumConfigurations = 1;
    return d;
}

ConfigBlock* ChipModel::NewConfig() const
{
    auto* block = new ConfigBlock{};
    const auto packet = static_cast<std::uint16_t>(PacketSize());
    for (int i = 0; i < 2; ++i) {
        libusb_endpoint_descriptor& e = block->endpoints[i];
        e.bLength = LIBUSB_DT_ENDPOINT_SIZE;
        e.bDescriptorType = LIBUSB_DT_ENDPOINT;
        e.bEndpointAddress = i == 0 ? kInEndpoint : kOutEndpoint;
        e.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
        e.wMaxPacketSize = packet;
    }
    block->setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
    block->setting.bDescriptorType = LIBUSB_DT_INTERFACE;
    block->setting.bNumEndpoints = 2;
    block->setting.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
    block->setting.iInterface = 2;
    block->setting.endpoint = block->endpoints;
    block->interface.altsetting = &block->setting;
    block->interface.num_altsetting = 1;
    block->config.bLength = LIBUSB_DT_CONFIG_SIZE;
    block->config.bDescriptorType = LIBUSB_DT_CONFIG;
    block->config.bNumInterfaces = 1;
    block->config.bConfigurationValue = 1;
    block->config.bmAttributes = 0x80;
    block->config.MaxPower = 45;
    block->config.interface = &block->interface;
    return block;
}

std::optional<std::string> ChipModel::String(std::uint8_t index) const
{
    switch (index) {
    case 1: return std::string("FTDI");
    case 2:
        return std::string(spec_.kind == ChipKind::FT232H ? "Single RS232-HS" : "FT232R USB UART");
    case 3:
        if (!spec_.serial.empty())
            return spec_.serial;
        return std::nullopt;
    default: return std::nullopt;
    }
}

int ChipModel::Claim(libusb_device_handle* handle)
{
    if (!Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (handle->claimed)
        return LIBUSB_SUCCESS;
    if (spec_.heldElsewhere)
        return LIBUSB_ERROR_BUSY;
    if (driverAttached_) {
        if (!handle->autoDetach)
            return LIBUSB_ERROR_BUSY;
        driverAttached_ = false;
        handle->detachedDriver = true;
    }
    handle->claimed = true;
    // The display sees its link open; what it has queued already is long there.
    display_.LinkOpened();
    bursts_.clear();
    knownOutput_ = 0;
    NoteOutput(Clock::time_point{});
    WriteStateLocked();
    return LIBUSB_SUCCESS;
}

int ChipModel::Release(libusb_device_handle* handle)
{
    if (!Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (!handle->claimed)
        return LIBUSB_ERROR_NOT_FOUND;
    handle->claimed = false;
    // libusb hands the interface back to the kernel's driver it took it from.
    if (handle->detachedDriver && handle->autoDetach)
        driverAttached_ = true;
    handle->detachedDriver = false;
    WriteStateLocked();
    return LIBUSB_SUCCESS;
}

void ChipModel::Close(libusb_device_handle* handle)
{
    // Closing without releasing frees the interface, but nobody binds the kernel's driver
    // again: it stays detached until the chip is replugged.
    handle->claimed = false;
    WriteStateLocked();
}

void ChipModel::NoteOutput(Clock::time_point sentFrom)
{
    const std::size_t queued = display_.Output().Size();
    if (queued < knownOutput_)
        bursts_.clear();
    std::size_t covered = 0;
    for (const Burst& burst : bursts_)
        covered += burst.bytes;
    if (queued > covered)
        bursts_.push_back({queued - covered, sentFrom});
    knownOutput_ = queued;
}

void ChipModel::DropReceived(Clock::time_point now)
{
    // A purge starts the receive side afresh, its error flags included.
    fifo_.clear();
    overrun_ = false;
    displayHeld_ = false;
    display_.HostDroppedOutput();
    bursts_.clear();
    knownOutput_ = 0;
    stallEnds_.reset();
    NoteOutput(now);
}

// Works off everything that happens on the line up to `to`: host bytes reaching the display
// and the display's answer reaching the FIFO, in the order they happen.
void ChipModel::Advance(Clock::time_point to)
{
    while (!toDisplay_.empty() && toDisplay_.front().arrives <= to && plugged_) {
        Delivery delivery = std::move(toDisplay_.front());
        toDisplay_.pop_front();
        Arrive(delivery.arrives);
        display_.HostSends(delivery.bytes, delivery.baud);
        NoteOutput(delivery.arrives);
    }
    Arrive(to);
}

void ChipModel::Arrive(Clock::time_point to)
{
    ravik::sim::OutputQueue& output = display_.Output();
    if (output.Size() != knownOutput_)
        NoteOutput(to);  // changed from outside (a test)
    std::vector<std::uint8_t> scratch;
    while (plugged_ && !output.Empty() && !bursts_.empty()) {
        if (output.StallsNow()) {
            if (!stallEnds_)
                stallEnds_ = std::max(rxWireAt_, bursts_.front().sentFrom) + kDisplayStall;
            if (to < *stallEnds_)
                return;
            output.ClearStall();
            rxWireAt_ = std::max(rxWireAt_, *stallEnds_);
            stallEnds_.reset();
            continue;
        }
        Burst& burst = bursts_.front();
        const Nanos byteTime = ByteTime();
        const Clock::time_point start = std::max(rxWireAt_, burst.sentFrom);
        if (to < start + byteTime)
            return;
        std::size_t n = std::min<std::size_t>((to - start) / byteTime, burst.bytes);
        n = std::min(n, output.PendingBytes().size());
        if (unplugAfter_ > 0)
            n = std::min(n, unplugAfter_ - std::min(unplugAfter_, deviceBytesSent_));
        if (!HostAsks() && n >= kRxFifoBytes - fifo_.size()) {
            // Nobody asks for the FIFO's bytes: the display waits until a packet makes room.
            n = kRxFifoBytes - fifo_.size();
            displayHeld_ = true;
            if (n == 0)
                return;
        }
        scratch.resize(n);
        output.Take(scratch.data(), n);
        display_.DeviceSent(scratch, baud_);
        deviceBytesSent_ += n;
        knownOutput_ = output.Size();
        const std::size_t kept = std::min(n, kRxFifoBytes - fifo_.size());
        fifo_.insert(fifo_.end(), scratch.begin(), scratch.begin() + static_cast<long>(kept));
        if (kept < n) {
            overrun_ = true;
            ++seen_.overruns;
            seen_.bytesLost += n - kept;
        }
        rxWireAt_ = start + byteTime * static_cast<std::int64_t>(n);
        burst.bytes -= n;
        if (burst.bytes == 0)
            bursts_.pop_front();
        if (hostStall_ && deviceBytesSent_ >= hostStallAfter_) {
            hostAwayUntil_ = rxWireAt_ + *hostStall_;
            hostStall_.reset();
        }
        if (unplugAfter_ > 0 && deviceBytesSent_ >= unplugAfter_) {
            UnplugLocked();
            return;
        }
    }
}

// When the nth byte still to come from the display will be in the FIFO; for fewer bytes
// before the next stall, when the last of them is (the stall starts then).
std::optional<Clock::time_point> ChipModel::ArrivalOf(std::size_t nth) const
{
    const ravik::sim::OutputQueue& output = display_.Output();
    if (output.StallsNow())
        return stallEnds_;
    nth = std::min(nth, output.PendingBytes().size());
    if (nth == 0)
        return std::nullopt;
    const Nanos byteTime = ByteTime();
    Clock::time_point wire = rxWireAt_;
    for (const Burst& burst : bursts_) {
        const std::size_t n = std::min(nth, burst.bytes);
        wire = std::max(wire, burst.sentFrom) + byteTime * static_cast<std::int64_t>(n);
        nth -= n;
        if (nth == 0)
            return wire;
    }
    return std::nullopt;
}

// The next moment a pending IN transfer can change: a packet is due, or a host byte reaches
// the display.
std::optional<Clock::time_point> ChipModel::NextEvent(Clock::time_point after) const
{
    std::optional<Clock::time_point> next = lastPacketAt_ + Latency();
    const std::size_t wanted = PacketSize() - 2;
    if (fifo_.size() < wanted) {
        if (const auto full = ArrivalOf(wanted - fifo_.size()))
            next = std::min(*next, *full);
    }
    if (!toDisplay_.empty())
        next = std::min(*next, toDisplay_.front().arrives);
    return std::max(*next, after);
}

std::size_t ChipModel::SendPacket(unsigned char* into, std::size_t room, Clock::time_point at)
{
    const std::size_t data = std::min({fifo_.size(), PacketSize() - 2, room - 2});
    into[0] = kModemStatus;
    into[1] = static_cast<unsigned char>(kLineIdle | (overrun_ ? kLineOverrun : 0));
    overrun_ = false;
    if (data > 0)
        std::memcpy(into + 2, fifo_.data(), data);
    fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<long>(data));
    lastPacketAt_ = at;
    return data + 2;
}

int ChipModel::BulkIn(std::unique_lock<std::mutex>& lock, const libusb_device* device,
                      unsigned char* data, int length, int* transferred, unsigned timeoutMs)
{
    *transferred = 0;
    // A real transfer ends when the kernel hands over the chip's packet; here a timer stands in
    // for the bus, and the kernel's default 50 us timer slack would delay every packet.
    thread_local const bool preciseTimers = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    (void)preciseTimers;
    inThreads_.insert(std::this_thread::get_id());
    seen_.inThreads = static_cast<int>(inThreads_.size());
    if (!Live(device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (length < 2)
        return LIBUSB_ERROR_OVERFLOW;
    const Clock::time_point submitted = Clock::now();
    const Clock::time_point deadline = timeoutMs ? submitted + std::chrono::milliseconds(timeoutMs)
                                                 : Clock::time_point::max();
    Advance(submitted);
    HostStartsAsking(submitted);
    const PendingRead pending(syncReadsPending_);
    Clock::time_point at = submitted;
    std::size_t filled = 0;
    for (;;) {
        if (!Live(device))
            return LIBUSB_ERROR_NO_DEVICE;
        const bool hostAway = hostAwayUntil_ && at < *hostAwayUntil_;
        if (!hostAway && (fifo_.size() >= PacketSize() - 2 || at >= lastPacketAt_ + Latency())) {
            const std::size_t sent =
                SendPacket(data + filled, static_cast<std::size_t>(length) - filled, at);
            filled += sent;
            *transferred = static_cast<int>(filled);
            if (sent < PacketSize() || filled + 2 > static_cast<std::size_t>(length))
                break;
            continue;
        }
        Clock::time_point next = *NextEvent(at);
        if (hostAway) {
            next = *hostAwayUntil_;
            if (!toDisplay_.empty())
                next = std::min(next, toDisplay_.front().arrives);
        }
        if (next > deadline) {
            BusChanged().wait_until(lock, deadline, [&] { return !Live(device); });
            return Live(device) ? LIBUSB_ERROR_TIMEOUT : LIBUSB_ERROR_NO_DEVICE;
        }
        const std::uint64_t version = version_;
        BusChanged().wait_until(lock, next, [&] { return version_ != version || !Live(device); });
        if (version_ != version)
            continue;  // a host write: the next event may come sooner
        at = next;
        Advance(at);
    }
    return LIBUSB_SUCCESS;
}

int ChipModel::SubmitIn(libusb_transfer* transfer)
{
    if (!Live(transfer->dev_handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (transfer->length < 2)
        return LIBUSB_ERROR_INVALID_PARAM;
    thread_local const bool preciseTimers = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    (void)preciseTimers;
    inThreads_.insert(std::this_thread::get_id());
    seen_.inThreads = static_cast<int>(inThreads_.size());
    const Clock::time_point now = Clock::now();
    WorkQueuedIn(now);
    QueuedIn queued{transfer};
    if (queuedIn_.empty()) {
        // The chip has been waiting for a request: it starts now.
        Advance(now);
        HostStartsAsking(now);
        queued.at = now;
    }
    queuedIn_.push_back(queued);
    ++version_;
    BusChanged().notify_all();
    return LIBUSB_SUCCESS;
}

bool ChipModel::CancelIn(libusb_transfer* transfer)
{
    const auto it = std::find_if(queuedIn_.begin(), queuedIn_.end(),
                                 [&](const QueuedIn& q) { return q.transfer == transfer; });
    if (it == queuedIn_.end())
        return false;
    transfer->status = LIBUSB_TRANSFER_CANCELLED;
    transfer->actual_length = static_cast<int>(it->filled);
    finished_.push_back(transfer);
    const bool wasHead = it == queuedIn_.begin();
    const Clock::time_point at = it->at;
    queuedIn_.erase(it);
    if (wasHead && !queuedIn_.empty())
        queuedIn_.front().at = at;
    ++version_;
    BusChanged().notify_all();
    return true;
}

std::optional<Clock::time_point> ChipModel::WorkQueuedIn(Clock::time_point now)
{
    while (!queuedIn_.empty()) {
        QueuedIn& q = queuedIn_.front();
        libusb_transfer* t = q.transfer;
        const auto length = static_cast<std::size_t>(t->length);
        const bool hostAway = hostAwayUntil_ && q.at < *hostAwayUntil_;
        if (!hostAway && (fifo_.size() >= PacketSize() - 2 || q.at >= lastPacketAt_ + Latency())) {
            const std::size_t sent = SendPacket(t->buffer + q.filled, length - q.filled, q.at);
            q.filled += sent;
            if (sent < PacketSize() || q.filled + 2 > length) {
                t->status = LIBUSB_TRANSFER_COMPLETED;
                t->actual_length = static_cast<int>(q.filled);
                finished_.push_back(t);
                BusChanged().notify_all();
                const Clock::time_point at = q.at;
                queuedIn_.pop_front();
                if (!queuedIn_.empty())
                    queuedIn_.front().at = at;  // already waiting at the chip
            }
            continue;
        }
        Clock::time_point next = *NextEvent(q.at);
        if (hostAway) {
            next = *hostAwayUntil_;
            if (!toDisplay_.empty())
                next = std::min(next, toDisplay_.front().arrives);
        }
        if (next > now)
            return next;
        q.at = next;
        Advance(q.at);
        if (!plugged_)
            return std::nullopt;  // unplugged by the fault plan: the queue has ended
    }
    return std::nullopt;
}

int ChipModel::BulkOut(std::unique_lock<std::mutex>& lock, const libusb_device* device,
                       const unsigned char* data, int length, int* transferred,
                       unsigned /*timeoutMs*/)
{
    *transferred = 0;
    NoteCommandThread();
    if (!Live(device))
        return LIBUSB_ERROR_NO_DEVICE;
    const Clock::time_point now = Clock::now();
    WorkQueuedIn(now);
    Advance(now);
    const auto count = static_cast<std::size_t>(length);
    const Clock::time_point arrives = std::max(txFreeAt_, now) +
                                      ByteTime() * static_cast<std::int64_t>(count);
    txFreeAt_ = arrives;
    toDisplay_.push_back({std::vector<std::uint8_t>(data, data + count), arrives, baud_});
    ++version_;
    BusChanged().notify_all();
    // The transfer ends when the chip has taken the last byte into its transmit FIFO.
    const Clock::time_point taken =
        arrives - ByteTime() * static_cast<std::int64_t>(std::min(count, kTxFifoBytes));
    BusChanged().wait_until(lock, taken, [&] { return !Live(device); });
    if (!Live(device))
        return LIBUSB_ERROR_NO_DEVICE;
    *transferred = length;
    return LIBUSB_SUCCESS;
}

int ChipModel::Control(std::uint8_t type, std::uint8_t request, std::uint16_t value,
                       std::uint16_t index, unsigned char* data, std::uint16_t length)
{
    const Clock::time_point now = Clock::now();
    WorkQueuedIn(now);
    Advance(now);
    NoteCommandThread();
    seen_.requests.push_back({type, request, value, index});
    if (request == spec_.failingRequest)
        return LIBUSB_ERROR_PIPE;
    int result = 0;
    const bool in = (type & LIBUSB_ENDPOINT_IN) != 0;
    if (!in && request == kRequestReset) {
        if (value == kResetSio) {
            ++seen_.resets;
            DropReceived(now);
            toDisplay_.clear();
        } else if (value == kPurgeRx) {
            ++seen_.rxPurges;
            DropReceived(now);
        } else if (value == kPurgeTx) {
            ++seen_.txPurges;
            toDisplay_.clear();
        }
    } else if (!in && request == kRequestSetBaud) {
        const std::uint32_t baud = DecodeBaudDivisor(spec_.kind, value, index);
        seen_.baud = baud;
        baud_ = baud;
    } else if (!in && request == kRequestSetData) {
        seen_.lineProperty = value;
        seen_.lineSet = true;
    } else if (!in && request == kRequestSetLatency) {
        seen_.latencyMs = static_cast<std::uint8_t>(value & 0xFF);
    } else if (!in && request == kRequestSetEventChar) {
        seen_.eventChar = value;
    } else if (in && request == kRequestGetLatency && length >= 1) {
        ++seen_.latencyReads;
        data[0] = seen_.latencyMs;
        result = 1;
    } else if (in && request == kRequestPollModem && length >= 2) {
        ++seen_.modemPolls;
        data[0] = kModemStatus;
        data[1] = kLineIdle;
        result = 2;
    } else if (in) {
        return LIBUSB_ERROR_PIPE;
    }
    WriteStateLocked();
    return result;
}

std::string ChipModel::StateLine() const
{
    std::ostringstream line;
    line << "driver=" << (driverAttached_ ? "attached" : "detached") << " baud=" << seen_.baud
         << " line=" << seen_.lineProperty << " latency=" << int(seen_.latencyMs)
         << " overruns=" << seen_.overruns;
    return line.str();
}

Chip& AddDevice(const DeviceSpec& spec)
{
    std::lock_guard lock(BusMutex());
    BusState& bus = Bus();
    bus.configured = true;
    bus.chips.push_back(std::make_unique<ChipModel>(spec));
    return *bus.chips.back();
}

void ClearBus()
{
    std::lock_guard lock(BusMutex());
    BusState& bus = Bus();
    bus.configured = true;
    for (auto& chip : bus.chips) {
        chip->UnplugLocked();
        bus.removed.push_back(std::move(chip));
    }
    bus.chips.clear();
}

std::chrono::nanoseconds ModelCpuTime()
{
    return std::chrono::nanoseconds(ModelCpuNanoseconds().load());
}

int OpenContexts()
{
    std::lock_guard lock(BusMutex());
    return Bus().contexts;
}

std::uint32_t DecodeBaudDivisor(ChipKind kind, std::uint16_t value, std::uint16_t index)
{
    // 14 bits of whole divisor, 3 bits coding eighths, and on the H chips a bit that runs the
    // divisor from 120 MHz / 10 instead of 48 MHz / 16.
    const bool highSpeed = kind == ChipKind::FT232H;
    const std::uint32_t encoded = value | (highSpeed ? (std::uint32_t(index & 0xFF00) << 8)
                                                     : (std::uint32_t(index & 1) << 16));
    const std::uint64_t base = highSpeed && (encoded & 0x20000) ? 12'000'000 : 3'000'000;
    const std::uint32_t whole = encoded & 0x3FFF;
    static constexpr std::uint32_t kEighths[8] = {0, 4, 2, 1, 3, 5, 6, 7};
    const std::uint32_t eighths = kEighths[(encoded >> 14) & 7];
    if (whole == 0 && eighths == 0)
        return static_cast<std::uint32_t>(base);
    if (whole == 1 && eighths == 0)
        return static_cast<std::uint32_t>(base * 2 / 3);
    const std::uint64_t divisor8 = whole * 8ull + eighths;
    return static_cast<std::uint32_t>((base * 8 + divisor8 / 2) / divisor8);
}

}  // namespace usbchip

// ---------------------------------------------------------------------------------------------
// libusb's calls, as far as libftdi and the program make them.

using usbchip::Bus;
using usbchip::BusMutex;

#pragma GCC visibility push(default)
extern "C" {

int libusb_init(libusb_context** context)
{
    std::lock_guard lock(BusMutex());
    usbchip::ConfigureFromPlanLocked();
    ++Bus().contexts;
    auto* made = new libusb_context;
    if (context)
        *context = made;
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* context)
{
    std::lock_guard lock(BusMutex());
    --Bus().contexts;
    delete context;
}

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    std::lock_guard lock(BusMutex());
    std::vector<libusb_device*> devices;
    for (const auto& chip : Bus().chips)
        if (chip->Live(chip->Current()))
            devices.push_back(chip->Current());
    auto** array = new libusb_device*[devices.size() + 1];
    std::copy(devices.begin(), devices.end(), array);
    array[devices.size()] = nullptr;
    *list = array;
    return static_cast<ssize_t>(devices.size());
}

void libusb_free_device_list(libusb_device** list, int)
{
    delete[] list;
}

// Devices live as long as the bus; counting references would change nothing.
libusb_device* libusb_ref_device(libusb_device* device)
{
    return device;
}

void libusb_unref_device(libusb_device*)
{
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    std::lock_guard lock(BusMutex());
    *descriptor = device->chip->Descriptor();
    return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device* device, uint8_t index,
                                 libusb_config_descriptor** config)
{
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard lock(BusMutex());
    *config = &device->chip->NewConfig()->config;
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* config)
{
    delete reinterpret_cast<usbchip::ConfigBlock*>(config);
}

uint8_t libusb_get_bus_number(libusb_device* device)
{
    return device->chip->Spec().bus;
}

uint8_t libusb_get_device_address(libusb_device* device)
{
    return device->address;
}

int libusb_get_port_numbers(libusb_device* device, uint8_t* ports, int length)
{
    const auto& path = device->chip->Spec().ports;
    if (length < static_cast<int>(path.size()))
        return LIBUSB_ERROR_OVERFLOW;
    std::copy(path.begin(), path.end(), ports);
    return static_cast<int>(path.size());
}

const char* libusb_error_name(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS: return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO: return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM: return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS: return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE: return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND: return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY: return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT: return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW: return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE: return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_INTERRUPTED: return "LIBUSB_ERROR_INTERRUPTED";
    case LIBUSB_ERROR_NO_MEM: return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED: return "LIBUSB_ERROR_NOT_SUPPORTED";
    default: return "LIBUSB_ERROR_OTHER";
    }
}

int libusb_open(libusb_device* device, libusb_device_handle** handle)
{
    std::lock_guard lock(BusMutex());
    if (!device->chip->Live(device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (!device->chip->Spec().permitted)
        return LIBUSB_ERROR_ACCESS;
    *handle = new libusb_device_handle{device};
    return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle* handle)
{
    if (!handle)
        return;
    {
        std::lock_guard lock(BusMutex());
        handle->device->chip->Close(handle);
    }
    delete handle;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index,
                                       unsigned char* data, int length)
{
    std::lock_guard lock(BusMutex());
    if (index == 0 || length <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    if (!handle->device->chip->Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    const auto text = handle->device->chip->String(index);
    if (!text)
        return LIBUSB_ERROR_PIPE;
    const int n = std::min<int>(static_cast<int>(text->size()), length - 1);
    std::memcpy(data, text->data(), static_cast<std::size_t>(n));
    data[n] = 0;
    return n;
}

int libusb_get_configuration(libusb_device_handle* handle, int* config)
{
    std::lock_guard lock(BusMutex());
    if (!handle->device->chip->Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    *config = 1;
    return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle* handle, int config)
{
    std::lock_guard lock(BusMutex());
    if (!handle->device->chip->Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    return config == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable)
{
    std::lock_guard lock(BusMutex());
    handle->autoDetach = enable != 0;
    return LIBUSB_SUCCESS;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int interface)
{
    std::lock_guard lock(BusMutex());
    if (interface != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return handle->device->chip->DetachDriver(handle);
}

int libusb_claim_interface(libusb_device_handle* handle, int interface)
{
    std::lock_guard lock(BusMutex());
    if (interface != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return handle->device->chip->Claim(handle);
}

int libusb_release_interface(libusb_device_handle* handle, int interface)
{
    std::lock_guard lock(BusMutex());
    if (interface != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return handle->device->chip->Release(handle);
}

int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request,
                            uint16_t value, uint16_t index, unsigned char* data, uint16_t length,
                            unsigned int)
{
    const usbchip::ModelCpuMeter meter;
    std::lock_guard lock(BusMutex());
    if (!handle->device->chip->Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (!handle->claimed)
        return LIBUSB_ERROR_IO;
    return handle->device->chip->Control(requestType, request, value, index, data, length);
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                         int length, int* transferred, unsigned int timeout)
{
    const usbchip::ModelCpuMeter meter;
    std::unique_lock lock(BusMutex());
    int ignored = 0;
    int* count = transferred ? transferred : &ignored;
    *count = 0;
    if (!handle->device->chip->Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (!handle->claimed)
        return LIBUSB_ERROR_IO;
    if (endpoint == usbchip::kInEndpoint)
        return handle->device->chip->BulkIn(lock, handle->device, data, length, count, timeout);
    if (endpoint == usbchip::kOutEndpoint)
        return handle->device->chip->BulkOut(lock, handle->device, data, length, count, timeout);
    return LIBUSB_ERROR_PIPE;
}

libusb_transfer* libusb_alloc_transfer(int isoPackets)
{
    const std::size_t size = sizeof(libusb_transfer) +
                             sizeof(libusb_iso_packet_descriptor) * std::size_t(isoPackets);
    return static_cast<libusb_transfer*>(calloc(1, size));
}

void libusb_free_transfer(libusb_transfer* transfer)
{
    if (transfer && (transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER))
        free(transfer->buffer);
    free(transfer);
}

// Asynchronous transfers: bulk IN only (the usb backend's reader keeps several queued; libftdi's
// own *_submit calls are not used by the program).
int libusb_submit_transfer(libusb_transfer* transfer)
{
    const usbchip::ModelCpuMeter meter;
    std::lock_guard lock(BusMutex());
    libusb_device_handle* handle = transfer->dev_handle;
    if (!handle->device->chip->Live(handle->device))
        return LIBUSB_ERROR_NO_DEVICE;
    if (!handle->claimed)
        return LIBUSB_ERROR_IO;
    if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK || transfer->endpoint != usbchip::kInEndpoint)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    return handle->device->chip->SubmitIn(transfer);
}

int libusb_cancel_transfer(libusb_transfer* transfer)
{
    std::lock_guard lock(BusMutex());
    return transfer->dev_handle->device->chip->CancelIn(transfer) ? LIBUSB_SUCCESS
                                                                  : LIBUSB_ERROR_NOT_FOUND;
}

// Works every chip's queued transfers up to now and calls back those that ended; without any,
// waits for the next moment one could end, a change, or the time-out.
int libusb_handle_events_timeout_completed(libusb_context*, struct timeval* timeout, int* completed)
{
    using Clock = std::chrono::steady_clock;
    const auto limit = Clock::now() + (timeout ? std::chrono::seconds(timeout->tv_sec) +
                                                     std::chrono::microseconds(timeout->tv_usec)
                                               : std::chrono::seconds(60));
    std::deque<libusb_transfer*> ended;
    {
        const usbchip::ModelCpuMeter meter;
        std::unique_lock lock(BusMutex());
        for (;;) {
            std::optional<Clock::time_point> next;
            for (const auto& chip : Bus().chips) {
                const auto due = chip->WorkQueuedIn(Clock::now());
                if (due && (!next || *due < *next))
                    next = *due;
                auto& finished = chip->Finished();
                ended.insert(ended.end(), finished.begin(), finished.end());
                finished.clear();
            }
            for (const auto& chip : Bus().removed) {
                auto& finished = chip->Finished();
                ended.insert(ended.end(), finished.begin(), finished.end());
                finished.clear();
            }
            if (!ended.empty() || (completed && *completed) || Clock::now() >= limit)
                break;
            const Clock::time_point until = next ? std::min(*next, limit) : limit;
            usbchip::BusChanged().wait_until(lock, until);
        }
    }
    for (libusb_transfer* transfer : ended)
        transfer->callback(transfer);
    return LIBUSB_SUCCESS;
}

int libusb_handle_events_timeout(libusb_context* context, struct timeval* timeout)
{
    return libusb_handle_events_timeout_completed(context, timeout, nullptr);
}

}  // extern "C"
#pragma GCC visibility pop
