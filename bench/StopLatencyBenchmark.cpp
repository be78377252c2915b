// SPDX-License-Identifier: Apache-2.0
// How soon a port's stop, asked for from another thread, ends a read that would otherwise wait
// for its whole (here: ten-minute) time-out: the simulated display and a pseudo-terminal. The
// figure is the time from RequestStop() to Read() returning; the aim is well under 50 ms.

#include "LinkBackend.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "Uart.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace ravik;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kForEverMs = 600'000;

void MeasureStop(benchmark::State& state, const std::function<std::shared_ptr<LinkBackend>()>& make)
{
    for (auto _ : state) {
        state.PauseTiming();
        TSerialPort port(make());
        MessageLines messages;
        if (!InitConnect(port, kTransferBaudRate, kForEverMs, 0, 0, messages)) {
            state.SkipWithError("the link did not open");
            return;
        }
        std::atomic<bool> reading{false};
        Clock::time_point returned{};
        std::thread reader([&] {
            std::uint8_t byte = 0;
            reading = true;
            port.Read(&byte, 1);
            returned = Clock::now();
        });
        while (!reading)
            std::this_thread::yield();
        // Let the read reach its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Clock::time_point asked = Clock::now();
        port.RequestStop();
        reader.join();
        state.SetIterationTime(std::chrono::duration<double>(returned - asked).count());
        port.Close();
        state.ResumeTiming();
    }
}

void BM_StopEndsARead_Sim(benchmark::State& state)
{
    MeasureStop(state, [] {
        auto display = std::make_shared<sim::SimDisplay>();
        display->Faults().silent = true;
        return sim::MakeSimBackend(display, {.paced = false, .realTimeouts = true});
    });
}
BENCHMARK(BM_StopEndsARead_Sim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StopEndsARead_Pty(benchmark::State& state)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const std::string path = ::ptsname(master);
    MeasureStop(state, [&] { return MakeTtyBackend(path); });
    ::close(master);
}
BENCHMARK(BM_StopEndsARead_Pty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
