// SPDX-License-Identifier: Apache-2.0
#include "DeviceCommands.h"

#include "Transfers.h"

namespace ravik {
namespace {

// Every device command's link: eight data bits (the port's own), one stop bit, no parity.
constexpr UCHAR kStopBits = FT_STOP_BITS_1;
constexpr UCHAR kParity = FT_PARITY_NONE;

bool OpenLink(TSerialPort& port, std::int32_t baudRate, std::int32_t readTimeoutMs,
              MessageList& messages)
{
    return InitConnect(port, baudRate, readTimeoutMs, kStopBits, kParity, messages);
}

}  // namespace

DeviceCommandResult TakeSnapshot(TSerialPort& port, PixelSurface& picture, MessageList& messages,
                                 ProgressIndicator* progress,
                                 const std::function<void()>& linkOpened)
{
    if (!OpenLink(port, kTransferBaudRate, kSnapshotReadTimeoutMs, messages))
        return DeviceCommandResult::NoLink;
    if (linkOpened)
        linkOpened();
    const bool received = ReceiveImage(port, picture, &messages, progress);
    port.Close();
    return received ? DeviceCommandResult::Done : DeviceCommandResult::TransferFailed;
}

DeviceCommandResult ProgramLogo(TSerialPort& port, const PixelSurface& frame, MessageList& messages,
                                ProgressIndicator* progress)
{
    if (!OpenLink(port, kTransferBaudRate, kLogoReadTimeoutMs, messages))
        return DeviceCommandResult::NoLink;
    if (!SaveLogo(port, frame, &messages, progress)) {
        port.Close();
        return DeviceCommandResult::TransferFailed;
    }
    // The picture is on the device but not yet kept: a second link that cannot be opened (the
    // port taken meanwhile) leaves it uncommitted, as an unwritten command does.
    if (!OpenLink(port, kCommandBaudRate, kCommandReadTimeoutMs, messages))
        return DeviceCommandResult::CommandNotWritten;
    SendKbCommand(port, false);
    // The write is the command's last port call, so the port's error tells whether it went.
    const bool written = port.LastError() == 0;
    port.Close();
    return written ? DeviceCommandResult::Done : DeviceCommandResult::CommandNotWritten;
}

}  // namespace ravik
