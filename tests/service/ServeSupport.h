// SPDX-License-Identifier: Apache-2.0
#pragma once
// `ravik-display serve` as a real process on a free loopback port, and the clients the tests
// reach it with: curl, and raw sockets for what curl would not send.

#include "E2eSupport.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravik::serve_test {

using namespace ravik::e2e;

class ServeProcess {
public:
    // `args` after "serve"; --listen 127.0.0.1:0 unless `args` names one.
    explicit ServeProcess(std::vector<std::string> args, ProcessOptions options = {});
    // "http://127.0.0.1:PORT/"; empty when it did not start.
    const std::string& Url() const { return url_; }
    int Port() const { return port_; }
    ChildProcess& Process() { return *process_; }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string url_;
    int port_ = 0;
};

struct HttpAnswer {
    int status = 0;                              // 0: no answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& name) const;
};

// curl with `args` (a URL among them), the answer's status, headers and body.
HttpAnswer Curl(const std::vector<std::string>& args);

// The answer to a GET of `path` (and the headers given, "Name: value").
HttpAnswer Get(const ServeProcess& serve, const std::string& path,
               const std::vector<std::string>& headers = {});

// A connection that sends `request` as it is and reads what comes back.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool Connected() const { return fd_ >= 0; }
    void Close();
    bool Send(const std::string& bytes);
    // Reads until `until` appears in what came, the peer closes or `timeout` passes; returns
    // everything read so far.
    const std::string& ReadUntil(const std::string& until, std::chrono::milliseconds timeout,
                                 std::size_t from = 0);
    // Whether the peer closed the connection within `timeout`.
    bool ClosedWithin(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
    std::string received_;
};

// The status code of an HTTP answer's first line; 0 when there is none.
int StatusOf(const std::string& answer);

// SHA-256 in lower-case hex.
std::string Sha256Hex(const std::string& bytes);

// Waits until the events read on `events` carry `text` at or after `position`, which then
// moves past it; false when it did not come in time.
bool WaitForEvent(RawConnection& events, const std::string& text, std::size_t& position,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace ravik::serve_test
