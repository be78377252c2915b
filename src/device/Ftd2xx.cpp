// SPDX-License-Identifier: Apache-2.0
#include "Ftd2xx.h"

#include "LinkBackend.h"
#include "LinkContext.h"
#include "Translate.h"

#include <string>
#include <string_view>
#include <utility>

namespace ravik {
namespace {

// A port made without a device choice opens nothing; no backend stands in for a missing one.
constexpr TrText kNoBackend = TrNoop("Ftd2xx", "no device was chosen for this port");

// What an FT_HANDLE points to.
struct OpenedDevice {
    // Sole owner of the device between FT_Open, which allocates this record, and FT_Close, which
    // deletes it.
    std::unique_ptr<LinkDevice> device;
};

// Only a null handle is recognised as invalid, and the calls below answer it with
// FT_INVALID_HANDLE. A handle must not be used once FT_Close has freed its record.
LinkDevice* DeviceOf(FT_HANDLE handle)
{
    return handle ? static_cast<OpenedDevice*>(handle)->device.get() : nullptr;
}

FT_STATUS StatusOf(bool ok)
{
    return ok ? FT_OK : FT_IO_ERROR;
}

}  // namespace

// Serves just the counting form of the call: `pArg1` must point to a DWORD, which is written on
// success alone, and the second argument is ignored.
FT_STATUS FT_ListDevices(LinkContext& link, LPVOID pArg1, LPVOID /*pArg2*/, DWORD flags)
{
    if (flags != FT_LIST_NUMBER_ONLY || !pArg1)
        return FT_INVALID_PARAMETER;
    LinkBackend* backend = link.Backend();
    if (!backend) {
        // The status code cannot carry an explanation, so the reason is left in the link context.
        link.NoteFailure(LinkFailureKind::NoDevice, Tr(kNoBackend));
        return FT_DEVICE_NOT_FOUND;
    }
    std::uint32_t count = 0;
    if (!backend->CountDevices(count, link))
        return FT_OTHER_ERROR;
    *static_cast<DWORD*>(pArg1) = count;
    return FT_OK;
}

// The handle is set to null before the backend is asked, so a failed open never leaves an old
// value in it. On success the caller owns the handle and has to give it to FT_Close.
FT_STATUS FT_Open(LinkContext& link, int deviceNumber, FT_HANDLE* handle)
{
    if (!handle)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    LinkBackend* backend = link.Backend();
    if (!backend) {
        link.NoteFailure(LinkFailureKind::NoDevice, Tr(kNoBackend));
        return FT_DEVICE_NOT_FOUND;
    }
    auto device = backend->OpenDevice(deviceNumber, link);
    if (!device)
        return FT_DEVICE_NOT_OPENED;
    *handle = new OpenedDevice{std::move(device)};
    return FT_OK;
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle)
{
    auto* device = DeviceOf(handle);
    return device ? StatusOf(device->Reset()) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                    UCHAR parity)
{
    auto* device = DeviceOf(handle);
    if (!device)
        return FT_INVALID_HANDLE;
    // A refusal by the device is reported as a bad parameter here, not as FT_IO_ERROR as in the
    // calls that go through StatusOf.
    return device->SetDataCharacteristics(wordLength, stopBits, parity) ? FT_OK
                                                                        : FT_INVALID_PARAMETER;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs)
{
    auto* device = DeviceOf(handle);
    return device ? StatusOf(device->SetTimeouts(readTimeoutMs, writeTimeoutMs))
                  : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate)
{
    auto* device = DeviceOf(handle);
    if (!device)
        return FT_INVALID_HANDLE;
    return device->SetBaudRate(baudRate) ? FT_OK : FT_INVALID_BAUD_RATE;
}

FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD returned)
{
    auto* device = DeviceOf(handle);
    if (!device)
        return FT_INVALID_HANDLE;
    // A null buffer is accepted when no bytes are asked for, but the count always needs somewhere
    // to go.
    if (!returned || (!buffer && bytesToRead > 0))
        return FT_INVALID_PARAMETER;
    // The count is passed on even when the read fails: if the device sets `got` to 40 of 100 bytes
    // and then returns false, the caller sees 40 together with FT_IO_ERROR.
    std::uint32_t got = 0;
    const bool ok = device->Read(static_cast<std::uint8_t*>(buffer), bytesToRead, got);
    *returned = got;
    return StatusOf(ok);
}

FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD written)
{
    auto* device = DeviceOf(handle);
    if (!device)
        return FT_INVALID_HANDLE;
    if (!written || (!buffer && bytesToWrite > 0))
        return FT_INVALID_PARAMETER;
    // Starts at 0 so that `written` gets a defined value even if the device fails without setting
    // it.
    std::uint32_t sent = 0;
    const bool ok = device->Write(static_cast<const std::uint8_t*>(buffer), bytesToWrite, sent);
    *written = sent;
    return StatusOf(ok);
}

// Each output pointer may be null when the caller has no use for it, and none is written if the
// device query fails. The event status is always given as 0.
FT_STATUS FT_GetStatus(FT_HANDLE handle, LPDWORD rxBytes, LPDWORD txBytes, LPDWORD eventStatus)
{
    auto* device = DeviceOf(handle);
    if (!device)
        return FT_INVALID_HANDLE;
    std::uint32_t rx = 0, tx = 0;
    if (!device->GetStatus(rx, tx))
        return FT_IO_ERROR;
    if (rxBytes)
        *rxBytes = rx;
    if (txBytes)
        *txBytes = tx;
    if (eventStatus)
        *eventStatus = 0;
    return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    if (!handle)
        return FT_INVALID_HANDLE;
    auto* opened = static_cast<OpenedDevice*>(handle);
    const bool ok = opened->device->Close();
    // The record goes even when Close reports a failure, so the handle is finished either way and
    // closing must not be tried again. The result is taken beforehand because the device is
    // destroyed with the record.
    delete opened;
    return StatusOf(ok);
}

}  // namespace ravik
