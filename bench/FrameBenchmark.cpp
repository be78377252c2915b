// SPDX-License-Identifier: Apache-2.0
// The software cost of one frame, in this process, against the simulated display answering
// at once (no wire time): the whole of ReceiveImage and SaveLogo, and the parts a frame's
// work is made of, each over one full frame (60 groups), so they add up to the whole:
//   checksum    GroupSum over the 60 received groups
//   conversion  307,200 words taken out of the received bytes into row buffers (as the
//               transfer does)
//   drawing     the rows written into the window's picture (ImageSurface over its QImage,
//               which widens each word to a colour)
//   device      the simulated display producing a frame's bytes (its own side, not ours)
// To see the program's cost without the simulator's, the same transfer also runs against a
// replay link: a backend that hands out a prepared frame from one flat buffer. What that run
// costs beyond checksum + conversion + drawing is the rest of the program's path (TSerialPort,
// FT_Read, the transfer's loop); bench/summarize.py works the split out.

#include "Frame.h"
#include "FrameFormat.h"
#include "ImageSurface.h"
#include "LinkBackend.h"
#include "PictureFile.h"
#include "ProgressTrace.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "Transfers.h"
#include "Uart.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace ravik {
namespace {

using WordRow = std::array<std::uint16_t, kScreenWidth>;
using test::ProgressTrace;

// The test pattern as the 60 groups travel: 10240 bytes each, sums excluded.
std::vector<std::vector<std::uint8_t>> PatternGroups()
{
    const std::vector<std::uint16_t> words = sim::SimDisplay::TestPattern();
    std::vector<std::vector<std::uint8_t>> groups(kGroupCount,
                                                  std::vector<std::uint8_t>(kGroupBytes));
    for (int g = 0; g < kGroupCount; ++g)
        for (int i = 0; i < kPixelsPerGroup; ++i)
            PutWord(groups[g], static_cast<std::size_t>(i),
                    words[static_cast<std::size_t>(g) * kPixelsPerGroup + i]);
    return groups;
}

// The test pattern as the window would show it after a snapshot.
QImage PatternPicture()
{
    const std::vector<std::uint16_t> words = sim::SimDisplay::TestPattern();
    Frame frame;
    std::copy(words.begin(), words.end(), frame.Words().begin());
    return PictureOfFrame(frame);
}

// A simulated display behind the link, answering at once, and a port opened on it the way
// the snapshot command opens it.
class SimLink {
public:
    SimLink()
        : display(std::make_shared<sim::SimDisplay>()),
          port(sim::MakeSimBackend(display, {.paced = false, .realTimeouts = true}))
    {
    }
    ~SimLink() { port.Close(); }
    bool Connect(std::int32_t readTimeoutMs)
    {
        MessageLines messages;
        return InitConnect(port, kTransferBaudRate, readTimeoutMs, FT_STOP_BITS_1, FT_PARITY_NONE,
                           messages);
    }

    std::shared_ptr<sim::SimDisplay> display;
    TSerialPort port;
};

// The cheapest device there can be: answers 'w' with '4', each 'A' with the next prepared group
// and its sum, the last with the closing '4' too, all from one flat buffer.
class ReplayDevice final : public LinkDevice {
public:
    explicit ReplayDevice(const std::vector<std::uint8_t>& frame) : frame_(frame) {}
    bool Reset() override { return true; }
    bool SetDataCharacteristics(std::uint8_t, std::uint8_t, std::uint8_t) override { return true; }
    bool SetTimeouts(std::uint32_t, std::uint32_t) override { return true; }
    bool SetBaudRate(std::uint32_t) override { return true; }
    bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
    {
        got = static_cast<std::uint32_t>(std::min<std::size_t>(count, ready_ - position_));
        std::memcpy(buffer, frame_.data() + position_, got);
        position_ += got;
        return true;
    }
    bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (buffer[i] == kSnapshotRequest) {
                position_ = 0;
                ready_ = 1;
            } else if (buffer[i] == kGroupRequest &&
                       ready_ + kGroupBytes + kSumBytes < frame_.size()) {
                ready_ += kGroupBytes + kSumBytes;
                if (ready_ + 1 == frame_.size())
                    ready_ += 1;  // the closing answer follows the last group at once
            }
        }
        written = count;
        return true;
    }
    bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) override
    {
        rxBytes = static_cast<std::uint32_t>(ready_ - position_);
        txBytes = 0;
        return true;
    }
    bool Close() override { return true; }

private:
    const std::vector<std::uint8_t>& frame_;
    std::size_t position_ = 0;
    std::size_t ready_ = 0;
};

class ReplayBackend final : public LinkBackend {
public:
    ReplayBackend()
    {
        frame_.push_back(kAnswerOk);
        for (const auto& group : PatternGroups()) {
            frame_.insert(frame_.end(), group.begin(), group.end());
            const std::uint16_t sum = GroupSum(group);
            frame_.push_back(static_cast<std::uint8_t>(sum & 0xFF));
            frame_.push_back(static_cast<std::uint8_t>(sum >> 8));
        }
        frame_.push_back(kAnswerOk);
    }
    bool CountDevices(std::uint32_t& count, LinkContext& /*link*/) override
    {
        count = 1;
        return true;
    }
    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& /*link*/) override
    {
        return index == 0 ? std::make_unique<ReplayDevice>(frame_) : nullptr;
    }

private:
    std::vector<std::uint8_t> frame_;
};

void Fail(benchmark::State& state, const char* what)
{
    state.SkipWithError(what);
}

void SetFrameCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()));
}

// The whole snapshot transfer into the window's picture, with the message list and progress
// indicator given, as the window calls it.
void BM_ReceiveImage_Picture(benchmark::State& state)
{
    SimLink link;
    if (!link.Connect(kSnapshotReadTimeoutMs))
        return Fail(state, "InitConnect failed");
    QImage picture = WhiteScreenPicture();
    ImageSurface surface(picture);
    MessageLines messages;
    ProgressTrace progress;
    for (auto _ : state) {
        if (!ReceiveImage(link.port, surface, &messages, &progress))
            return Fail(state, "ReceiveImage failed");
        state.PauseTiming();
        link.display->ClearWireLog();  // the device's own record, not the program's work
        progress.positions.clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(picture.constBits());
    SetFrameCounters(state);
}
BENCHMARK(BM_ReceiveImage_Picture)->Unit(benchmark::kMillisecond);

// The same transfer against the replay link: the program's own cost, no simulator in it.
void BM_ReceiveImage_Picture_ReplayLink(benchmark::State& state)
{
    TSerialPort port(std::make_shared<ReplayBackend>());
    MessageLines messages;
    if (!InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, FT_STOP_BITS_1,
                     FT_PARITY_NONE, messages))
        return Fail(state, "InitConnect failed");
    QImage picture = WhiteScreenPicture();
    ImageSurface surface(picture);
    ProgressTrace progress;
    for (auto _ : state) {
        if (!ReceiveImage(port, surface, &messages, &progress))
            return Fail(state, "ReceiveImage failed");
        progress.positions.clear();
    }
    port.Close();
    benchmark::DoNotOptimize(picture.constBits());
    SetFrameCounters(state);
}
BENCHMARK(BM_ReceiveImage_Picture_ReplayLink)->Unit(benchmark::kMillisecond);

// The same into a plain memory surface: what the QImage surface costs on top.
void BM_ReceiveImage_Memory(benchmark::State& state)
{
    SimLink link;
    if (!link.Connect(kSnapshotReadTimeoutMs))
        return Fail(state, "InitConnect failed");
    Frame surface;
    for (auto _ : state) {
        if (!ReceiveImage(link.port, surface, nullptr, nullptr))
            return Fail(state, "ReceiveImage failed");
        state.PauseTiming();
        link.display->ClearWireLog();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(surface.Pixel(0, 0));
    SetFrameCounters(state);
}
BENCHMARK(BM_ReceiveImage_Memory)->Unit(benchmark::kMillisecond);

// The snapshot command's whole device path: InitConnect, ReceiveImage, close.
void BM_SnapshotCommandPath(benchmark::State& state)
{
    SimLink link;
    QImage picture = WhiteScreenPicture();
    ImageSurface surface(picture);
    for (auto _ : state) {
        if (!link.Connect(kSnapshotReadTimeoutMs) ||
            !ReceiveImage(link.port, surface, nullptr, nullptr))
            return Fail(state, "snapshot failed");
        link.port.Close();
        state.PauseTiming();
        link.display->ClearWireLog();
        state.ResumeTiming();
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_SnapshotCommandPath)->Unit(benchmark::kMillisecond);

// The upload transfer from the window's picture.
void BM_SaveLogo_Picture(benchmark::State& state)
{
    SimLink link;
    if (!link.Connect(kLogoReadTimeoutMs))
        return Fail(state, "InitConnect failed");
    // The test pattern rather than a flat colour, so the words and sums vary.
    QImage picture = PatternPicture();
    const ImageSurface surface(picture);
    MessageLines messages;
    ProgressTrace progress;
    for (auto _ : state) {
        if (!SaveLogo(link.port, surface, &messages, &progress))
            return Fail(state, "SaveLogo failed");
        state.PauseTiming();
        link.display->ClearWireLog();
        progress.positions.clear();
        state.ResumeTiming();
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_SaveLogo_Picture)->Unit(benchmark::kMillisecond);

// --- The parts of a received frame ---------------------------------------------------------

void BM_Part_Checksum(benchmark::State& state)
{
    const auto groups = PatternGroups();
    for (auto _ : state)
        for (const auto& group : groups)
            benchmark::DoNotOptimize(GroupSum(group));
    SetFrameCounters(state);
}
BENCHMARK(BM_Part_Checksum)->Unit(benchmark::kMicrosecond);

// Word by word into one row buffer, row after row, as the transfer converts a group.
void BM_Part_Conversion(benchmark::State& state)
{
    const auto groups = PatternGroups();
    WordRow row;
    for (auto _ : state) {
        for (const auto& group : groups) {
            for (int r = 0; r < kRowsPerGroup; ++r) {
                const std::size_t first = static_cast<std::size_t>(r) * kScreenWidth;
                for (int x = 0; x < kScreenWidth; ++x)
                    row[x] = WordAt(group, first + x) & kPixelBits;
                benchmark::DoNotOptimize(row.data());
                benchmark::ClobberMemory();
            }
        }
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_Part_Conversion)->Unit(benchmark::kMicrosecond);

// 480 converted rows written into the window's picture.
void BM_Part_DrawIntoPicture(benchmark::State& state)
{
    const auto groups = PatternGroups();
    std::vector<WordRow> rows(kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            rows[y][x] = WordAt(groups[y / kRowsPerGroup],
                                static_cast<std::size_t>(y % kRowsPerGroup) * kScreenWidth + x) &
                         kPixelBits;
    QImage picture = WhiteScreenPicture();
    ImageSurface surface(picture);
    for (auto _ : state) {
        for (int y = 0; y < kScreenHeight; ++y)
            surface.WriteRow(y, rows[y]);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(picture.constBits());
    SetFrameCounters(state);
}
BENCHMARK(BM_Part_DrawIntoPicture)->Unit(benchmark::kMicrosecond);

// The simulated display's own side of a frame: answering 'w' and 60 'A' and handing out its
// bytes (as its backend does). Not the program's work; measured so it can be taken out.
void BM_Part_DeviceSide(benchmark::State& state)
{
    sim::SimDisplay display;
    display.LinkOpened();
    std::vector<std::uint8_t> received;
    received.reserve(kGroupBytes + kSumBytes);
    const auto drain = [&] {
        sim::OutputQueue& output = display.Output();
        received.resize(output.Size());
        output.Take(received.data(), received.size());
        display.DeviceSent(received, kTransferBaudRate);
    };
    const std::uint8_t request = kSnapshotRequest;
    const std::uint8_t groupRequest = kGroupRequest;
    for (auto _ : state) {
        display.HostSends({&request, 1}, kTransferBaudRate);
        drain();
        for (int g = 0; g < kGroupCount; ++g) {
            display.HostSends({&groupRequest, 1}, kTransferBaudRate);
            drain();
        }
        state.PauseTiming();
        display.ClearWireLog();
        state.ResumeTiming();
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_Part_DeviceSide)->Unit(benchmark::kMicrosecond);

// The parts of an uploaded frame: reading the picture's rows and encoding them with sums.
void BM_Part_EncodeFromPicture(benchmark::State& state)
{
    QImage picture = PatternPicture();
    const ImageSurface surface(picture);
    WordRow row;
    std::vector<std::uint8_t> words(kGroupBytes);
    for (auto _ : state) {
        for (int g = 0; g < kGroupCount; ++g) {
            std::uint16_t sum = 0;
            for (int r = 0; r < kRowsPerGroup; ++r) {
                surface.ReadRow(g * kRowsPerGroup + r, row);
                const std::size_t first = static_cast<std::size_t>(r) * kScreenWidth;
                for (int x = 0; x < kScreenWidth; ++x) {
                    const std::uint16_t word = row[x] & kPixelBits;
                    PutWord(words, first + x, word);
                    sum = static_cast<std::uint16_t>(sum + word);
                }
            }
            benchmark::DoNotOptimize(sum);
            benchmark::DoNotOptimize(words.data());
        }
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_Part_EncodeFromPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ravik

BENCHMARK_MAIN();
