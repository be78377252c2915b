// SPDX-License-Identifier: Apache-2.0
#include "PartingWords.h"

#include "UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace ravik {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Longest single wait in poll, which watches only the socket: a stop request is noticed about this
// late at worst.
constexpr Clock::duration kStopLook = 20ms;
// The most of the far end's words that is kept.
constexpr std::size_t kWordsLimit = 200;
// The printable text of a telnet stream, its negotiation left out.
struct TelnetText {
    static constexpr unsigned char kCommand = 255, kSubBegin = 250, kSubEnd = 240, kWill = 251,
                                   kDont = 254;
    // Kept between calls, so a command split across two recv calls is still recognised.
    enum class State { Text, Command, Option, Sub, SubCommand } state = State::Text;
    std::string said;

    // Feeds one byte through the state machine. The bytes 255 251 1 72 105 go Command, Option,
    // Text and leave "Hi". Control characters such as the line end, and bytes above 126, are
    // dropped; once the text is full, commands are still followed but nothing more is added.
    void Take(unsigned char c)
    {
        switch (state) {
        case State::Text:
            if (c == kCommand)
                state = State::Command;
            else if (c >= 0x20 && c < 0x7F && said.size() < kWordsLimit)
                said += static_cast<char>(c);
            return;
        case State::Command:
            // Anything else is a command of its own (or an escaped 255): back to the text.
            state = c == kSubBegin             ? State::Sub
                    : c >= kWill && c <= kDont ? State::Option
                                               : State::Text;
            return;
        // The option byte is swallowed whatever its value, so a printable one does not end up in
        // the text.
        case State::Option: state = State::Text; return;
        case State::Sub: state = c == kCommand ? State::SubCommand : State::Sub; return;
        // Only 255 240 ends a subnegotiation; a doubled 255 inside it is data and leads back to
        // Sub.
        case State::SubCommand: state = c == kSubEnd ? State::Text : State::Sub; return;
        }
    }
};

// Starts a connection without waiting for it. The returned socket may still be connecting, and a
// later failure shows up in the caller's recv; an invalid one means the address did not parse or
// the attempt failed at once.
UniqueFd ConnectTo(const HostAddress& address, std::uint16_t port)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.ipv6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        if (::inet_pton(AF_INET6, address.numeric.c_str(), &in6->sin6_addr) != 1)
            return {};
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        if (::inet_pton(AF_INET, address.numeric.c_str(), &in4->sin_addr) != 1)
            return {};
        length = sizeof *in4;
    }
    UniqueFd fd(::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        return {};
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&storage), length) != 0 &&
        errno != EINPROGRESS)
        return {};
    return fd;
}

}  // namespace

std::string PartingWords(const HostAddress& address, std::uint16_t port, Clock::time_point deadline,
                         const LinkContext& link)
{
    const UniqueFd fd = ConnectTo(address, port);
    if (!fd.Valid())
        return {};
    TelnetText text;
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Text heard so far is dropped here: a server that has not hung up is not refusing.
        if (now >= deadline || link.StopRequested())
            return {};
        const auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min<Clock::duration>(deadline - now, kStopLook));
        pollfd p{fd.Get(), POLLIN, 0};
        // The cast rounds down, so 0.4 ms left would become 0 and spin; the extra millisecond
        // makes poll really wait.
        const int ready = ::poll(&p, 1, static_cast<int>(slice.count()) + 1);
        if (ready < 0 && errno != EINTR)
            return {};
        if (ready <= 0)
            continue;
        unsigned char buffer[512];
        const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)  // hung up (or reset): what it said is all
            return text.said;
        for (ssize_t i = 0; i < n; ++i)
            text.Take(buffer[i]);
    }
}

}  // namespace ravik
