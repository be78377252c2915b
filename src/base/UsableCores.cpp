// SPDX-License-Identifier: Apache-2.0
#include "UsableCores.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace ravik {

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int CurrentCore()
{
    return sched_getcpu();
}

void KeepOffCore(std::thread::native_handle_type thread, int core)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (core < 0 || sched_getaffinity(0, sizeof set, &set) != 0 || !CPU_ISSET(core, &set) ||
        CPU_COUNT(&set) < 2)
        return;
    CPU_CLR(core, &set);
    // Only a hint: should it not be taken, the thread runs where the kernel puts it.
    (void)pthread_setaffinity_np(thread, sizeof set, &set);
}

}  // namespace ravik
