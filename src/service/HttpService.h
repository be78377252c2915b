// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's HTTP side: the endpoints over the frame hub, the token, and the bounds on what
// a client may hold (connections, body size, idle time). Built on cpp-httplib; every
// connection gets a thread of a fixed pool, and streams pull the newest frame when their
// client is ready for it, so a slow client skips frames instead of queueing them.

#include "CaptureLoop.h"
#include "FrameHub.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace ravik::service {

inline constexpr int kMaxClients = 32;
inline constexpr std::size_t kMaxBodyBytes = 16u << 20;
inline constexpr std::chrono::seconds kIdleTimeout{60};
// How long GET /snapshot.* waits for its frame before it answers 503.
inline constexpr std::chrono::seconds kFrameWait{20};
// How often a quiet event stream or video stream shows that it is alive.
inline constexpr std::chrono::seconds kKeepAlive{10};

struct ServiceSettings {
    std::string device;  // as --device named it
    std::string token;   // empty: no token asked for
    bool allowLogo = false;
};

class HttpService {
public:
    HttpService(FrameHub& hub, CaptureLoop& loop, ServiceSettings settings);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds `host`:`port` (0: any free port). Returns the port bound, or nothing with the
    // system's reason in `error`.
    std::optional<int> Bind(const std::string& host, int port, std::string& error);
    // Serves until Stop(); returns false when the listening socket failed.
    bool Serve();
    // Makes Serve() return once the connections in progress ended.
    void Stop();

    int Clients() const { return *active_; }

private:
    void Route();

    FrameHub& hub_;
    CaptureLoop& loop_;
    ServiceSettings settings_;
    std::shared_ptr<std::atomic<int>> active_;
    std::unique_ptr<httplib::Server> server_;
};

// Whether `given` is `expected`, in a time that does not depend on where they differ.
bool SameToken(std::string_view given, std::string_view expected);

// Whether the first language a browser asks for (an Accept-Language value) is Russian.
bool PrefersRussian(std::string_view acceptLanguage);

}  // namespace ravik::service
