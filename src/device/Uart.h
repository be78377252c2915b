#pragma once
// The port class over one D2XX device handle, the routine that gives every device command a
// fresh link with empty queues, and the closing command of a start-up picture upload.

#include "Ftd2xx.h"
#include "MessageList.h"

#include <cstdint>
#include <string_view>

namespace ravik {

inline constexpr std::int32_t PORT_ERR_DRIVER = 0x20000001;
inline constexpr std::int32_t PORT_ERR_RECEIVE = 0x20000002;
inline constexpr std::int32_t PORT_ERR_TRANSMIT = 0x20000003;
inline constexpr std::int32_t PORT_ERR_NOT_OPEN = 0x20000004;

// Each read, write and queue query first clears the stored error, so after a series of them
// LastError() tells about the last one alone. Under a hold that stops transfers
// (LinkInterrupt.h) they fail once Ctrl+C or SIGTERM came, without touching the device.
class TSerialPort {
public:
    TSerialPort() = default;
    ~TSerialPort() { Close(); }
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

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
inline constexpr std::string_view kTransmitQueueStuck = "the bytes sent to the device do not leave";
inline constexpr std::string_view kDeviceKeepsSending = "the device keeps sending and never stops";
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
