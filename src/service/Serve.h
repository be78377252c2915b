// SPDX-License-Identifier: Apache-2.0
#pragma once
// `ravik-display serve`: the capture service, from its options to its end on Ctrl+C or
// SIGTERM.

#include "ServeOptions.h"
#include "StopRequest.h"

#include <iosfwd>
#include <string>

namespace ravik::service {

// Runs the service until `stop` is requested (Ctrl+C or SIGTERM at the command line); returns
// the exit code (0 after a stop, 1 when it cannot start: a port in use, an unreadable token
// file). The address it serves goes on `out` as one line, the rest on `err`.
int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err,
             const StopRequest& stop);

}  // namespace ravik::service
