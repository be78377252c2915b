// SPDX-License-Identifier: Apache-2.0
#pragma once
// The port class over one D2XX device handle, the routine that gives every device command a
// fresh link with empty queues, and the closing command of a start-up picture upload.

#include "Ftd2xx.h"
#include "LinkContext.h"
#include "MessageList.h"
#include "Translate.h"

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>

namespace ravik {

inline constexpr std::int32_t PORT_ERR_DRIVER = 0x20000001;
inline constexpr std::int32_t PORT_ERR_RECEIVE = 0x20000002;
inline constexpr std::int32_t PORT_ERR_TRANSMIT = 0x20000003;
inline constexpr std::int32_t PORT_ERR_NOT_OPEN = 0x20000004;

// One link to one device, with everything it owns: the backend chosen for it, the record of
// why it failed, its --verbose steps and its stop token (LinkContext.h). Each read, write and
// queue query first clears the stored error, so after a series of them LastError() tells about
// the last one alone. Once a stop was asked for they fail without touching the device.
class TSerialPort {
public:
    // A port with no device chosen yet: opening it fails until UseBackend.
    TSerialPort() = default;
    // `steps`, when given, receives each step of the link (--verbose).
    explicit TSerialPort(std::shared_ptr<LinkBackend> backend, LinkStepSink steps = {})
        : link_(std::move(backend))
    {
        link_.SetStepSink(std::move(steps));
    }
    ~TSerialPort() { Close(); }
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Closes what is open, then uses `backend` for every later open.
    void UseBackend(std::shared_ptr<LinkBackend> backend);
    void SetStepSink(LinkStepSink sink) { link_.SetStepSink(std::move(sink)); }
    // Why the link could not be opened or broke, as the backend noted it.
    LinkFailure Failure() const { return link_.Failure(); }
    // From any thread: the transfer under way ends at its next port operation (a pending read
    // within a few tens of milliseconds), and so does every later one.
    void RequestStop() { link_.RequestStop(); }
    bool StopRequested() const { return link_.StopRequested(); }
    // A stop asked of `outside` stops this port too.
    void StopWith(std::stop_token outside) { link_.StopWith(std::move(outside)); }
    LinkContext& Link() { return link_; }

    // Opens device 0 with 8 data bits, closing first what is open. A failure after the device was
    // opened leaves it open; the caller closes it.
    bool Open(std::int32_t baudRate, std::int32_t readTimeoutMs, std::uint8_t stopBits,
              std::uint8_t parity);
    // Returns the driver's status (0 when nothing was open).
    std::int32_t Close();
    std::int32_t Read(void* buffer, std::int32_t count);
    std::int32_t Write(const void* buffer, std::int32_t count);
    std::int32_t RxQueue();
    std::int32_t TxQueue();
    std::int32_t LastError() const { return error_; }
    bool IsOpen() const { return handle_ != nullptr; }

private:
    bool ReadyToTransfer();
    bool QueueStatus(DWORD& rx, DWORD& tx);

    LinkContext link_;  // first: the open device below keeps a reference to it
    FT_HANDLE handle_ = nullptr;
    std::int32_t error_ = 0;
};

// Line settings of the program's device commands.
inline constexpr std::int32_t kTransferBaudRate = 8'000'000;
inline constexpr std::int32_t kCommandBaudRate = 2'400;
inline constexpr std::int32_t kSnapshotReadTimeoutMs = 300;
inline constexpr std::int32_t kLogoReadTimeoutMs = 2'000;
inline constexpr std::int32_t kCommandReadTimeoutMs = 1'000;

// Closes the port, opens it afresh, waits for the transmit queue to drain and drops every
// received byte. On failure appends one line and leaves the port closed. Each wait is bounded:
// a queue that never drains, or a device that never stops sending, fails the link with a
// LinkFailure of kind Other and one of the details below.
inline constexpr TrText kTransmitQueueStuck =
    TrNoop("Uart", "the bytes sent to the device do not leave");
inline constexpr TrText kDeviceKeepsSending =
    TrNoop("Uart", "the device keeps sending and never stops");
bool InitConnect(TSerialPort& port, std::int32_t baudRate, std::int32_t readTimeoutMs,
                 std::uint8_t stopBits, std::uint8_t parity, MessageList& messages);

// The three-byte command that follows a start-up picture upload: 'K', 'b', then 0x55 when
// `flag` is set or 0xAA when not; then a 100 ms pause before the caller closes the link.
// The write is its last port call, so the port's LastError() afterwards says whether all
// three bytes were written.
inline constexpr std::uint8_t kKbCommandFirst = 0x4B;
inline constexpr std::uint8_t kKbCommandSecond = 0x62;
inline constexpr std::uint8_t kKbCommandFlagSet = 0x55;
inline constexpr std::uint8_t kKbCommandFlagClear = 0xAA;
void SendKbCommand(TSerialPort& port, bool flag);

}  // namespace ravik
