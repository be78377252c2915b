// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <thread>

namespace ravik {

// The cores this process may run on: those its CPU affinity allows (taskset, a container's
// cpuset), else every core the machine has online; at least one.
int UsableCores();

// Asks that `thread`, just started, run on another usable core than the calling thread's. A new
// thread is queued beside the one that started it and may wait there until that one sleeps,
// other cores idle; work handed to it to run beside the caller's then runs after it. Nothing
// when this process has only one core.
void RunBesideThisThread(std::thread::native_handle_type thread);

}  // namespace ravik
