// SPDX-License-Identifier: Apache-2.0
#include "UsbLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace ravik {
namespace {

// Not unmapped when the last handle goes: a libftdi context or libusb transfer released late in
// the process's exit must still find its code, as with a library the loader mapped at start.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

std::string LastLoaderError()
{
    const char* error = dlerror();
    return error ? error : "";
}

}  // namespace

UsbLibrary::Handle& UsbLibrary::Handle::operator=(Handle&& other) noexcept
{
    std::swap(handle_, other.handle_);
    return *this;
}

UsbLibrary::Handle::~Handle()
{
    if (handle_)
        dlclose(handle_);
}

UsbLibrary::UsbLibrary(const char* libftdiSoname, const char* libusbSoname)
{
    // libusb is taken from what libftdi brought in (RTLD_NOLOAD), never loaded beside it.
    if (!Open(libftdi_, libftdiSoname, kOpenFlags) ||
        !Open(libusb_, libusbSoname, kOpenFlags | RTLD_NOLOAD))
        return;
    loaded_ = ResolveAll(libftdiSoname, libusbSoname);
}

bool UsbLibrary::ResolveAll(const char* libftdiSoname, const char* libusbSoname)
{
#define RAVIK_RESOLVE(handle, soname, name)                                                        \
    if (!Resolve(handle, soname, #name, calls_.name))                                              \
        return false;
#define RAVIK_RESOLVE_LIBFTDI(name) RAVIK_RESOLVE(libftdi_, libftdiSoname, name)
#define RAVIK_RESOLVE_LIBUSB(name) RAVIK_RESOLVE(libusb_, libusbSoname, name)
    RAVIK_LIBFTDI_CALLS(RAVIK_RESOLVE_LIBFTDI)
    RAVIK_LIBUSB_CALLS(RAVIK_RESOLVE_LIBUSB)
#undef RAVIK_RESOLVE_LIBUSB
#undef RAVIK_RESOLVE_LIBFTDI
#undef RAVIK_RESOLVE
    return true;
}

bool UsbLibrary::Open(Handle& handle, const char* soname, int flags)
{
    handle = Handle(dlopen(soname, flags));
    if (handle.Get())
        return true;
    missing_ = soname;
    loaderError_ = LastLoaderError();
    return false;
}

template <typename Call>
bool UsbLibrary::Resolve(const Handle& from, const char* soname, const char* name, Call& call)
{
    dlerror();
    call = reinterpret_cast<Call>(dlsym(from.Get(), name));
    if (call)
        return true;
    missing_ = std::string(soname) + ": " + name;
    loaderError_ = LastLoaderError();
    return false;
}

const UsbCalls* ProcessUsbCalls(UsbLibraryFailure* failure)
{
    // Once loaded, the calls are read without a lock; the table is never destroyed, and with the
    // libraries never unmapped its calls stay good until the process's very end.
    static std::atomic<const UsbCalls*> loaded{nullptr};
    if (const UsbCalls* calls = loaded.load(std::memory_order_acquire))
        return calls;
    static std::mutex loading;
    static UsbCalls table;
    const std::lock_guard lock(loading);
    if (const UsbCalls* calls = loaded.load(std::memory_order_relaxed))
        return calls;
    const UsbLibrary library(kLibftdiSoname, kLibusbSoname);
    if (!library.Calls()) {
        if (failure)
            *failure = {library.Missing(), library.LoaderError()};
        return nullptr;
    }
    table = *library.Calls();
    loaded.store(&table, std::memory_order_release);
    return &table;
}

}  // namespace ravik
