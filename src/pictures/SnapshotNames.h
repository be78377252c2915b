// SPDX-License-Identifier: Apache-2.0
#pragma once
// Names of picture files that the program makes up itself (Ctrl+S, repeated snapshots): a
// time stamp, and a fresh name next to one already taken. Names are the bytes they are, down to
// open().

#include <chrono>
#include <optional>
#include <string>

namespace ravik {

// `time` in local time as YYYYMMDD-HHMMSS.
std::string SnapshotTimeStamp(std::chrono::system_clock::time_point time);

// `path` with "-k" before its extension: shot.bmp, 2 -> shot-2.bmp; k = 1 gives `path` itself.
std::string NumberedFileName(const std::string& path, int k);

// Creates the first of `path`, its -2, -3, ... variants that does not exist yet, empty, and
// returns its name: creating it is what claims it, so two saves at once never share a name.
// Nothing when none can be created (no such folder, no permission), with the errno of the
// variant that could not be in `error` (ENAMETOOLONG when a -k variant is too long); the caller
// fills the file and removes it when that fails.
std::optional<std::string> ClaimFreshFileName(const std::string& path, int& error);

}  // namespace ravik
