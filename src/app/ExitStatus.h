#pragma once
// The exit status of each outcome of a command, as the command line reports it.

namespace ravik {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoLink = 1;          // the link could not be opened
inline constexpr int kExitTransferFailed = 2;  // the device did not complete the transfer
inline constexpr int kExitFileError = 3;       // a picture file could not be read or written
inline constexpr int kExitPicturesDiffer = 4;  // the picture is not the reference, within limits
inline constexpr int kExitNotStable = 5;       // the screen did not settle (--stable)
inline constexpr int kExitUsage = 64;          // the arguments make no sense (as sysexits.h)
inline constexpr int kExitNoDisplay = 1;       // the window was asked for with no display

}  // namespace ravik
