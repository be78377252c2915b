// SPDX-License-Identifier: Apache-2.0
// What the start-up benchmark preloads (LD_PRELOAD) in place of the probe itself: it links no Qt,
// so the launcher that `ravik-display` is pays nothing for it, and it loads the probe
// (StartupProbe.cpp, RAVIK_PROBE_PATH) only into a process that has Qt Widgets, the window's.
// A preloaded library stays across exec, and the probe's Qt libraries would otherwise be loaded
// into every process on the way to the window.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LoadProbeIntoTheWindow()
{
    const char* probe = std::getenv("RAVIK_PROBE_PATH");
    if (probe == nullptr || dlsym(RTLD_DEFAULT, "_ZN12QApplication15topLevelWidgetsEv") == nullptr)
        return;
    if (dlopen(probe, RTLD_NOW | RTLD_GLOBAL) == nullptr)
        std::fprintf(stderr, "startup probe: %s\n", dlerror());
}

}  // namespace
