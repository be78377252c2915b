// SPDX-License-Identifier: Apache-2.0
#pragma once
// Waiting for a state instead of for a time: the condition is looked at again and again until
// it holds or the time-out (generous, for a busy machine) has passed.

#include <chrono>
#include <thread>

namespace ravik::test {

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds poll = std::chrono::milliseconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace ravik::test
