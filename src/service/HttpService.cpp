// SPDX-License-Identifier: Apache-2.0
#include "HttpService.h"

#include "LogoRequest.h"
#include "ServiceJson.h"
#include "ServicePage.h"
#include "ServiceTexts.h"
#include "Translate.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ravik::service {
namespace {

using Clock = std::chrono::steady_clock;

// A thread for each client up to the limit, and a few more, so that the ones over it still
// get their 503 at once instead of waiting for a thread.
constexpr int kSpareThreads = 8;
// Used both in the stream's Content-Type header and before each part; the two must match or a
// reader cannot find the parts.
constexpr char kBoundary[] = "ravikframe";
constexpr char kTextType[] = "text/plain; charset=utf-8";
constexpr char kJsonType[] = "application/json";

// The pool of connection threads, counting the connections they serve.
class CountingPool final : public httplib::TaskQueue {
public:
    CountingPool(int threads, std::shared_ptr<std::atomic<int>> active)
        : pool_(static_cast<std::size_t>(threads)), active_(std::move(active))
    {
    }

    // A connection counts from the moment a thread takes it up, not while it waits in the queue.
    // The task holds its own reference to the counter, so the counter lives as long as any task
    // does.
    void enqueue(std::function<void()> fn) override
    {
        pool_.enqueue([fn = std::move(fn), active = active_] {
            ++*active;
            fn();
            --*active;
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::shared_ptr<std::atomic<int>> active_;
};

void Text(httplib::Response& res, int status, std::string_view body)
{
    res.status = status;
    res.set_content(std::string(body), kTextType);
}

// One of the service's own texts as an answer's body, on a line of its own.
void Said(httplib::Response& res, int status, const TrText& text)
{
    Text(res, status, Tr(text) + "\n");
}

// The header wins over the `token` parameter, which serves clients that cannot set headers, such
// as a browser's EventSource or an image tag. The scheme's case does not matter: "bearer abc"
// gives "abc". Empty when neither is there.
std::string BearerOf(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    // Strictly longer than the scheme, so the comparison stays inside the header and at least one
    // character of token is left.
    if (header.size() > kScheme.size() &&
        std::equal(kScheme.begin(), kScheme.end(), header.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return header.substr(kScheme.size());
    return req.get_param_value("token");
}

bool Russian(const httplib::Request& req)
{
    return PrefersRussian(req.get_header_value("Accept-Language"));
}

std::string_view ContentTypeOf(FrameEncoding encoding)
{
    switch (encoding) {
    case FrameEncoding::Png: return "image/png";
    case FrameEncoding::Bmp: return "image/bmp";
    case FrameEncoding::Rgb555: return "application/octet-stream";
    case FrameEncoding::Jpeg: return "image/jpeg";
    }
    return "application/octet-stream";
}

std::string Quoted(const std::string& tag)
{
    return '"' + tag + '"';
}

// The frame a snapshot answers with: the newest at once (`latest`, once there is one), else
// the first whose transfer began after the request came. Null when the service stops, the
// device fails meanwhile or none comes in time; `view` then says why.
std::shared_ptr<const CapturedFrame> AwaitFrame(FrameHub& hub, bool latest, HubView& view)
{
    // Held for the whole wait: it is what makes WaitForDemand report a client to the capture loop,
    // and it goes away on every return.
    const FrameHub::Demand demand(hub);
    const Clock::time_point asked = Clock::now();
    view = hub.View();
    if (latest && view.frame)
        return view.frame;
    // Only a failure after this point ends the wait. A link that is already Reconnecting still
    // gets its chance to deliver a frame before the deadline.
    const std::uint64_t failures = view.failures;
    const Clock::time_point deadline = asked + kFrameWait;
    while (!view.closed && Clock::now() < deadline) {
        view = hub.WaitForChange(view.version, deadline);
        // Looked at before the failure count, so a usable frame is returned even if an attempt
        // failed in the same interval. Without `latest`, a frame whose transfer began before
        // `asked` is passed over and the wait goes on.
        if (view.frame && (latest || view.frame->Started() >= asked))
            return view.frame;
        if (view.failures > failures)
            break;
    }
    return nullptr;
}

void NoFrame(const HubView& view, bool russian, httplib::Response& res)
{
    // Closing comes first and carries no Retry-After, since the service will not be there to
    // answer a retry.
    if (view.closed)
        return Said(res, 503, texts::kStopping);
    res.set_header("Retry-After", "2");
    if (view.state == LinkState::Reconnecting)
        return Text(res, 503, FailureReason(view.failure, russian) + "\n");
    Said(res, 503, texts::kNoFrameInTime);
}

// When the frame's last byte came, in microseconds since 1970 (UTC): a reader on the same clock
// sees how long the frame took to reach it.
std::string FrameTimeMicroseconds(const CapturedFrame& frame)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                              frame.Record().time.time_since_epoch())
                              .count());
}

// Content-Length covers the JPEG alone; the line break after it belongs to the next delimiter. The
// JPEG comes from the frame's cache, so many viewers of one frame cost one encoding.
std::string MultipartPart(const CapturedFrame& frame)
{
    const std::vector<std::uint8_t>& jpeg = frame.Encoded(FrameEncoding::Jpeg);
    std::string part =
        std::string("--") + kBoundary +
        "\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(jpeg.size()) +
        "\r\nX-Frame-Number: " + std::to_string(frame.Number()) +
        "\r\nX-Frame-Time: " + FrameTimeMicroseconds(frame) + "\r\n\r\n";
    part.append(jpeg.begin(), jpeg.end());
    part += "\r\n";
    return part;
}

// Server-sent events: the state and the newest frame at once, then each change as it comes.
class EventStream {
public:
    EventStream(FrameHub& hub, std::string device, bool russian)
        : hub_(hub), demand_(hub), device_(std::move(device)), russian_(russian)
    {
    }

    // The library calls this again and again for one connection: true keeps the stream open, false
    // ends it. Each call waits at most kKeepAlive, then writes whatever differs from what this
    // client was sent before.
    bool Next(httplib::DataSink& sink)
    {
        std::string out;
        HubView view;
        if (!started_) {
            started_ = true;
            // Tells the browser to reconnect after 1000 ms when the stream breaks.
            out = "retry: 1000\n\n";
            view = hub_.View();
        } else {
            view = hub_.WaitForChange(version_, Clock::now() + kKeepAlive);
            // The same version means that the wait timed out. A line starting with a colon is a
            // comment in server-sent events: it keeps the connection busy without raising an
            // event.
            if (!view.closed && view.version == version_)
                out = ": alive\n\n";
        }
        if (view.closed)
            return false;
        // Remembered before the write: a change that comes while a slow client is being written to
        // makes the next wait return at once.
        version_ = view.version;
        const std::string state = StateEventJson(view, device_, russian_);
        // The version also grows with every frame, so the text itself is compared; a new frame
        // under an unchanged state sends only the frame event.
        if (state != lastState_) {
            lastState_ = state;
            out += "event: state\ndata: " + state + "\n\n";
        }
        // Only the newest frame is known here: a client that was busy from frame 5 to frame 9 gets
        // 9 and never hears of those between.
        if (view.frame && view.frame->Number() != lastFrame_) {
            lastFrame_ = view.frame->Number();
            out += "event: frame\ndata: " + FrameEventJson(*view.frame) + "\n\n";
        }
        // Nothing new to say (another failed attempt for the same reason): an empty write
        // would be the chunk that ends the stream.
        return out.empty() || sink.write(out.data(), out.size());
    }

private:
    FrameHub& hub_;
    FrameHub::Demand demand_;
    std::string device_;
    bool russian_;
    bool started_ = false;
    std::uint64_t version_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::string lastState_;
};

// Motion JPEG: each new frame as it comes; the same one again when none came for a while, so
// a reader that waits for data does not take the stream for dead.
class VideoStream {
public:
    explicit VideoStream(FrameHub& hub) : hub_(hub), demand_(hub) {}

    // Starting from version 0, the first call returns at once if the hub has changed at all, so a
    // new viewer gets the current frame without waiting for the next one. Returning true without
    // writing just leads to another call.
    bool Next(httplib::DataSink& sink)
    {
        const HubView view = hub_.WaitForChange(version_, Clock::now() + kKeepAlive);
        if (view.closed)
            return false;
        version_ = view.version;
        if (!view.frame)
            return true;
        // A change of state wakes this too and must not resend the picture. If frame 12 went out
        // at 0 s and the state changes at 3 s, nothing is sent; the next wait runs out at 13 s,
        // and 12 goes out again.
        if (view.frame->Number() == lastFrame_ && Clock::now() - lastSent_ < kKeepAlive)
            return true;
        lastFrame_ = view.frame->Number();
        lastSent_ = Clock::now();
        const std::string part = MultipartPart(*view.frame);
        return sink.write(part.data(), part.size());
    }

private:
    FrameHub& hub_;
    // Counts this viewer for as long as the stream object lives, so the loop sees demand until the
    // connection lets go of it.
    FrameHub::Demand demand_;
    std::uint64_t version_ = 0;
    std::uint64_t lastFrame_ = 0;
    Clock::time_point lastSent_{};
};

}  // namespace

bool SameToken(std::string_view given, std::string_view expected)
{
    // Every byte of the longer one is looked at, whatever the other holds.
    const std::size_t length = std::max(given.size(), expected.size());
    // Starts at 1 for unequal lengths, because the shorter one is padded with zeros below and
    // would otherwise equal a longer one ending in zero bytes.
    unsigned char differ = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        const unsigned char b = i < expected.size() ? static_cast<unsigned char>(expected[i]) : 0;
        differ |= static_cast<unsigned char>(a ^ b);
    }
    // An empty expected token matches nothing, not even an empty one; running without a token is
    // decided by the caller.
    return differ == 0 && !expected.empty();
}

bool PrefersRussian(std::string_view acceptLanguage)
{
    // The language with the highest weight; the first of equal ones.
    double best = -1;
    // For "en;q=0.8, ru;q=0.9" the first item sets 0.8 and false, the second beats it with 0.9 and
    // sets true. For "en, ru" both weigh 1, the second does not beat the first, and the answer
    // stays false.
    bool russian = false;
    std::size_t start = 0;
    // Runs once even for an empty value, whose single empty item is skipped, leaving false.
    while (start <= acceptLanguage.size()) {
        std::size_t end = acceptLanguage.find(',', start);
        if (end == std::string_view::npos)
            end = acceptLanguage.size();
        std::string_view item = acceptLanguage.substr(start, end - start);
        // Moved on before the `continue` below, which would otherwise look at the same item
        // forever.
        start = end + 1;
        double weight = 1;
        if (const std::size_t semicolon = item.find(';'); semicolon != std::string_view::npos) {
            const std::string_view parameter = item.substr(semicolon + 1);
            const std::size_t q = parameter.find("q=");
            // A weight that is not a number reads as 0, so such a language wins only when nothing
            // before it was taken.
            weight = q == std::string_view::npos
                         ? 1
                         : std::atof(std::string(parameter.substr(q + 2)).c_str());
            item = item.substr(0, semicolon);
        }
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item.empty() || weight <= best)
            continue;
        best = weight;
        // Accepts "ru", "ru-RU" and "ru_RU" in any case, but not a longer code that merely starts
        // with the same letters.
        russian = item.size() >= 2 && std::tolower(item[0]) == 'r' &&
                  std::tolower(item[1]) == 'u' &&
                  (item.size() == 2 || item[2] == '-' || item[2] == '_');
    }
    return russian;
}

HttpService::HttpService(FrameHub& hub, CaptureLoop& loop, ServiceSettings settings)
    : hub_(hub), loop_(loop), settings_(std::move(settings)),
      active_(std::make_shared<std::atomic<int>>(0)), server_(std::make_unique<httplib::Server>())
{
    // The server takes ownership of the pool it gets here. With 32 clients and 8 spare threads the
    // pool has 40.
    server_->new_task_queue = [active = active_] {
        return new CountingPool(kMaxClients + kSpareThreads, active);
    };
    server_->set_keep_alive_timeout(kIdleTimeout.count());
    server_->set_read_timeout(kIdleTimeout.count());
    server_->set_write_timeout(kIdleTimeout.count());
    // 16 MiB. The library applies it while reading, so it also bounds a body that came without a
    // Content-Length for the pre-routing check to judge.
    server_->set_payload_max_length(kMaxBodyBytes);
    // Small events leave at once instead of being held back to be joined with later data.
    server_->set_tcp_nodelay(true);
    // The library's default lets a second process bind the same port (SO_REUSEPORT) and share
    // the clients; a port in use must be an error at start instead.
    server_->set_socket_options([](int socket) {
        const int yes = 1;
        // Lets a restarted service bind its port while old connections still linger in TIME_WAIT.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    Route();
}

HttpService::~HttpService()
{
    Stop();
}

std::optional<int> HttpService::Bind(const std::string& host, int port, std::string& error)
{
    // Cleared so that a failure below does not report an error left by some earlier call. When the
    // library fails without setting errno, EADDRNOTAVAIL stands in for the reason.
    errno = 0;
    const int bound = port == 0 ? server_->bind_to_any_port(host)
                                : (server_->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        error = std::strerror(errno ? errno : EADDRNOTAVAIL);
        return std::nullopt;
    }
    return bound;
}

// Needs a successful Bind first, and blocks the calling thread until the server stops.
bool HttpService::Serve()
{
    return server_->listen_after_bind();
}

// A handler waiting in the hub is not woken by this. FrameHub::Close wakes it at once; otherwise a
// stream may sit for up to kKeepAlive and a snapshot for up to kFrameWait.
void HttpService::Stop()
{
    if (server_)
        server_->stop();
}

void HttpService::Route()
{
    httplib::Server& server = *server_;
    // Runs before every route: first the client limit, then the token, then the declared body
    // size. Handled ends the request with the answer set here, so no route has to check these
    // itself.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The connection being served is counted already.
        if (*active_ > kMaxClients) {
            res.set_header("Retry-After", "1");
            Said(res, 503, texts::kTooManyClients);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!settings_.token.empty() && !SameToken(BearerOf(req), settings_.token)) {
            res.set_header("WWW-Authenticate", "Bearer");
            Said(res, 401, texts::kBadToken);
            return httplib::Server::HandlerResponse::Handled;
        }
        // Refused before a byte of it is read.
        if (req.has_header("Content-Length") &&
            std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) >
                kMaxBodyBytes) {
            Said(res, 413, texts::kBodyTooLarge);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Keeps the text a handler or the pre-routing step already wrote; only bare errors from
        // the library get one here.
        if (!res.body.empty())
            return;
        if (res.status == 404)
            Said(res, 404, texts::kNotFound);
        else if (res.status == 413)
            Said(res, 413, texts::kBodyTooLarge);
        else if (res.status == 400)
            Said(res, 400, texts::kBadRequest);
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                    std::exception_ptr) { Said(res, 500, texts::kCannotAnswer); });

    // Makes one handler per encoding. The encoding is captured by value because the handlers
    // outlive this call.
    const auto snapshot = [this](FrameEncoding encoding) {
        return [this, encoding](const httplib::Request& req, httplib::Response& res) {
            HubView view;
            // Only the presence of `latest` counts, so "?latest=0" turns it on as well.
            const std::shared_ptr<const CapturedFrame> frame =
                AwaitFrame(hub_, req.has_param("latest"), view);
            if (!frame)
                return NoFrame(view, Russian(req), res);
            const std::string tag = Quoted(frame->Sha256());
            res.set_header("ETag", tag);
            res.set_header("Cache-Control", "no-cache");
            res.set_header("X-Frame-Number", std::to_string(frame->Number()));
            // Checked before Encoded, so a client that has this frame already costs no encoding.
            // The header must equal the tag exactly; a list of tags does not match and simply gets
            // the whole picture.
            if (req.get_header_value("If-None-Match") == tag) {
                res.status = 304;
                return;
            }
            // The bytes belong to the frame, which `frame` keeps alive until they are copied into
            // the answer.
            const std::vector<std::uint8_t>& bytes = frame->Encoded(encoding);
            res.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                            std::string(ContentTypeOf(encoding)).c_str());
        };
    };
    server.Get("/snapshot.png", snapshot(FrameEncoding::Png));
    server.Get("/snapshot.bmp", snapshot(FrameEncoding::Bmp));
    server.Get("/snapshot.rgb555", snapshot(FrameEncoding::Rgb555));

    server.Get("/state", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        // The client count includes the connection that asks.
        res.set_content(StateJson(hub_.View(), settings_.device, Clients(), Russian(req)),
                        kJsonType);
    });

    server.Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
        // Shared because the library stores the provider in a copyable std::function, while the
        // stream holds a Demand that cannot be copied. The last copy to go ends the demand.
        auto stream = std::make_shared<EventStream>(hub_, settings_.device, Russian(req));
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider("text/event-stream",
                                         [stream](std::size_t, httplib::DataSink& sink) {
                                             return stream->Next(sink);
                                         });
    });

    server.Get("/stream.mjpg", [this](const httplib::Request&, httplib::Response& res) {
        auto stream = std::make_shared<VideoStream>(hub_);
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            std::string("multipart/x-mixed-replace; boundary=") + kBoundary,
            [stream](std::size_t, httplib::DataSink& sink) { return stream->Next(sink); });
    });

    server.Post("/logo", [this](const httplib::Request& req, httplib::Response& res) {
        if (!settings_.allowLogo)
            return Said(res, 403, texts::kLogoNotAllowed);
        // As with `latest`, presence alone turns `fit` and `dither` on. The connection's thread is
        // held until the command has ended.
        const LogoAnswer answer = ProgramLogoFromRequest(loop_, settings_.device, req.body,
                                                         {.fit = req.has_param("fit"),
                                                          .dither = req.has_param("dither")});
        res.status = answer.httpStatus;
        res.set_content(answer.json, kJsonType);
    });

    server.Get("/", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
        // The page may load only from this service, apart from blob images and its own inline
        // script and style; anything it fetches from another host would be blocked.
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; img-src 'self' blob:; style-src 'self' "
                       "'unsafe-inline'; script-src 'self' 'unsafe-inline'");
        res.set_content(PageHtml(Russian(req)), "text/html; charset=utf-8");
    });
}

}  // namespace ravik::service
