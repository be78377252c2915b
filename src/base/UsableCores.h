// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <thread>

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

}  // namespace ravik
