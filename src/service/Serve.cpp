// SPDX-License-Identifier: Apache-2.0
#include "Serve.h"

#include "BackendChoice.h"
#include "CaptureLoop.h"
#include "FrameHub.h"
#include "HttpService.h"
#include "LinkBackend.h"
#include "LinkSteps.h"
#include "ServiceTexts.h"
#include "SmallFileReader.h"
#include "StopWait.h"
#include "Translate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <thread>

namespace ravik::service {
namespace {

using Clock = std::chrono::steady_clock;

// After the link is closed and the streams told to end, how long connections get to finish.
constexpr std::chrono::milliseconds kShutdownGrace{300};
// How often the main thread looks whether the listening socket still works.
constexpr std::chrono::milliseconds kServerLook{50};
constexpr std::size_t kMaxTokenBytes = 4096;

// One of the service's lines, filled in.
std::string Said(const TrText& text, std::initializer_list<std::string_view> values = {})
{
    return texts::kLinePrefix + Fill(Tr(text), values);
}

std::string UrlHost(const std::string& host)
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// The token: the file's first line, without the spaces around it.
std::optional<std::string> ReadToken(const std::string& file, std::string& error)
{
    std::string text;
    const SmallFileStatus status = ReadSmallFile(file, kMaxTokenBytes, text);
    if (status != SmallFileStatus::Read) {
        error =
            Tr(status == SmallFileStatus::Missing ? texts::kNoSuchFile : texts::kNotARegularFile);
        return std::nullopt;
    }
    text = text.substr(0, text.find('\n'));
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r'; };
    const auto first = std::find_if(text.begin(), text.end(), notSpace);
    const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    if (first >= last) {
        error = Tr(texts::kNoToken);
        return std::nullopt;
    }
    return std::string(first, last);
}

// Serve() on a thread of its own, and whether it has returned.
class ServerThread {
public:
    explicit ServerThread(HttpService& http)
        : thread_([this, &http] {
              http.Serve();
              const std::lock_guard lock(mutex_);
              ended_ = true;
              endedChanged_.notify_all();
          })
    {
    }
    bool WaitForEnd(Clock::time_point deadline)
    {
        std::unique_lock lock(mutex_);
        return endedChanged_.wait_until(lock, deadline, [this] { return ended_; });
    }
    bool Ended()
    {
        const std::lock_guard lock(mutex_);
        return ended_;
    }
    std::thread& Thread() { return thread_; }

private:
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace

int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err,
             const StopRequest& stop)
{
    const std::optional<ListenAddress> address = ParseListenAddress(options.listen);
    if (!address)
        return 64;
    ServiceSettings settings;
    settings.device = options.device.empty() ? std::string(kDefaultDevice) : options.device;
    settings.allowLogo = options.allowLogo;
    if (!options.tokenFile.empty()) {
        std::string error;
        const std::optional<std::string> token = ReadToken(options.tokenFile, error);
        if (!token) {
            err << Said(texts::kCannotReadToken, {options.tokenFile, error}) << '\n';
            return 1;
        }
        settings.token = *token;
    }

    LinkStepSink steps;
    if (options.verbose)
        steps = [&err](std::string_view line) { err << line << '\n' << std::flush; };

    FrameHub hub;
    CaptureLoop loop(hub, settings.device, ChooseBackend(settings.device), steps);
    HttpService http(hub, loop, settings);
    std::string error;
    const std::optional<int> port = http.Bind(address->host, address->port, error);
    if (!port) {
        err << Said(texts::kCannotListen, {options.listen, error}) << '\n';
        return 1;
    }
    const std::string url = "http://" + UrlHost(address->host) + ":" + std::to_string(*port) + "/";
    loop.Start();
    ServerThread server(http);
    out << url << std::endl;
    err << Said(texts::kServing, {settings.device, url}) << std::endl;

    while (SleepUnlessStopped(stop.Token(), Clock::now() + kServerLook))
        if (server.Ended())
            break;
    const bool signalled = stop.Requested();
    loop.Stop();  // the transfer in progress stopped, the link closed from here on
    http.Stop();
    if (!server.WaitForEnd(Clock::now() + kShutdownGrace)) {
        // A client that stopped reading keeps its thread in a write until its time-out; the
        // link is closed and nothing is left to write, so the service ends without it.
        err << Said(texts::kStopped) << std::endl;
        std::_Exit(0);
    }
    server.Thread().join();
    if (!signalled) {
        err << Said(texts::kListenFailed) << std::endl;
        return 1;
    }
    err << Said(texts::kStopped) << std::endl;
    return 0;
}

}  // namespace ravik::service
