// SPDX-License-Identifier: Apache-2.0
#include "Uart.h"

#include "Translate.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace ravik {
namespace {

constexpr TrText kStepDone = TrNoop("LinkSteps", "ok");

// A step's text that takes no values, made when it is shown.
auto Named(TrText text)
{
    return [text] { return Tr(text); };
}

// What a step that failed gives, with the device's status and the reason noted, if any.
std::string StepFailure(const LinkContext& link, FT_STATUS status)
{
    const std::string detail = link.Failure().detail;
    const std::string code = std::to_string(status);
    return detail.empty() ? Fill(Tr("LinkSteps", "failed (status %1)"), {code})
                          : Fill(Tr("LinkSteps", "failed (status %1; %2)"), {code, detail});
}

// Reports one step of the link for --verbose, `what` followed by its result; the text is made
// only when someone wants it. `what` and `success` give the text in the language shown.
// Returns whether the step succeeded.
template <typename What, typename Success>
bool Step(const LinkContext& link, FT_STATUS status, What what, Success success)
{
    if (link.StepsWanted())
        link.ReportStep(Fill(Tr("LinkSteps", "link: %1: %2"),
                             {what(), status == FT_OK ? success() : StepFailure(link, status)}));
    return status == FT_OK;
}

template <typename What>
bool Step(const LinkContext& link, FT_STATUS status, What what)
{
    return Step(link, status, what, Named(kStepDone));
}

std::string StopBitsText(std::uint8_t code)
{
    return code == FT_STOP_BITS_1 ? Tr("LinkSteps", "1 stop bit")
           : code == FT_STOP_BITS_2
               ? Tr("LinkSteps", "2 stop bits")
               : Fill(Tr("LinkSteps", "stop bits code %1"), {std::to_string(code)});
}

std::string ParityText(std::uint8_t code)
{
    static constexpr TrText kNames[] = {TrNoop("LinkSteps", "no parity"),
                                        TrNoop("LinkSteps", "odd parity"),
                                        TrNoop("LinkSteps", "even parity"),
                                        TrNoop("LinkSteps", "mark parity"),
                                        TrNoop("LinkSteps", "space parity")};
    return code < std::size(kNames)
               ? Tr(kNames[code])
               : Fill(Tr("LinkSteps", "parity code %1"), {std::to_string(code)});
}

}  // namespace

bool TSerialPort::Open(std::int32_t baudRate, std::int32_t readTimeoutMs, std::uint8_t stopBits,
                       std::uint8_t parity)
{
    // A handle still open would be lost, and its device held, until the program ends.
    Close();
    error_ = 0;
    if (link_.StopRequested()) {
        link_.NoteFailure(LinkFailureKind::Stopped, Tr(kStoppedDetail));
        return Step(link_, FT_OTHER_ERROR, Named(TrNoop("LinkSteps", "open")));
    }
    DWORD count = 0;
    const FT_STATUS listed = FT_ListDevices(link_, &count, nullptr, FT_LIST_NUMBER_ONLY);
    if (!Step(link_, listed, Named(TrNoop("LinkSteps", "list devices")),
              [count] { return Fill(Tr("LinkSteps", "%1 found"), {std::to_string(count)}); }))
        return false;
    if (!Step(link_, FT_Open(link_, 0, &handle_), Named(TrNoop("LinkSteps", "open device 0"))))
        return false;
    if (!Step(link_, FT_ResetDevice(handle_), Named(TrNoop("LinkSteps", "reset"))))
        return false;
    if (!Step(link_, FT_SetDataCharacteristics(handle_, FT_BITS_8, stopBits, parity), [&] {
            return Fill(Tr("LinkSteps", "line settings 8 data bits, %1, %2"),
                        {StopBitsText(stopBits), ParityText(parity)});
        }))
        return false;
    if (!Step(link_, FT_SetTimeouts(handle_, static_cast<ULONG>(readTimeoutMs), 0), [&] {
            return Fill(Tr("LinkSteps", "time-outs read %1 ms, write none"),
                        {std::to_string(readTimeoutMs)});
        }))
        return false;
    return Step(link_, FT_SetBaudRate(handle_, static_cast<ULONG>(baudRate)),
                [&] { return Fill(Tr("LinkSteps", "baud rate %1"), {std::to_string(baudRate)}); });
}

void TSerialPort::UseBackend(std::shared_ptr<LinkBackend> backend)
{
    Close();
    link_.UseBackend(std::move(backend));
}

std::int32_t TSerialPort::Close()
{
    if (!handle_)
        return 0;
    const FT_STATUS status = FT_Close(handle_);
    Step(link_, status, Named(TrNoop("LinkSteps", "close")));
    handle_ = nullptr;
    if (status != FT_OK)
        error_ = PORT_ERR_NOT_OPEN;
    return static_cast<std::int32_t>(status);
}

// Clears the error of the last call; false, with the error set, when there is no open link or
// the port was asked to stop.
bool TSerialPort::ReadyToTransfer()
{
    error_ = 0;
    if (!handle_) {
        error_ = PORT_ERR_NOT_OPEN;
        return false;
    }
    if (link_.StopRequested()) {
        link_.NoteFailure(LinkFailureKind::Stopped, Tr(kStoppedDetail));
        error_ = PORT_ERR_DRIVER;
        return false;
    }
    return true;
}

std::int32_t TSerialPort::Read(void* buffer, std::int32_t count)
{
    if (!ReadyToTransfer())
        return 0;
    DWORD got = 0;
    if (FT_Read(handle_, buffer, static_cast<DWORD>(count), &got) != FT_OK) {
        error_ = PORT_ERR_DRIVER;
        return 0;
    }
    if (got != static_cast<DWORD>(count))
        error_ = PORT_ERR_RECEIVE;
    return static_cast<std::int32_t>(got);
}

std::int32_t TSerialPort::Write(const void* buffer, std::int32_t count)
{
    if (!ReadyToTransfer())
        return 0;
    DWORD written = 0;
    if (FT_Write(handle_, const_cast<void*>(buffer), static_cast<DWORD>(count), &written) !=
        FT_OK) {
        error_ = PORT_ERR_DRIVER;
        return 0;
    }
    if (written != static_cast<DWORD>(count))
        error_ = PORT_ERR_TRANSMIT;
    return static_cast<std::int32_t>(written);
}

bool TSerialPort::QueueStatus(DWORD& rx, DWORD& tx)
{
    error_ = 0;
    DWORD events = 0;
    if (!handle_ || link_.StopRequested() || FT_GetStatus(handle_, &rx, &tx, &events) != FT_OK) {
        error_ = PORT_ERR_NOT_OPEN;
        return false;
    }
    return true;
}

std::int32_t TSerialPort::RxQueue()
{
    DWORD rx = 0, tx = 0;
    return QueueStatus(rx, tx) ? static_cast<std::int32_t>(rx) : 0;
}

std::int32_t TSerialPort::TxQueue()
{
    DWORD rx = 0, tx = 0;
    return QueueStatus(rx, tx) ? static_cast<std::int32_t>(tx) : 0;
}

namespace {

// How long each of InitConnect's two waits may take: far longer than any device needs to
// settle, short enough that a device that never stops sending ends the command soon.
constexpr auto kQueueSettleTime = std::chrono::seconds(1);

using Clock = std::chrono::steady_clock;

// Waits for the transmit queue to drain (or its status query to fail); false after the
// settle time with bytes still in it.
bool WaitForTransmitQueue(TSerialPort& port)
{
    const Clock::time_point deadline = Clock::now() + kQueueSettleTime;
    while (port.TxQueue() != 0) {
        if (Clock::now() >= deadline)
            return false;
    }
    return true;
}

// Drops received bytes one at a time until the receive queue reads empty once; false when it
// never does within the settle time.
bool DropReceivedBytes(TSerialPort& port, int& droppedCount)
{
    const Clock::time_point deadline = Clock::now() + kQueueSettleTime;
    std::uint8_t dropped = 0;
    while (port.RxQueue() != 0) {
        if (Clock::now() >= deadline)
            return false;
        port.Read(&dropped, 1);
        ++droppedCount;
    }
    return true;
}

bool FailConnect(TSerialPort& port, MessageList& messages, std::string_view line)
{
    port.Close();
    messages.Append(line);
    return false;
}

}  // namespace

bool InitConnect(TSerialPort& port, std::int32_t baudRate, std::int32_t readTimeoutMs,
                 std::uint8_t stopBits, std::uint8_t parity, MessageList& messages)
{
    LinkContext& link = port.Link();
    // A reason noted from here on belongs to this command.
    link.ClearFailure();
    port.Close();
    if (!port.Open(baudRate, readTimeoutMs, stopBits, parity))
        return FailConnect(port, messages, Tr("Uart", "InitConnect: Не удается создать порт!"));
    if (!WaitForTransmitQueue(port)) {
        link.NoteFailure(LinkFailureKind::Other, Tr(kTransmitQueueStuck));
        Step(link, FT_IO_ERROR, Named(TrNoop("LinkSteps", "drain the transmit queue")));
        return FailConnect(port, messages,
                           Tr("Uart", "InitConnect: Не удается очистить очередь передачи!"));
    }
    Step(link, port.LastError() == 0 ? FT_OK : FT_IO_ERROR,
         Named(TrNoop("LinkSteps", "drain the transmit queue")),
         Named(TrNoop("LinkSteps", "empty")));
    int droppedCount = 0;
    if (!DropReceivedBytes(port, droppedCount)) {
        link.NoteFailure(LinkFailureKind::Other, Tr(kDeviceKeepsSending));
        Step(link, FT_IO_ERROR, Named(TrNoop("LinkSteps", "drop received bytes")));
        return FailConnect(port, messages,
                           Tr("Uart", "InitConnect: Не удается очистить очередь приема!"));
    }
    Step(link, port.LastError() == 0 ? FT_OK : FT_IO_ERROR,
         Named(TrNoop("LinkSteps", "drop received bytes")), [droppedCount] {
             return Fill(Tr("LinkSteps", "%1 dropped"), {std::to_string(droppedCount)});
         });
    return true;
}

void SendKbCommand(TSerialPort& port, bool flag)
{
    const std::uint8_t command[] = {kKbCommandFirst, kKbCommandSecond,
                                    flag ? kKbCommandFlagSet : kKbCommandFlagClear};
    port.Write(command, sizeof command);
    // The device needs the bytes on the wire before the link closes. A monotonic clock
    // waits the full time without burning the core.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace ravik
