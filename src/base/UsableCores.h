// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace ravik {

// The cores this process may run on: those its CPU affinity allows (taskset, a container's
// cpuset), else every core the machine has online; at least one.
int UsableCores();

}  // namespace ravik
