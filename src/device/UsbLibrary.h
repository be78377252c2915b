// SPDX-License-Identifier: Apache-2.0
#pragma once
// libftdi and the libusb under it, loaded the first time the usb backend or the usb device list
// needs them instead of by the dynamic loader at start-up: a command that never touches a usb
// device does not pay for mapping and binding them (nor libudev, which libusb brings along). The
// calls are typed from the libraries' own headers, so the compiler still checks every call made
// through them. Only the usb backend's .cpp files include this.

#include <ftdi.h>
#include <libusb.h>

#include <string>

namespace ravik {

// The libraries as their Debian packages install them. libusb is the one libftdi brings in: the
// reader thread drives libftdi's own libusb handle, so no other copy may be loaded.
inline constexpr char kLibftdiSoname[] = "libftdi1.so.2";
inline constexpr char kLibusbSoname[] = "libusb-1.0.so.0";

// Every call the usb backend makes, by library. libusb_fill_bulk_transfer is inline in libusb.h.
#define RAVIK_LIBFTDI_CALLS(CALL)                                                                  \
    CALL(ftdi_new)                                                                                 \
    CALL(ftdi_free)                                                                                \
    CALL(ftdi_get_error_string)                                                                    \
    CALL(ftdi_list_free2)                                                                          \
    CALL(ftdi_set_baudrate)                                                                        \
    CALL(ftdi_set_latency_timer)                                                                   \
    CALL(ftdi_set_line_property)                                                                   \
    CALL(ftdi_usb_close)                                                                           \
    CALL(ftdi_usb_find_all)                                                                        \
    CALL(ftdi_usb_get_strings)                                                                     \
    CALL(ftdi_usb_open_dev)                                                                        \
    CALL(ftdi_usb_reset)                                                                           \
    CALL(ftdi_write_data)
#define RAVIK_LIBUSB_CALLS(CALL)                                                                   \
    CALL(libusb_alloc_transfer)                                                                    \
    CALL(libusb_cancel_transfer)                                                                   \
    CALL(libusb_close)                                                                             \
    CALL(libusb_error_name)                                                                        \
    CALL(libusb_free_config_descriptor)                                                            \
    CALL(libusb_free_transfer)                                                                     \
    CALL(libusb_get_bus_number)                                                                    \
    CALL(libusb_get_config_descriptor)                                                             \
    CALL(libusb_get_device_address)                                                                \
    CALL(libusb_get_device_descriptor)                                                             \
    CALL(libusb_get_port_numbers)                                                                  \
    CALL(libusb_handle_events_timeout_completed)                                                   \
    CALL(libusb_open)                                                                              \
    CALL(libusb_submit_transfer)

// The calls, each under the name the library gives it: usb.ftdi_new().
struct UsbCalls {
#define RAVIK_USB_CALL_POINTER(name) decltype(&::name) name = nullptr;
    RAVIK_LIBFTDI_CALLS(RAVIK_USB_CALL_POINTER)
    RAVIK_LIBUSB_CALLS(RAVIK_USB_CALL_POINTER)
#undef RAVIK_USB_CALL_POINTER
};

// The two libraries loaded, and their calls. Loading is done once, in the constructor; a library
// that is missing or lacks a call leaves Calls() null and says which in Missing().
class UsbLibrary {
public:
    UsbLibrary(const char* libftdiSoname, const char* libusbSoname);
    UsbLibrary(const UsbLibrary&) = delete;
    UsbLibrary& operator=(const UsbLibrary&) = delete;

    const UsbCalls* Calls() const { return loaded_ ? &calls_ : nullptr; }
    // The soname that could not be loaded, or "soname: call" for a call it lacks; empty when
    // loaded.
    const std::string& Missing() const { return missing_; }
    // The dynamic loader's own words about it, for --verbose.
    const std::string& LoaderError() const { return loaderError_; }

private:
    class Handle {
    public:
        Handle() = default;
        explicit Handle(void* handle) : handle_(handle) {}
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        Handle& operator=(Handle&& other) noexcept;
        ~Handle();
        void* Get() const { return handle_; }

    private:
        void* handle_ = nullptr;
    };

    bool Open(Handle& handle, const char* soname, int flags);
    bool ResolveAll(const char* libftdiSoname, const char* libusbSoname);
    template <typename Call>
    bool Resolve(const Handle& from, const char* soname, const char* name, Call& call);

    Handle libftdi_;
    Handle libusb_;
    UsbCalls calls_;
    bool loaded_ = false;
    std::string missing_;
    std::string loaderError_;
};

// What kept the process's libraries from loading: as UsbLibrary's Missing() and LoaderError().
struct UsbLibraryFailure {
    std::string missing;
    std::string loaderError;
};

// The process's libraries, loaded by the first caller that can (from any thread) and kept until
// the process exits. Until then every call tries again, so a package installed while the window
// or the service runs is found by the next command. Null when they cannot be loaded, and then
// `failure`, if given, says why.
const UsbCalls* ProcessUsbCalls(UsbLibraryFailure* failure = nullptr);

}  // namespace ravik
