// SPDX-License-Identifier: Apache-2.0
#pragma once
// The options of `ravik-display serve` and what is wrong with them: what the command line
// parses, which runs no service itself (Serve.h runs it).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravik::service {

inline constexpr std::string_view kDefaultListen = "127.0.0.1:8080";

struct ListenAddress {
    std::string host;        // an IPv6 address without its brackets
    std::uint16_t port = 0;  // 0: any free port (the line at start says which)
};

// "HOST:PORT", "[IPV6]:PORT"; nothing when it is not that.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

// Whether `host` can only be reached from this machine: 127.0.0.0/8, ::1, localhost.
bool IsLoopback(const std::string& host);

struct ServeOptions {
    std::string device;  // as --device named it
    std::string listen = std::string(kDefaultListen);
    std::string tokenFile;  // empty: no token
    bool allowLogo = false;
    bool verbose = false;
};

// What is wrong with the options, in words for the usage line; nothing when they are fine.
std::optional<std::string> ServeOptionsProblem(const ServeOptions& options);

}  // namespace ravik::service
