// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <pthread.h>

#include <thread>
#include <utility>

namespace ravik {

// The cores this process may run on: those its CPU affinity allows (taskset, a container's
// cpuset), else every core the machine has online; at least one.
int UsableCores();

// The core the calling thread runs on now; -1 when that is not known.
int CurrentCore();

// Asks that `thread` run on any usable core but `core`: a thread just started is queued beside
// the one that started it, and one of the two may wait there until the other sleeps while
// other cores are idle. Called by the starter on the new thread and by the new thread on itself
// (whichever runs first), it lets work meant to run beside the starter's do so. Nothing when
// this process has only one core or `core` is not known.
void KeepOffCore(std::thread::native_handle_type thread, int core);

// Tells the processor that this thread is waiting for another one, in a loop that looks at
// what that thread writes: the core then spends less on the loop and leaves more to its twin.
inline void PauseForAnotherCore()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// A thread that runs `work` beside the calling one, kept off the caller's core from either
// side (KeepOffCore). Throws std::system_error as std::jthread does when no thread is to be had.
template <typename Work>
std::jthread ThreadBesideThisOne(Work work)
{
    const int here = CurrentCore();
    std::jthread thread([work = std::move(work), here]() mutable {
        KeepOffCore(pthread_self(), here);
        work();
    });
    KeepOffCore(thread.native_handle(), here);
    return thread;
}

}  // namespace ravik
