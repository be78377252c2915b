// SPDX-License-Identifier: Apache-2.0
#pragma once
// Waiting that a stop request cuts short: a sleep until a deadline that ends at once when the
// stop token is stopped, from whichever thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace ravik {

// False when the wait ended because a stop was asked for (or had been before).
template <typename Clock, typename Duration>
bool SleepUnlessStopped(const std::stop_token& stop,
                        const std::chrono::time_point<Clock, Duration>& deadline)
{
    if (stop.stop_requested())
        return false;
    if (!stop.stop_possible()) {
        std::this_thread::sleep_until(deadline);
        return true;
    }
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace ravik
