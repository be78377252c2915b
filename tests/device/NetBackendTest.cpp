// SPDX-License-Identifier: Apache-2.0
// The network backend when the connection cannot be made: each way ends within a few seconds
// with its reason kept for the plain-words line. (Through ser2net it is tested end to end.)

#include "HostLookup.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "LinkFailure.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ravik;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    Socket() : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A listening socket on a loopback port the kernel picked; its port.
std::uint16_t Listen(const Socket& socket, int backlog)
{
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.fd, backlog) != 0 ||
        ::getsockname(socket.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

struct ConnectFailure {
    const char* name;
    LinkFailureKind kind;
};

void PrintTo(const ConnectFailure& c, std::ostream* os)
{
    *os << c.name;
}

class NetBackendConnect : public ::testing::TestWithParam<ConnectFailure> {};

TEST_P(NetBackendConnect, FailsInBoundedTimeWithItsReason)
{
    const ConnectFailure& c = GetParam();
    // What is at the other end for each case; the sockets live until the attempt is over.
    Socket listener;
    Socket filler;
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    if (c.kind == LinkFailureKind::ConnectionRefused) {
        port = Listen(listener, 1);
        ::close(std::exchange(listener.fd, -1));  // the port is free again: nothing listens
    } else if (c.kind == LinkFailureKind::NameUnknown) {
        host = "no-such-host.invalid";  // a name that never resolves
        port = 7000;
    } else {
        // A listener that never accepts, its one-place queue taken by `filler`: the kernel
        // drops our handshake, as a host that has gone away would.
        port = Listen(listener, 0);
        const sockaddr_in address = Loopback(port);
        ::fcntl(filler.fd, F_SETFL, O_NONBLOCK);
        ::connect(filler.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ASSERT_NE(port, 0);

    LinkContext link;
    const auto start = Clock::now();
    EXPECT_EQ(MakeRfc2217Backend(host, port)->OpenDevice(0, link), nullptr);
    EXPECT_LT(Clock::now() - start, 15s);  // bounded: gives up by itself, well before this
    const LinkFailure failure = link.Failure();
    EXPECT_EQ(failure.kind, c.kind) << failure.detail;
    EXPECT_FALSE(failure.detail.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NetBackendConnect,
    ::testing::Values(ConnectFailure{"NothingListens", LinkFailureKind::ConnectionRefused},
                      ConnectFailure{"NameNotKnown", LinkFailureKind::NameUnknown},
                      ConnectFailure{"NoAnswer", LinkFailureKind::TimedOut}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace

namespace {

// A peer that takes the connection, agrees to every telnet option asked of it, and then sends
// data without end while it never confirms a line setting.
class FloodingPeer {
public:
    FloodingPeer() : port_(Listen(listener_, 1))
    {
        thread_ = std::thread([this] { Serve(); });
    }
    ~FloodingPeer()
    {
        stop_ = true;
        ::shutdown(listener_.fd, SHUT_RDWR);
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }

private:
    void Serve()
    {
        const int client = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        constexpr unsigned char kIac = 255, kWill = 251, kDo = 253, kComPort = 44;
        const unsigned char agree[] = {kIac, kWill, kComPort, kIac, kDo, kComPort};
        ::send(client, agree, sizeof agree, MSG_NOSIGNAL);
        const std::string flood(65536, 'x');
        while (!stop_ && ::send(client, flood.data(), flood.size(), MSG_NOSIGNAL) > 0) {
        }
        ::close(client);
    }

    Socket listener_;
    std::uint16_t port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

TEST(NetBackendSetUp, APeerThatFloodsInsteadOfConfirmingFailsAtOnceWithoutHoardingItsData)
{
    FloodingPeer peer;
    ASSERT_NE(peer.Port(), 0);
    LinkContext link;
    std::unique_ptr<LinkDevice> device =
        MakeRfc2217Backend("127.0.0.1", peer.Port())->OpenDevice(0, link);
    const bool set = device && device->SetBaudRate(8'000'000);
    EXPECT_FALSE(set);
    const LinkFailure failure = link.Failure();
    EXPECT_EQ(failure.kind, LinkFailureKind::Other) << failure.detail;
    EXPECT_NE(failure.detail.find("keeps sending"), std::string::npos) << failure.detail;
    if (device) {
        std::uint32_t rx = 0, tx = 0;
        // Broken for good: nothing more is taken from the peer.
        EXPECT_FALSE(device->GetStatus(rx, tx));
        device->Close();
    }
}

namespace {

// A lookup that never ends, as with a name server that does not answer.
class EndlessLookup final : public PendingLookup {
public:
    bool WaitDone(Clock::duration slice) override
    {
        started.store(true);
        started.notify_all();
        std::this_thread::sleep_for(slice);  // as the resolver's own wait would
        return false;
    }
    int Error() const override { return EAI_INPROGRESS; }
    std::vector<HostAddress> Addresses() const override { return {}; }

    static inline std::atomic<bool> started{false};
};

std::unique_ptr<PendingLookup> StartEndlessLookup(const std::string& /*host*/, int& error)
{
    error = 0;
    return std::make_unique<EndlessLookup>();
}

std::unique_ptr<PendingLookup> RefuseToLookUp(const std::string& host, int& error)
{
    ADD_FAILURE() << "looked up a numeric address: " << host;
    error = EAI_FAIL;
    return nullptr;
}

}  // namespace

TEST(HostLookup, AnEndlessLookupEndsAtTheDeadlineOrWhenThePortIsStopped)
{
    {
        LinkContext link;
        EXPECT_TRUE(
            LookUpHost("ravik.example", Clock::now() + 50ms, link, &StartEndlessLookup).empty());
        EXPECT_EQ(link.Failure().kind, LinkFailureKind::TimedOut) << link.Failure().detail;
        EXPECT_FALSE(link.Failure().detail.empty());
    }
    {
        LinkContext link;
        EndlessLookup::started.store(false);
        std::thread stopper([&] {
            EndlessLookup::started.wait(false);
            link.RequestStop();
        });
        // Far beyond any test's patience: only the stop can end it.
        EXPECT_TRUE(
            LookUpHost("ravik.example", Clock::now() + 24h, link, &StartEndlessLookup).empty());
        stopper.join();
        EXPECT_EQ(link.Failure().kind, LinkFailureKind::Stopped);
    }
}

TEST(HostLookup, NumericAddressesAreTakenAsTheyStandAndNamesAreLookedUp)
{
    struct Case {
        const char* host;
        bool lookedUp;
        std::vector<std::string> wanted;  // each address found must be one of these
    };
    for (const Case& c : {Case{"127.0.0.1", false, {"127.0.0.1"}}, Case{"::1", false, {"::1"}},
                          Case{"localhost", true, {"127.0.0.1", "::1"}}}) {
        SCOPED_TRACE(c.host);
        LinkContext link;
        const std::vector<HostAddress> found = LookUpHost(
            c.host, Clock::now() + 10s, link, c.lookedUp ? &StartSystemLookup : &RefuseToLookUp);
        ASSERT_FALSE(found.empty()) << link.Failure().detail;
        for (const HostAddress& address : found) {
            EXPECT_NE(std::find(c.wanted.begin(), c.wanted.end(), address.numeric), c.wanted.end())
                << address.numeric;
            EXPECT_EQ(address.ipv6, address.numeric.find(':') != std::string::npos);
        }
    }
}

// The addresses reach gensio in a form it takes: each host below, with nothing listening on the
// port, is refused rather than rejected as a malformed address.
TEST(NetBackendAddresses, EachFormOfHostReachesTheConnect)
{
    Socket listener;
    const std::uint16_t port = Listen(listener, 1);
    ASSERT_NE(port, 0);
    ::close(std::exchange(listener.fd, -1));
    for (const char* host : {"127.0.0.1", "localhost", "::1"}) {
        SCOPED_TRACE(host);
        LinkContext link;
        EXPECT_EQ(MakeRfc2217Backend(host, port)->OpenDevice(0, link), nullptr);
        const LinkFailure failure = link.Failure();
        // A machine without IPv6 cannot reach ::1 at all, but says so in other words.
        EXPECT_TRUE(
            failure.kind == LinkFailureKind::ConnectionRefused ||
            (std::string(host) == "::1" && failure.detail.find("nvalid") == std::string::npos))
            << failure.detail;
    }
}
