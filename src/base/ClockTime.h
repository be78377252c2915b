// SPDX-License-Identifier: Apache-2.0
#pragma once
// A time left as the timespec that ppoll() and sigtimedwait() take; a time already past is 0.

#include <chrono>
#include <ctime>

namespace ravik {

inline timespec ToTimespec(std::chrono::nanoseconds left)
{
    if (left < std::chrono::nanoseconds::zero())
        left = std::chrono::nanoseconds::zero();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return timespec{static_cast<std::time_t>(seconds.count()),
                    static_cast<long>((left - seconds).count())};
}

}  // namespace ravik
