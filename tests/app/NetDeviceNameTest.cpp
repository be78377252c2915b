// SPDX-License-Identifier: Apache-2.0
// The rfc2217://HOST:PORT form of --device: what it splits into, and what is refused before any
// connection is tried.

#include "BackendChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ravik;

namespace {

// A case without a host is one to refuse; its port is then never looked at and keeps the default
// 0.
struct NetName {
    const char* device;
    std::optional<std::string> host;  // nothing: refused
    std::uint16_t port = 0;
};

TEST(NetDeviceName, SplitsIntoHostAndPortOrIsRefused)
{
    // Ports are tried at both edges: 1 and 65535 pass, 0 and 65536 do not. Brackets are stripped
    // from an IPv6 host, while a zone such as %eth0 stays.
    const NetName cases[] = {
        {"rfc2217://127.0.0.1:7000", "127.0.0.1", 7000},
        {"rfc2217://rack-pc.example:1", "rack-pc.example", 1},
        {"rfc2217://[::1]:65535", "::1", 65535},
        {"rfc2217://[fe80::1%eth0]:2000", "fe80::1%eth0", 2000},
        {"rfc2217://host", std::nullopt},
        {"rfc2217://host:", std::nullopt},
        {"rfc2217://host:0", std::nullopt},
        {"rfc2217://host:65536", std::nullopt},
        {"rfc2217://host:70x", std::nullopt},
        {"rfc2217://:7000", std::nullopt},
        {"rfc2217://[]:7000", std::nullopt},
        {"rfc2217://::1:7000", std::nullopt},  // an IPv6 address needs its brackets
        {"rfc2217://[::1]7000", std::nullopt},
        {"rfc2217://a,b:7000", std::nullopt},  // gensio would split its address there
        {"rfc2217://a(b):7000", std::nullopt},
        {"rfc2217://\"a\":7000", std::nullopt},
    };
    for (const NetName& c : cases) {
        const std::optional<NetAddress> address = ParseRfc2217Device(c.device);
        // ASSERT guards the dereference of c.host below: past it, an address exists only where the
        // case has a host.
        ASSERT_EQ(address.has_value(), c.host.has_value()) << c.device;
        // The two functions have to agree: a problem is reported exactly where parsing gives no
        // address.
        EXPECT_EQ(DeviceNameProblem(c.device).has_value(), !c.host.has_value()) << c.device;
        if (!address)
            continue;
        EXPECT_EQ(address->host, *c.host) << c.device;
        EXPECT_EQ(address->port, c.port) << c.device;
    }
}

TEST(NetDeviceName, OtherFormsAreNotNetworkOnes)
{
    // The prefix must match exactly, so a single slash or capital letters do not make a network
    // name.
    for (const char* device : {"usb", "sim", "/dev/ttyUSB0", "rfc2217:/host:7000", "RFC2217://h:1"})
        EXPECT_FALSE(ParseRfc2217Device(device)) << device;
}

}  // namespace
