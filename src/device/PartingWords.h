// SPDX-License-Identifier: Apache-2.0
#pragma once
// ser2net refuses a client (its device cannot be opened, another client holds the port) by
// sending a line of text and hanging up at once; when that hang-up overtakes the telnet
// negotiation, gensio drops the line. Asking once more over plain TCP hears it.

#include "HostLookup.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace ravik {

// What the server at `address`:`port` says before it hangs up on a new connection, its printable
// text only; empty when it says nothing, keeps the connection open until `deadline` (it takes
// the client now), or the port is asked to stop.
std::string PartingWords(const HostAddress& address, std::uint16_t port,
                         std::chrono::steady_clock::time_point deadline, const LinkContext& link);

}  // namespace ravik
