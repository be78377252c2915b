// SPDX-License-Identifier: Apache-2.0
// A snapshot over the usb backend as shipped (libftdi over libusb) against the USB chip double,
// which paces the line at 8,000,000 baud and packs the bytes as an FT232H does: the time as a
// ratio to the wire time, at the chip latency timers worth choosing between, and the program's
// own CPU time per frame (the process's CPU time less the double's).

#include "Frame.h"
#include "LinkBackend.h"
#include "LinkFailure.h"
#include "Transfers.h"
#include "Uart.h"
#include "UsbChip.h"
#include "UsbDevices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

namespace {

using namespace ravik;
using Clock = std::chrono::steady_clock;

// 'w', 60 'A's and 60 groups of 10,242 bytes with the answers: 614,583 bytes at 10 bits a byte.
constexpr double kWireSeconds = 614'583 * 10 / 8'000'000.0;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ModelCpuSeconds()
{
    return std::chrono::duration<double>(usbchip::ModelCpuTime()).count();
}

void UsbSnapshot(benchmark::State& state)
{
    usbchip::ClearBus();
    usbchip::AddDevice();
    TSerialPort port(MakeUsbBackend(UsbSelection{},
                                    UsbLinkOptions{.latencyTimerMs =
                                                       static_cast<std::uint8_t>(state.range(0))}));
    MessageLines messages;
    Frame surface;
    double transfer = 0, command = 0, programCpu = 0;
    for (auto _ : state) {
        port.Link().ClearFailure();
        messages.lines.clear();
        const double cpu = ProcessCpuSeconds(), model = ModelCpuSeconds();
        const auto opened = Clock::now();
        bool ok = InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages);
        const auto started = Clock::now();
        ok = ok && ReceiveImage(port, surface, &messages, nullptr);
        const auto received = Clock::now();
        port.Close();
        const auto closed = Clock::now();
        if (!ok) {
            const std::string why =
                "the snapshot failed: " + (messages.lines.empty() ? "" : messages.lines.back()) +
                " (" + port.Failure().detail + ")";
            state.SkipWithError(why.c_str());
            break;
        }
        const double seconds = std::chrono::duration<double>(received - started).count();
        state.SetIterationTime(seconds);
        transfer += seconds;
        command += std::chrono::duration<double>(closed - opened).count();
        programCpu += (ProcessCpuSeconds() - cpu) - (ModelCpuSeconds() - model);
    }
    const double frames = double(state.iterations());
    state.counters["transfer_ratio"] = transfer / frames / kWireSeconds;
    state.counters["command_ratio"] = command / frames / kWireSeconds;
    state.counters["program_cpu_ms"] = programCpu / frames * 1e3;
    port.UseBackend(nullptr);
    usbchip::ClearBus();
}

BENCHMARK(UsbSnapshot)
    ->ArgName("latency_ms")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
