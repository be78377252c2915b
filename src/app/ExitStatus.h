// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exit status of each outcome of a command, as the command line reports it and as the
// machine-readable result (--json, the service's answers) carries it in `status`.

#include "CommandOutcome.h"

namespace ravik {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoLink = 1;          // the link could not be opened
inline constexpr int kExitTransferFailed = 2;  // the device did not complete the transfer
inline constexpr int kExitFileError = 3;       // a picture file could not be read or written
inline constexpr int kExitPicturesDiffer = 4;  // the picture is not the reference, within limits
inline constexpr int kExitNotStable = 5;       // the screen did not settle (--stable)
inline constexpr int kExitUsage = 64;          // the arguments make no sense (as sysexits.h)
inline constexpr int kExitNoDisplay = 1;       // the window was asked for with no display

// The exit status of a stopped command, as a shell reports one killed by the signal.
inline constexpr int StoppedExitStatus(int signal)
{
    return 128 + signal;
}

inline int ExitStatusOf(const CommandOutcome& outcome)
{
    switch (outcome.failure) {
    case Failure::None: break;
    case Failure::NoLink: return kExitNoLink;
    case Failure::TransferFailed: return kExitTransferFailed;
    case Failure::File: return kExitFileError;
    case Failure::NotStable: return kExitNotStable;
    case Failure::Stopped: return StoppedExitStatus(outcome.stopSignal);
    case Failure::Usage: return kExitUsage;
    }
    switch (outcome.result) {
    case ResultKind::Different:
    case ResultKind::Missing:
    case ResultKind::Timeout:
    case ResultKind::NotFound: return kExitPicturesDiffer;
    default: return kExitOk;
    }
}

}  // namespace ravik
