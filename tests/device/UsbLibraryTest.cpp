// SPDX-License-Identifier: Apache-2.0
// The usb libraries loaded by hand: every call found in the libraries as installed, and a
// library that is missing, or is not the one asked for, named as what is missing.

#include "UsbLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace ravik;

namespace {

TEST(UsbLibrary, FindsEveryCallInTheInstalledLibraries)
{
    const UsbLibrary library(kLibftdiSoname, kLibusbSoname);
    ASSERT_NE(library.Calls(), nullptr) << library.Missing() << ": " << library.LoaderError();
    EXPECT_EQ(library.Missing(), "");
    const UsbCalls& calls = *library.Calls();
#define RAVIK_EXPECT_CALL(name) EXPECT_NE(calls.name, nullptr) << #name;
    RAVIK_LIBFTDI_CALLS(RAVIK_EXPECT_CALL)
    RAVIK_LIBUSB_CALLS(RAVIK_EXPECT_CALL)
#undef RAVIK_EXPECT_CALL
    // The calls work: libusb names its own codes, libftdi starts and stops a context.
    EXPECT_STREQ(calls.libusb_error_name(LIBUSB_ERROR_ACCESS), "LIBUSB_ERROR_ACCESS");
    ftdi_context* context = calls.ftdi_new();
    ASSERT_NE(context, nullptr);
    calls.ftdi_free(context);

    // The process's own are the same libraries, loaded once.
    UsbLibraryFailure failure{"stale", "stale"};
    const UsbCalls* process = ProcessUsbCalls(&failure);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->ftdi_new, calls.ftdi_new);
    EXPECT_EQ(process->libusb_open, calls.libusb_open);
    EXPECT_EQ(ProcessUsbCalls(), process);
}

// However many threads ask first, they all get the one table, whole.
TEST(UsbLibrary, ThreadsThatAskAtOnceGetTheOneTable)
{
    constexpr int kThreads = 8;
    std::vector<const UsbCalls*> seen(kThreads);
    std::vector<decltype(&::ftdi_new)> ftdiNew(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                seen[i] = ProcessUsbCalls();
                ftdiNew[i] = seen[i] ? seen[i]->ftdi_new : nullptr;
            });
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], seen[0]) << i;
        EXPECT_NE(ftdiNew[i], nullptr) << i;
    }
}

TEST(UsbLibrary, NamesWhatIsMissing)
{
    struct {
        const char* name;
        const char* libftdi;
        const char* libusb;
        std::string missing;
    } cases[] = {
        {"no such libftdi", "libftdi1-absent.so.2", kLibusbSoname, "libftdi1-absent.so.2"},
        // Installed or not, a libusb that libftdi did not bring in is never loaded beside it.
        {"not libftdi's libusb", kLibftdiSoname, "libusb-0.1.so.4", "libusb-0.1.so.4"},
        {"a library without libftdi's calls", "libc.so.6", kLibusbSoname, "libc.so.6: ftdi_new"},
    };
    for (const auto& c : cases) {
        const UsbLibrary library(c.libftdi, c.libusb);
        EXPECT_EQ(library.Calls(), nullptr) << c.name;
        EXPECT_EQ(library.Missing(), c.missing) << c.name;
        EXPECT_NE(library.LoaderError(), "") << c.name;
    }
}

}  // namespace
