// SPDX-License-Identifier: Apache-2.0
// Fuzzes the host's side of both transfers with whatever a device might answer. The input is a
// short script that the simulated display's output queue plays back to the host over the sim
// backend (no real time-outs): literal bytes, stalls that make the read in progress come up
// short, well-formed or damaged groups, answer bytes and repeats, so that a few hundred bytes
// of input reach every group of a frame.
//
// Checked for every input: no crash or sanitizer report, at most one message line, and the
// result, the line, the progress position, the rows drawn (snapshot) and the groups sent
// (upload) exactly as a plain model of the exchange reads the same bytes. So the result is
// true only for an exchange the protocol accepts.

#include "DeviceScript.h"
#include "FuzzTarget.h"

#include "Frame.h"
#include "FrameFormat.h"
#include "ProgressTrace.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "Transfers.h"
#include "Uart.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using ravik::fuzz::DeviceScript;
using ravik::fuzz::ExpectedExchange;

// A colour DeviceToColor never yields (its low three bits repeat the top ones), so an untouched
// pixel shows.
constexpr std::uint16_t kUntouched = 0x1234;

struct Rig {
    std::shared_ptr<ravik::sim::SimDisplay> display = std::make_shared<ravik::sim::SimDisplay>();
    ravik::TSerialPort port;
};

Rig& TheRig()
{
    static Rig* rig = [] {
        auto* r = new Rig;
        // The display says nothing of its own: every byte the host reads comes from the script.
        r->display->Faults().silent = true;
        r->port.UseBackend(
            ravik::sim::MakeSimBackend(r->display, {.paced = false, .realTimeouts = false}));
        return r;
    }();
    return *rig;
}

[[noreturn]] void Fail(const char* what, const ExpectedExchange& expected, bool result,
                       const ravik::MessageLines& lines)
{
    std::fprintf(stderr,
                 "device fuzz: %s\n  expected result %d line '%s' progress %d\n"
                 "  got result %d, %zu lines%s%s\n",
                 what, expected.result, expected.line.c_str(), expected.lastProgress, result,
                 lines.lines.size(), lines.lines.empty() ? "" : ", first: ",
                 lines.lines.empty() ? "" : lines.lines.front().c_str());
    std::abort();
}

void CheckLines(const ExpectedExchange& expected, bool result, const ravik::MessageLines& lines,
                bool withList)
{
    if (result != expected.result)
        Fail("result differs", expected, result, lines);
    if (!withList) {
        if (!lines.lines.empty())
            Fail("lines without a list", expected, result, lines);
        return;
    }
    if (lines.lines.size() > 1)
        Fail("more than one line", expected, result, lines);
    if (expected.result != lines.lines.empty())
        Fail("a line on success or none on failure", expected, result, lines);
    if (!expected.result && lines.lines.front() != expected.line)
        Fail("line differs", expected, result, lines);
}

void CheckProgress(const ExpectedExchange& expected, const ravik::test::ProgressTrace& progress,
                   bool withProgress, bool result, const ravik::MessageLines& lines)
{
    if (withProgress && progress.Last() != expected.lastProgress)
        Fail("progress differs", expected, result, lines);
    if (!withProgress && !progress.positions.empty())
        Fail("progress without an indicator", expected, result, lines);
}

void RunSnapshot(Rig& rig, const DeviceScript& script, bool withList, bool withProgress)
{
    const ExpectedExchange expected = ravik::fuzz::ModelReceiveImage(script.answers);
    ravik::Frame surface(ravik::kScreenWidth, ravik::kScreenHeight, kUntouched);
    ravik::MessageLines lines;
    ravik::test::ProgressTrace progress;
    const bool result = ravik::ReceiveImage(rig.port, surface, withList ? &lines : nullptr,
                                            withProgress ? &progress : nullptr);
    CheckLines(expected, result, lines, withList);
    CheckProgress(expected, progress, withProgress, result, lines);

    const int drawnRows = expected.groupsDone * ravik::kRowsPerGroup;
    std::vector<ravik::Colour> row(ravik::kScreenWidth);
    const std::vector<ravik::Colour> untouched(ravik::kScreenWidth,
                                               ravik::DeviceToColor(kUntouched));
    for (int y = 0; y < ravik::kScreenHeight; ++y) {
        for (int x = 0; x < ravik::kScreenWidth; ++x)
            row[static_cast<std::size_t>(x)] = surface.Pixel(x, y);
        const ravik::Colour* want = y < drawnRows ? expected.drawn.data() + y * ravik::kScreenWidth
                                                  : untouched.data();
        if (!std::equal(row.begin(), row.end(), want))
            Fail("picture differs", expected, result, lines);
    }
}

void RunUpload(Rig& rig, const DeviceScript& script, bool withList, bool withProgress)
{
    const ExpectedExchange expected = ravik::fuzz::ModelSaveLogo(script.answers);
    static const ravik::Frame surface = ravik::fuzz::UploadPicture();  // made once
    const int receivedBefore = rig.display->Count().groupsReceived;
    ravik::MessageLines lines;
    ravik::test::ProgressTrace progress;
    const bool result = ravik::SaveLogo(rig.port, surface, withList ? &lines : nullptr,
                                        withProgress ? &progress : nullptr);
    CheckLines(expected, result, lines, withList);
    CheckProgress(expected, progress, withProgress, result, lines);

    // The request, then each group the device asked for, whole, with a sum the device accepts.
    const std::vector<std::uint8_t> sent =
        rig.display->LoggedBytes(ravik::sim::Direction::ToDevice);
    const std::size_t groupWithSum = ravik::kGroupBytes + ravik::kSumBytes;
    if (sent.size() != 1 + groupWithSum * static_cast<std::size_t>(expected.groupsDone) ||
        sent.front() != ravik::kLogoRequest)
        Fail("bytes sent differ", expected, result, lines);
    if (rig.display->Count().groupsReceived - receivedBefore != expected.groupsDone)
        Fail("the device rejected a group's sum", expected, result, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    const DeviceScript script = ravik::fuzz::DecodeDeviceScript({data, size});

    // A fresh link with empty queues, as the commands hand it to the transfers.
    rig.display->Faults().silent = true;
    ravik::MessageLines connectLines;
    if (!ravik::InitConnect(rig.port, ravik::kTransferBaudRate, ravik::kSnapshotReadTimeoutMs, 0, 0,
                            connectLines))
        std::abort();
    rig.display->ClearWireLog();
    rig.display->Output() = script.answers;

    if (script.upload)
        RunUpload(rig, script, script.withList, script.withProgress);
    else
        RunSnapshot(rig, script, script.withList, script.withProgress);
    rig.port.Close();
    return 0;
}
