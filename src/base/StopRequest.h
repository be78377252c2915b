// SPDX-License-Identifier: Apache-2.0
#pragma once
// A request from outside a command that it stop (Ctrl+C, SIGTERM, a service shutting down), and
// why: one stop token for every port the command makes, and the signal that asked, if one did.

#include <atomic>
#include <stop_token>

namespace ravik {

class StopRequest {
public:
    StopRequest() = default;
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // From any thread, a signal watcher's included. The first signal named is the one kept.
    void Request(int signal = 0)
    {
        int none = 0;
        if (signal != 0)
            signal_.compare_exchange_strong(none, signal);
        source_.request_stop();
    }
    bool Requested() const { return source_.stop_requested(); }
    // The signal that asked for the stop; 0 when none did (or nothing asked yet).
    int Signal() const { return signal_.load(); }
    std::stop_token Token() const { return source_.get_token(); }

    // One that nothing ever asks to stop.
    static const StopRequest& Never()
    {
        static const StopRequest never;
        return never;
    }

private:
    std::stop_source source_;
    std::atomic<int> signal_{0};
};

}  // namespace ravik
