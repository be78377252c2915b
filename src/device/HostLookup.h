// SPDX-License-Identifier: Apache-2.0
#pragma once
// Turns the host of a network device into the addresses to connect to, within the connect's
// deadline and ending soon when the port is asked to stop. A numeric address is taken as it
// stands; a name is looked up without blocking the caller past either.

#include "LinkContext.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravik {

// One address found for the host, numeric, with its family: what the connection is given.
struct HostAddress {
    bool ipv6 = false;
    std::string numeric;
};

// A lookup under way.
class PendingLookup {
public:
    virtual ~PendingLookup() = default;  // gives the lookup up if it is still under way
    // True once the lookup has ended; otherwise waits at most `slice` for it to.
    virtual bool WaitDone(std::chrono::steady_clock::duration slice) = 0;
    // Once ended: 0 and the addresses, or an EAI_ error.
    virtual int Error() const = 0;
    virtual std::vector<HostAddress> Addresses() const = 0;
};

// Starts looking up `host` for a TCP connection; null when it cannot be started (the EAI_ error
// in `error`).
using LookupStarter = std::unique_ptr<PendingLookup> (*)(const std::string& host, int& error);

std::unique_ptr<PendingLookup> StartSystemLookup(const std::string& host, int& error);

// The host's addresses, best first; none when the lookup failed, ran past `deadline` or was
// stopped, with the reason noted in `link`.
std::vector<HostAddress> LookUpHost(const std::string& host,
                                    std::chrono::steady_clock::time_point deadline,
                                    LinkContext& link, LookupStarter start = &StartSystemLookup);

}  // namespace ravik
