// SPDX-License-Identifier: Apache-2.0
#include "ServeSupport.h"

#include <QCryptographicHash>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ravik::serve_test {

using Clock = std::chrono::steady_clock;

ServeProcess::ServeProcess(std::vector<std::string> args, ProcessOptions options)
{
    std::vector<std::string> argv{DisplayProgram(), "serve"};
    if (std::find(args.begin(), args.end(), "--listen") == args.end())
        argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
    argv.insert(argv.end(), args.begin(), args.end());
    options.captureStdout = true;
    process_ = std::make_unique<ChildProcess>(argv, options);
    if (const std::optional<std::string> line = process_->ReadLine(std::chrono::seconds(30))) {
        url_ = *line;
        const std::size_t colon = url_.rfind(':');
        if (colon != std::string::npos)
            port_ = std::atoi(url_.c_str() + colon + 1);
    }
}

std::string HttpAnswer::Header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

HttpAnswer Curl(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"curl", "-sS", "-i", "--max-time", "60"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult result = RunProcess(argv);
    HttpAnswer answer;
    std::string_view out = result.out;
    // Answers such as "100 Continue" come before the real one.
    while (true) {
        const std::size_t end = out.find("\r\n\r\n");
        if (end == std::string_view::npos)
            return answer;
        std::istringstream head{std::string(out.substr(0, end))};
        std::string line;
        std::getline(head, line);
        answer.status = StatusOf(line);
        answer.headers.clear();
        while (std::getline(head, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            answer.headers[name] = value;
        }
        out.remove_prefix(end + 4);
        if (answer.status != 100)
            break;
    }
    answer.body = std::string(out);
    return answer;
}

HttpAnswer Get(const ServeProcess& serve, const std::string& path,
               const std::vector<std::string>& headers)
{
    std::vector<std::string> args;
    for (const std::string& header : headers)
        args.insert(args.end(), {"-H", header});
    args.push_back(serve.Url() + path.substr(path.starts_with('/') ? 1 : 0));
    return Curl(args);
}

RawConnection::RawConnection(int port)
{
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection()
{
    Close();
}

void RawConnection::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

bool RawConnection::Send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

const std::string& RawConnection::ReadUntil(const std::string& until,
                                            std::chrono::milliseconds timeout, std::size_t from)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (fd_ >= 0 && received_.find(until, from) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (fd_ >= 0 && Clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true;
        received_.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

int StatusOf(const std::string& answer)
{
    if (!answer.starts_with("HTTP/1."))
        return 0;
    const std::size_t space = answer.find(' ');
    return space == std::string::npos ? 0 : std::atoi(answer.c_str() + space + 1);
}

std::string Sha256Hex(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

bool WaitForEvent(RawConnection& events, const std::string& text, std::size_t& position,
                  std::chrono::milliseconds timeout)
{
    const std::string& got = events.ReadUntil(text, timeout, position);
    const std::size_t found = got.find(text, position);
    if (found == std::string::npos)
        return false;
    position = found + text.size();
    return true;
}

}  // namespace ravik::serve_test
