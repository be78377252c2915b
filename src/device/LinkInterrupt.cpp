/*
 * Collects SIGINT and SIGTERM synchronously while they are blocked, instead of letting them end
 * the program. A hold blocks them and resets a state shared by the whole process; TakeSignal then
 * fetches a pending one with sigtimedwait and latches its number there. The hold's own methods and
 * TransferInterrupted go through that same latch, so they report the same signal.
 */
#include "LinkInterrupt.h"

#include "ClockTime.h"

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

// Takes a pending held signal, waiting until `deadline` at most; true when one was taken now
// or earlier.
bool TakeSignal(Clock::time_point deadline)
{
    HoldState& state = State();
    const sigset_t held = HeldSignals();
    // Once a signal is latched the loop is skipped, so later calls return true without waiting.
    while (state.signal == 0) {
        // Worked out anew each round, so a wait cut short by EINTR resumes with only the time that
        // is left.
        const timespec timeout = ToTimespec(deadline - Clock::now());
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
    // Returns before TakeSignal, so under Finish the signal is left for the hold's own Signal() or
    // WaitUntil().
    if (!state.holding || !state.stopsTransfers)
        return 0;
    TakeSignal(Clock::now());
    return state.signal;
}

}  // namespace ravik
