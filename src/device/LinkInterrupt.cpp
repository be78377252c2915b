#include "LinkInterrupt.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>

namespace ravik {
namespace {

using Clock = std::chrono::steady_clock;

struct HoldState {
    std::atomic<bool> holding{false};
    std::atomic<bool> stopsTransfers{false};
    std::atomic<int> signal{0};  // latched once taken
};

HoldState& State()
{
    static HoldState state;
    return state;
}

sigset_t HeldSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

timespec Remaining(Clock::time_point deadline)
{
    const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    return timespec{static_cast<std::time_t>(seconds.count()),
                    static_cast<long>(nanoseconds.count())};
}

// Takes a pending held signal, waiting until `deadline` at most; true when one was taken now
// or earlier.
bool TakeSignal(Clock::time_point deadline)
{
    HoldState& state = State();
    const sigset_t held = HeldSignals();
    while (state.signal == 0) {
        const timespec timeout = Remaining(deadline);
        const int taken = sigtimedwait(&held, nullptr, &timeout);
        if (taken > 0)
            state.signal = taken;
        else if (errno != EINTR)
            return false;  // the time is up
    }
    return true;
}

}  // namespace

InterruptHold::InterruptHold(Transfers transfers)
{
    const sigset_t held = HeldSignals();
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
    HoldState& state = State();
    state.signal = 0;
    state.stopsTransfers = transfers == Transfers::Stop;
    state.holding = true;
}

InterruptHold::~InterruptHold()
{
    Signal();
    HoldState& state = State();
    state.holding = false;
    state.stopsTransfers = false;
    state.signal = 0;
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int InterruptHold::Signal()
{
    TakeSignal(Clock::now());
    return State().signal;
}

bool InterruptHold::WaitUntil(Clock::time_point deadline)
{
    return TakeSignal(deadline);
}

int TransferInterrupted()
{
    HoldState& state = State();
    if (!state.holding || !state.stopsTransfers)
        return 0;
    TakeSignal(Clock::now());
    return state.signal;
}

}  // namespace ravik
