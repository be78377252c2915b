// SPDX-License-Identifier: Apache-2.0
#pragma once
// Debian's ser2net in front of a serial device (here the emulator's pseudo-terminal), speaking
// RFC 2217 on a free loopback port, configured by a YAML file generated for the test from
// the example in packaging/.

#include "ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ravik::e2e {

// Where ser2net is installed, if it is (it lives in /usr/sbin, which PATH may lack).
std::optional<std::filesystem::path> Ser2netProgram();

// A loopback TCP port nobody listens on at the moment of asking.
std::uint16_t FreeLoopbackPort();

// The connections to `port` on 127.0.0.1 that are established right now.
int EstablishedConnections(std::uint16_t port);

// A plain TCP connection to 127.0.0.1:`port`, held while the object lives.
class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

private:
    int fd_ = -1;
};

class Ser2net {
public:
    // Starts ser2net in the foreground (-n), without UUCP lock files (-u), so a killed one
    // leaves nothing behind; its configuration goes into `dir`. Returns once it listens, on
    // `port` when given (one that came back), else on a free one.
    Ser2net(const std::string& device, const std::filesystem::path& dir,
            std::optional<std::uint16_t> port = std::nullopt);
    // Stops it by its process id.
    ~Ser2net() = default;

    bool Listening() const { return listening_; }
    std::uint16_t Port() const { return port_; }
    // The --device value that reaches the device through it.
    std::string Url() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }
    // Kills it outright, as a crash or a pulled cable would end it.
    void Kill();
    // Waits until a client's connection to it is established.
    bool WaitForClient(std::chrono::milliseconds timeout) const;

private:
    std::unique_ptr<test::ChildProcess> process_;
    std::uint16_t port_ = 0;
    bool listening_ = false;
};

}  // namespace ravik::e2e
