// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's own D2XX-shaped device API. The port class is written against these calls;
// which driver answers them (libftdi, a kernel tty, the network, the simulated display) is the
// backend of the port's own link context, so listing and opening take that context and every
// later call finds it through the handle. The D2XX-style type names stay in our namespace.

#include <cstdint>

namespace ravik {

class LinkContext;

using FT_HANDLE = void*;
using FT_STATUS = std::uint32_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UCHAR = std::uint8_t;
using LPDWORD = DWORD*;
using LPVOID = void*;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_OTHER_ERROR = 18,
};

inline constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000u;

inline constexpr UCHAR FT_BITS_8 = 8;
inline constexpr UCHAR FT_STOP_BITS_1 = 0;
inline constexpr UCHAR FT_STOP_BITS_2 = 2;
inline constexpr UCHAR FT_PARITY_NONE = 0;
inline constexpr UCHAR FT_PARITY_ODD = 1;
inline constexpr UCHAR FT_PARITY_EVEN = 2;
inline constexpr UCHAR FT_PARITY_MARK = 3;
inline constexpr UCHAR FT_PARITY_SPACE = 4;

// Only FT_LIST_NUMBER_ONLY is supported: pArg1 receives the device count, pArg2 is unused.
FT_STATUS FT_ListDevices(LinkContext& link, LPVOID pArg1, LPVOID pArg2, DWORD flags);
// The handle belongs to `link`, which must outlive it.
FT_STATUS FT_Open(LinkContext& link, int deviceNumber, FT_HANDLE* handle);
FT_STATUS FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                    UCHAR parity);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate);
// Returns when all bytes arrived or the read time-out ran out (one deadline for the whole
// call); a time-out is FT_OK with fewer bytes in *returned.
FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD returned);
FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD written);
FT_STATUS FT_GetStatus(FT_HANDLE handle, LPDWORD rxBytes, LPDWORD txBytes, LPDWORD eventStatus);
// Releases the handle whatever the result.
FT_STATUS FT_Close(FT_HANDLE handle);

}  // namespace ravik
