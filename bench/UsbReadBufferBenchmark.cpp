// SPDX-License-Identifier: Apache-2.0
// The usb link's receive path without a chip: the reader thread appends what libftdi handed
// it, the program's thread takes what FT_Read asked for (UsbReadBuffer). What this costs per
// frame is the usb backend's own overhead on top of the wire and the chip's latency timer.

#include "FrameFormat.h"
#include "UsbReadBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace ravik {
namespace {

// The answers of one snapshot to its 61 requests: '4' to 'w', then a group and its sum to each
// 'A', the last one followed at once by the closing '4'. The program takes them as FT_Read
// calls of 1, then 10240 and 2 per group, then 1 byte.
constexpr int kRequests = kGroupCount + 1;
std::uint32_t AnswerBytes(int request)
{
    if (request == 0)
        return 1;
    return kGroupBytes + kSumBytes + (request == kRequests - 1 ? 1u : 0u);
}

// Stands in for the chip behind the reader thread: after each request it delivers the
// answer in pieces of `chunk` bytes, as ftdi_read_data returns them.
class ChipFeeder {
public:
    ChipFeeder(UsbReadBuffer& buffer, std::size_t chunk)
        : buffer_(buffer), chunk_(chunk), data_(kGroupBytes + kSumBytes + 1, 0x5A),
          thread_([this](std::stop_token stop) { Run(stop); })
    {
    }
    ~ChipFeeder()
    {
        thread_.request_stop();
        requests_.fetch_add(1);
        requests_.notify_one();
    }

    // The program sent a request byte.
    void Request()
    {
        requests_.fetch_add(1);
        requests_.notify_one();
    }

private:
    void Run(std::stop_token stop)
    {
        int served = 0;
        int answer = 0;
        for (;;) {
            requests_.wait(served);
            if (stop.stop_requested())
                return;
            ++served;
            const std::uint32_t total = AnswerBytes(answer);
            answer = (answer + 1) % kRequests;
            for (std::uint32_t sent = 0; sent < total;) {
                const auto piece =
                    static_cast<std::uint32_t>(std::min<std::size_t>(chunk_, total - sent));
                buffer_.Append(data_.data() + sent, piece);
                sent += piece;
            }
        }
    }

    UsbReadBuffer& buffer_;
    std::size_t chunk_;
    std::vector<std::uint8_t> data_;
    std::atomic<int> requests_{0};
    std::jthread thread_;
};

// One snapshot's receive side through the buffer: 61 requests, each answer handed over by
// the reader thread in pieces and taken by FT_Read-style calls (1 byte, then per group
// 10240 and 2 bytes, then 1 byte), 300 ms deadline each.
void BM_UsbReadBuffer_Frame(benchmark::State& state)
{
    UsbReadBuffer buffer;
    ChipFeeder chip(buffer, static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> group(kGroupBytes);
    std::uint8_t small[kSumBytes];
    const auto take = [&](std::uint8_t* into, std::uint32_t count) {
        const auto deadline = UsbReadBuffer::Clock::now() + std::chrono::milliseconds(300);
        return buffer.WaitAndTake(into, count, deadline).taken == count;
    };
    for (auto _ : state) {
        chip.Request();
        bool ok = take(small, 1);
        for (int g = 0; g < kGroupCount && ok; ++g) {
            chip.Request();
            ok = take(group.data(), kGroupBytes) && take(small, kSumBytes);
        }
        ok = ok && take(small, 1);
        if (!ok)
            return state.SkipWithError("a take came up short");
        benchmark::DoNotOptimize(group.data());
    }
    state.SetBytesProcessed(state.iterations() * (kGroupCount * (kGroupBytes + kSumBytes) + 2));
}
// 62 bytes: a full-speed packet's payload; 510: a high-speed packet's; 16384: libftdi's
// read chunk as the backend sets it.
BENCHMARK(BM_UsbReadBuffer_Frame)
    ->Arg(62)
    ->Arg(510)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The floor: the same bytes copied once, no thread.
void BM_UsbReadBuffer_CopyFloor(benchmark::State& state)
{
    std::vector<std::uint8_t> source(kGroupBytes + kSumBytes, 0x5A);
    std::vector<std::uint8_t> dest(kGroupBytes + kSumBytes);
    for (auto _ : state) {
        for (int g = 0; g < kGroupCount; ++g) {
            std::memcpy(dest.data(), source.data(), source.size());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * kGroupCount * (kGroupBytes + kSumBytes));
}
BENCHMARK(BM_UsbReadBuffer_CopyFloor)->Unit(benchmark::kMicrosecond);

// The wake-up of a waiting FT_Read: one byte appended by the reader thread, taken by the
// program's thread that was blocked on it, and back (a round trip is two hand-overs).
void BM_UsbReadBuffer_HandOver(benchmark::State& state)
{
    UsbReadBuffer toProgram;
    UsbReadBuffer toReader;
    std::jthread reader([&](std::stop_token stop) {
        std::uint8_t byte = 0;
        while (!stop.stop_requested()) {
            const auto deadline = UsbReadBuffer::Clock::now() + std::chrono::milliseconds(50);
            if (toReader.WaitAndTake(&byte, 1, deadline).taken == 1)
                toProgram.Append(&byte, 1);
        }
    });
    std::uint8_t byte = 1;
    for (auto _ : state) {
        toReader.Append(&byte, 1);
        if (toProgram.WaitAndTake(&byte, 1, std::nullopt).taken != 1)
            return state.SkipWithError("no answer");
    }
    reader.request_stop();
    state.counters["handOvers"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UsbReadBuffer_HandOver)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace ravik

BENCHMARK_MAIN();
