// SPDX-License-Identifier: Apache-2.0
#include "Ser2net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

namespace ravik::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A few tries, in case another program takes the free port before ser2net does.
constexpr int kStartAttempts = 3;
// Each attempt gets the full five seconds, so three attempts that all time out keep the
// constructor waiting for 15 seconds or more.
constexpr auto kListenTimeout = 5s;

// States of /proc/net/tcp.
constexpr int kTcpEstablished = 0x01;
constexpr int kTcpListen = 0x0A;

// Address and port go in network byte order. Port 0 is a valid argument: bind() then lets the
// kernel choose.
sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Sockets on 127.0.0.1:`port` in `state`, as the kernel lists them.
int LoopbackSockets(std::uint16_t port, int state)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, st;
        fields >> slot >> local >> remote >> st;
        std::ostringstream wanted;
        wanted << "0100007F:" << std::uppercase << std::hex;
        wanted.width(4);
        wanted.fill('0');
        wanted << port;
        // Only the local end is compared. A connection within this machine has two rows, and the
        // client's row has the port in its remote column, so each connection counts once.
        if (local == wanted.str() && std::stoi(st, nullptr, 16) == state)
            ++count;
    }
    return count;
}

// The example the package ships, pointed at `device` and `port`: the tests run the set-up the
// README tells people to use.
std::string Configuration(const std::string& device, std::uint16_t port)
{
    std::ifstream example(RAVIK_SER2NET_EXAMPLE);
    std::string text{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
    // The search resumes behind the inserted text. Otherwise a device such as /dev/ttyUSB01, which
    // contains the text being replaced, would be found again without end.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"/dev/ttyUSB0", device},
                                   {"127.0.0.1,7000", "127.0.0.1," + std::to_string(port)}})
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::optional<std::filesystem::path> Ser2netProgram()
{
    if (auto found = test::FindProgram("ser2net"))
        return found;
    const std::filesystem::path sbin = "/usr/sbin/ser2net";
    if (access(sbin.c_str(), X_OK) == 0)
        return sbin;
    return std::nullopt;
}

std::uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    // Binding to port 0 makes the kernel pick a port, which getsockname() reads back. The result
    // stays 0 if a step fails.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

int EstablishedConnections(std::uint16_t port)
{
    return LoopbackSockets(port, kTcpEstablished);
}

LoopbackClient::LoopbackClient(std::uint16_t port)
    : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    const sockaddr_in address = Loopback(port);
    if (fd_ >= 0)
        connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

LoopbackClient::~LoopbackClient()
{
    if (fd_ >= 0)
        close(fd_);
}

Ser2net::Ser2net(const std::string& device, const std::filesystem::path& dir,
                 std::optional<std::uint16_t> port)
{
    const std::optional<std::filesystem::path> program = Ser2netProgram();
    // Without the program, process_ stays null, port_ 0 and listening_ false.
    if (!program)
        return;
    const std::filesystem::path config = dir / "ser2net.yaml";
    for (int attempt = 0; attempt < kStartAttempts && !listening_; ++attempt) {
        port_ = port.value_or(FreeLoopbackPort());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before ser2net starts and reads it.
        std::ofstream(config) << Configuration(device, port_);
        test::ProcessOptions quiet;
        quiet.captureStderr = false;
        process_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{program->string(), "-n", "-u", "-c", config.string()}, quiet);
        const auto deadline = Clock::now() + kListenTimeout;
        // Polling the process as well ends the attempt early when ser2net exits, instead of using
        // up the timeout.
        while (!listening_ && Clock::now() < deadline && !process_->Wait(0ms)) {
            listening_ = LoopbackSockets(port_, kTcpListen) > 0;
            if (!listening_)
                std::this_thread::sleep_for(10ms);
        }
        if (!listening_)
            process_->Stop();
    }
}

void Ser2net::Kill()
{
    // port_ keeps its value, so a successor can be started on the same port.
    if (process_) {
        process_->Kill(SIGKILL);
        process_->Wait(5s);
    }
}

bool Ser2net::WaitForClient(std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    // A timeout of zero returns false without looking at the table.
    while (Clock::now() < deadline) {
        if (EstablishedConnections(port_) > 0)
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

}  // namespace ravik::e2e
