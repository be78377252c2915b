// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a command did, as one JSON object for programs that run this one (--json). The fields
// are named once for every command; a field that does not apply is left out, except command,
// status and result, which are always there:
//   command          "snapshot", "logo", "compare", "wait", "find" or "devices"
//   status           the exit status
//   result           "ok", "equal", "different", "matched", "timeout", "found", "not-found" or
//                    "failed"
//   reason           the plain line that says why, when something failed
//   device           the --device the command used
//   files            the files it wrote, in order
//   frameSha256      SHA-256 of the frame's 640 x 480 device words (little-endian), as in PNG
//                    records
//   differingPixels  pixels beyond the tolerance
//   box              {x, y, width, height} around the differing pixels
//   matched          the reference the screen matched (wait)
//   position         {x, y} where the template was found (find: the best place)
//   positions        [{x, y}, ...] every place (find --all)
//   attempts         transfers tried
//   milliseconds     how long the command took
//   line             the comparison's or the search's line of result
//   reference        the reference compared with (wait: the one matched, or the closest)
//   actual           the picture compared
//   diff             the difference picture written
//   pairs            one object of these fields for each pair (compare REFDIR ACTDIR), with
//                    "name", its relative path, and "result" also "missing" or "new"
//   devices          [{index, serial, description, port, mayOpen, problem}] (devices)

#include "CommandOutcome.h"
#include "UsbDevices.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravik {

// The object on one line, with its line end. `devices` only for the devices command.
std::string ResultJson(std::string_view command, int status, const CommandOutcome& outcome,
                       const std::vector<UsbDeviceInfo>* devices = nullptr);

}  // namespace ravik
