// SPDX-License-Identifier: Apache-2.0
#include "HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

namespace ravik {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The longest one wait runs before it looks whether the port was asked to stop.
constexpr Clock::duration kStopLook = 20ms;

// The text is returned unchanged once inet_pton accepts it, IPv4 tried first. A form it refuses,
// such as an IPv6 address with a %scope suffix, counts as a name and goes to the lookup.
std::optional<HostAddress> Numeric(const std::string& host)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return HostAddress{false, host};
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return HostAddress{true, host};
    return std::nullopt;
}

// glibc's own lookup, run on its thread. The request must outlive it: one that cannot be
// cancelled any more is left to a thread of its own that waits for it to end and frees it.
class SystemLookup final : public PendingLookup {
public:
    explicit SystemLookup(const std::string& host) : request_(new Request(host)) {}

    // Three cases: a lookup that has ended or was cancelled leaves the request to be freed by
    // request_ as usual; one still running goes to the detached thread. The state is asked again
    // after gai_cancel because the lookup may have ended between the first question and the
    // cancel.
    ~SystemLookup() override
    {
        gaicb* request = &request_->cb;
        if (::gai_error(request) == EAI_INPROGRESS && ::gai_cancel(request) != EAI_CANCELED &&
            ::gai_error(request) == EAI_INPROGRESS) {
            // release() empties request_, so from here only the thread owns the request and the
            // member's destructor frees nothing.
            std::thread([r = request_.release()] {
                const gaicb* list[] = {&r->cb};
                // gai_suspend may return early, on a signal for instance, so only the request's
                // own state ends the loop.
                while (::gai_error(&r->cb) == EAI_INPROGRESS)
                    ::gai_suspend(list, 1, nullptr);
                delete r;
            }).detach();
        }
    }

    int Begin()
    {
        gaicb* list[] = {&request_->cb};
        return ::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
    }

    bool WaitDone(Clock::duration slice) override
    {
        if (::gai_error(&request_->cb) != EAI_INPROGRESS)
            return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::max(slice, Clock::duration::zero()))
                            .count();
        // A timespec holds whole seconds and the nanoseconds left over: 1.5 s becomes 1 and
        // 500,000,000, a 20 ms slice 0 and 20,000,000. The clamp above keeps both from going
        // negative.
        const timespec wait{static_cast<std::time_t>(ns / 1'000'000'000), ns % 1'000'000'000};
        const gaicb* list[] = {&request_->cb};
        ::gai_suspend(list, 1, &wait);
        // The result of gai_suspend is not used: after a time-out, a signal or the end of the
        // lookup, the request's state gives the answer.
        return ::gai_error(&request_->cb) != EAI_INPROGRESS;
    }

    int Error() const override { return ::gai_error(&request_->cb); }

    std::vector<HostAddress> Addresses() const override
    {
        std::vector<HostAddress> found;
        for (const addrinfo* a = request_->cb.ar_result; a != nullptr; a = a->ai_next) {
            char text[NI_MAXHOST] = {};
            if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0,
                              NI_NUMERICHOST) != 0)
                continue;
            HostAddress address{a->ai_family == AF_INET6, text};
            // A repeated address is dropped and the first one kept, so the resolver's order of
            // preference survives.
            const bool seen = std::any_of(found.begin(), found.end(), [&](const HostAddress& h) {
                return h.numeric == address.numeric;
            });
            if (!seen)
                found.push_back(std::move(address));
        }
        return found;
    }

private:
    struct Request {
        explicit Request(std::string name) : host(std::move(name))
        {
            hints.ai_family = AF_UNSPEC;
            // Naming one socket type keeps getaddrinfo from listing each address once per type.
            hints.ai_socktype = SOCK_STREAM;
            // Leaves out a family for which this machine has no address configured.
            hints.ai_flags = AI_ADDRCONFIG;
            // glibc keeps these pointers into the object while the lookup runs, so a Request must
            // stay where it was built; hence no copying.
            cb.ar_name = host.c_str();
            cb.ar_request = &hints;
        }
        ~Request()
        {
            if (cb.ar_result != nullptr)
                ::freeaddrinfo(cb.ar_result);
        }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        std::string host;
        addrinfo hints{};
        gaicb cb{};
    };

    std::unique_ptr<Request> request_;
};

std::string TimedOutText()
{
    return std::strerror(ETIMEDOUT);
}

}  // namespace

std::unique_ptr<PendingLookup> StartSystemLookup(const std::string& host, int& error)
{
    auto lookup = std::make_unique<SystemLookup>(host);
    error = lookup->Begin();
    if (error != 0)
        return nullptr;
    return lookup;
}

// Each early return from the wait loop destroys `lookup`, whose destructor gives up the work still
// under way, so the caller is not held until the resolver answers.
std::vector<HostAddress> LookUpHost(const std::string& host, Clock::time_point deadline,
                                    LinkContext& link, LookupStarter start)
{
    if (std::optional<HostAddress> numeric = Numeric(host))
        return {std::move(*numeric)};
    int error = 0;
    std::unique_ptr<PendingLookup> lookup = start(host, error);
    if (!lookup) {
        link.NoteFailure(LinkFailureKind::NameUnknown, ::gai_strerror(error));
        return {};
    }
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Asked before the deadline, so when both apply the reason noted is the stop and not a
        // time-out.
        if (link.StopRequested()) {
            link.NoteFailure(LinkFailureKind::Stopped, Tr(kStoppedDetail));
            return {};
        }
        if (now >= deadline) {
            link.NoteFailure(LinkFailureKind::TimedOut, TimedOutText());
            return {};
        }
        // With 7 ms left the wait is 7 ms, with 3 s left it is 20 ms: neither the deadline nor a
        // stop is overrun by more than about one slice.
        if (lookup->WaitDone(std::min<Clock::duration>(deadline - now, kStopLook)))
            break;
    }
    if (const int err = lookup->Error(); err != 0) {
        // These two errors tell of trouble on this machine and say nothing about whether the name
        // exists.
        link.NoteFailure(err == EAI_SYSTEM || err == EAI_MEMORY ? LinkFailureKind::Other
                                                                : LinkFailureKind::NameUnknown,
                         ::gai_strerror(err));
        return {};
    }
    std::vector<HostAddress> found = lookup->Addresses();
    // A lookup can succeed and still leave nothing, when no entry could be turned into numeric
    // text; an empty result must carry a reason too.
    if (found.empty())
        link.NoteFailure(LinkFailureKind::NameUnknown, ::gai_strerror(EAI_NONAME));
    return found;
}

}  // namespace ravik
