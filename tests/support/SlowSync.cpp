// SPDX-License-Identifier: Apache-2.0
// A disk that takes its time: preloaded (LD_PRELOAD) into a program under test, this library
// makes every fsync and fdatasync wait RAVIK_SLOW_SYNC_MS milliseconds before it does its work,
// as one synced write can on a machine whose disk is busy with others' writes.

#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace {

void TakeItsTime()
{
    const char* text = std::getenv("RAVIK_SLOW_SYNC_MS");
    const long ms = text ? std::strtol(text, nullptr, 10) : 0;
    timespec left{ms / 1000, (ms % 1000) * 1'000'000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

using SyncCall = int (*)(int);

SyncCall Next(const char* name)
{
    return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd)
{
    static const SyncCall next = Next("fsync");
    TakeItsTime();
    return next(fd);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int fd)
{
    static const SyncCall next = Next("fdatasync");
    TakeItsTime();
    return next(fd);
}
