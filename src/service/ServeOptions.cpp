// SPDX-License-Identifier: Apache-2.0
#include "ServeOptions.h"

#include "NumberText.h"
#include "ServiceTexts.h"
#include "Translate.h"

#include <arpa/inet.h>

namespace ravik::service {

// Checks the address the service is to listen on. ParseListenAddress splits it into host and port,
// and IsLoopback judges the host text without asking a name server. ServeOptionsProblem runs them
// in that order and reports only the first problem, demanding a token file when the host is not
// loopback.
std::optional<ListenAddress> ParseListenAddress(std::string_view text)
{
    ListenAddress address;
    std::string_view port;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        // For "[::1]:8080" the bracket closes at 4, so the host is the 3 characters from 1 and the
        // port starts at 6.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        address.host = std::string(text.substr(1, close - 1));
        port = text.substr(close + 2);
        in6_addr ignored{};
        if (inet_pton(AF_INET6, address.host.c_str(), &ignored) != 1)
            return std::nullopt;
    } else {
        const std::size_t colon = text.rfind(':');
        // A bare "::1" has different first and last colons and is refused; IPv6 needs brackets.
        if (colon == std::string_view::npos || text.find(':') != colon)
            return std::nullopt;
        address.host = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
    }
    if (address.host.empty() || port.empty())
        return std::nullopt;
    const std::optional<long> value = ParseWholeNumber(port, 0, 65535);
    if (!value)
        return std::nullopt;
    address.port = static_cast<std::uint16_t>(*value);
    return address;
}

bool IsLoopback(const std::string& host)
{
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::optional<std::string> ServeOptionsProblem(const ServeOptions& options)
{
    const std::optional<ListenAddress> address = ParseListenAddress(options.listen);
    if (!address)
        return Tr(texts::kBadListen);
    if (!IsLoopback(address->host) && options.tokenFile.empty())
        return Fill(Tr(texts::kNeedsToken), {options.listen});
    return std::nullopt;
}

}  // namespace ravik::service
