// SPDX-License-Identifier: Apache-2.0
#include "SignalStop.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ravik {
namespace {

// Turns the blocked signals into stop requests. The constructor blocks them and starts a thread
// that polls a signalfd beside an eventfd, and what it reads goes to request_. The destructor
// wakes that thread through the eventfd, joins it, takes what is still pending and only then
// restores the old mask.
sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&set, signal);
    return set;
}

}  // namespace

SignalStop::SignalStop()
{
    const sigset_t stops = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, &previous_);
    signals_ = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // With either descriptor lacking there is no watcher: the signals stay blocked and pending
    // until the destructor takes them.
    if (signals_ >= 0 && wake_ >= 0)
        watcher_ = std::thread([this] { Watch(); });
}

SignalStop::~SignalStop()
{
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        watcher_.join();
    }
    // Must come before the mask is restored, or a signal still pending would be delivered at that
    // moment.
    TakePending();
    if (signals_ >= 0)
        ::close(signals_);
    if (wake_ >= 0)
        ::close(wake_);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalStop::Watch()
{
    for (;;) {
        pollfd watched[] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[0].revents & POLLIN)
            TakePending();
        // Looked at second, so a signal reported by the same poll is still taken before the watch
        // ends.
        if (watched[1].revents)
            return;
    }
}

void SignalStop::TakePending()
{
    if (signals_ < 0) {
        // Without a signalfd the signals still wait, blocked, and are taken here.
        const sigset_t stops = StopSignals();
        const timespec noWait{};
        for (int signal; (signal = sigtimedwait(&stops, nullptr, &noWait)) > 0;)
            request_.Request(signal);
        return;
    }
    signalfd_siginfo info{};
    while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        request_.Request(static_cast<int>(info.ssi_signo));
}

}  // namespace ravik
