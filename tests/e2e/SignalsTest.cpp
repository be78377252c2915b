// SPDX-License-Identifier: Apache-2.0
// Ctrl+C, SIGTERM, SIGHUP and SIGQUIT in the middle of a transfer: ravik-display ends the
// command the normal way, against the emulator over a real pseudo-terminal paced to the wire's
// speed.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Interruption {
    const char* name;
    const char* command;  // snapshot or logo
    int signal;
    int exitCode;
    std::string line;
};

void PrintTo(const Interruption& c, std::ostream* os)
{
    *os << c.name;
}

class InterruptedCommand : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedCommand, ClosesTheLinkWritesNothingAndTheNextSnapshotWorks)
{
    const Interruption& c = GetParam();
    ScratchDirectory dir;
    WriteBitmap(dir / "logo.bmp", kScreenWidth, kScreenHeight, DevicePicture(3));
    // Paced, a snapshot or an upload takes about 0.8 s on the wire.
    Emulator sim({"--pace", "--logo-out", (dir / "stored.bmp").string()});
    ASSERT_FALSE(sim.Device().empty());
    const std::optional<LineState> before = LineSettings(sim.Device());
    ASSERT_TRUE(before);

    const fs::path output = dir / (std::string(c.command) == "logo" ? "stored.bmp" : "shot.bmp");
    const fs::path operand = std::string(c.command) == "logo" ? dir / "logo.bmp" : output;
    ProcessOptions options;
    options.captureStdout = true;
    options.stderrToStdout = true;
    // Well into the transfer: ten of the 60 groups have crossed the line.
    const bool upload = std::string(c.command) == "logo";
    const auto crossed = [&] { return upload ? sim.BytesRead() : sim.BytesWritten(); };
    const std::int64_t crossedBefore = crossed();
    ChildProcess display({DisplayProgram(), c.command, "--device", sim.Device(), operand.string()},
                         options);
    ASSERT_TRUE(display.Started());
    ASSERT_TRUE(
        WaitFor([&] { return crossed() - crossedBefore >= 10 * (kGroupBytes + kSumBytes); }, 20s));
    ASSERT_TRUE(display.Kill(c.signal));

    EXPECT_EQ(display.Wait(10s), c.exitCode);
    EXPECT_EQ(display.ReadLine(1s), c.line);
    EXPECT_EQ(display.ReadLine(100ms), std::nullopt) << "one line only";
    EXPECT_FALSE(fs::exists(output));
    // The line was closed the normal way: it is back as it was found.
    const std::optional<LineState> after = LineSettings(sim.Device());
    ASSERT_TRUE(after);
    EXPECT_TRUE(*before == *after);

    const ProcessResult next =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "next.bmp").string()});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(fs::exists(dir / "next.bmp"));
}

const std::string kSnapshotStopped =
    ": the link is closed and no file was written; run the command again to take the snapshot.";
const std::string kLogoStopped =
    ": the link is closed and the start-up picture was not programmed; run the command again to "
    "program it.";

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCommand,
                         ::testing::Values(Interruption{"SnapshotCtrlC", "snapshot", SIGINT, 130,
                                                        "Stopped by Ctrl+C" + kSnapshotStopped},
                                           Interruption{"SnapshotTerm", "snapshot", SIGTERM, 143,
                                                        "Stopped by SIGTERM" + kSnapshotStopped},
                                           Interruption{"LogoCtrlC", "logo", SIGINT, 130,
                                                        "Stopped by Ctrl+C" + kLogoStopped},
                                           Interruption{"LogoTerm", "logo", SIGTERM, 143,
                                                        "Stopped by SIGTERM" + kLogoStopped},
                                           // A terminal closed, an SSH session dropped.
                                           Interruption{"SnapshotHangUp", "snapshot", SIGHUP, 129,
                                                        "Stopped by SIGHUP" + kSnapshotStopped},
                                           Interruption{"LogoQuit", "logo", SIGQUIT, 131,
                                                        "Stopped by SIGQUIT" + kLogoStopped}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace ravik::e2e
