// SPDX-License-Identifier: Apache-2.0
// ravik-display reaching ravik-display-sim through Debian's real ser2net over RFC 2217 on
// loopback: the emulator on a pseudo-terminal, ser2net in front of it on a free port, the
// program as a user runs it with --device rfc2217://127.0.0.1:PORT.

#include "E2eSupport.h"
#include "Ser2net.h"

#include <gtest/gtest.h>

#include <future>
#include <regex>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kLinkFailure = "InitConnect: Не удается создать порт!\nError 1!\n";
// The plain-words line after "Error N!": its cause, then in brackets the system's own words
// (gensio's or ser2net's, which the tests do not fix), then what to do.
const std::string kDeviceAtFault = "The device did not answer as it should; switch it off and "
                                   "on again, then run the command again.\n";
struct Reason {
    std::string cause;
    std::string whatToDo;
};
const Reason kRefused{"Nothing accepted the connection (Connection refused)",
                      "; check host and port in --device, and that ser2net is running there.\n"};
const Reason kBroken{"The link broke in the middle (",
                     "; check the cable and that the device stays switched on, then run the "
                     "command again.\n"};
const Reason kNoDeviceThere{"No device found (Device open failure",
                            "; plug the display in and check its cable, or try --device sim for "
                            "the simulated display.\n"};
const Reason kHeld{"The device is held by the kernel driver or another program (",
                   "; close the other program (or detach the driver) and try again.\n"};
// Every command here ends well inside this; one that does not has hung.
constexpr auto kBound = 20s;

ProcessOptions Bounded()
{
    ProcessOptions options;
    options.timeout = kBound;
    return options;
}

// The emulator and ser2net in front of it, both stopped at the end of the test.
class NetworkRig {
public:
    NetworkRig(const std::vector<std::string>& simArgs, const ScratchDirectory& dir)
        : sim(simArgs), ser2net(sim.Device(), dir.Path())
    {
    }
    bool Ready() const { return !sim.Device().empty() && ser2net.Listening(); }

    Emulator sim;
    Ser2net ser2net;
};

void ExpectReady(const NetworkRig& rig)
{
    ASSERT_TRUE(Ser2netProgram()) << "ser2net is not installed: run scripts/install-deps";
    ASSERT_TRUE(rig.Ready()) << "the emulator or ser2net did not start";
}

bool Says(const std::string& line, const Reason& reason)
{
    return line.starts_with(reason.cause) && line.ends_with(reason.whatToDo);
}

// The device's own lines and "Error N!", then exactly one line with `reason` (or `otherwise`).
void ExpectLinesThenReason(const std::string& err, const std::string& lines, const Reason& reason,
                           const std::optional<Reason>& otherwise = std::nullopt)
{
    EXPECT_EQ(err.substr(0, lines.size()), lines) << err;
    const std::string rest = err.substr(std::min(lines.size(), err.size()));
    EXPECT_TRUE(Says(rest, reason) || (otherwise && Says(rest, *otherwise))) << err;
    EXPECT_EQ(rest.find('\n'), rest.size() - 1) << "more than one line after the device's: " << err;
}

class NetworkSnapshot : public ::testing::TestWithParam<bool> {};

TEST_P(NetworkSnapshot, WritesTheScreenPixelForPixel)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(6);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    std::vector<std::string> simArgs{"--screen", (dir / "screen.bmp").string(), "--log",
                                     (dir / "log.json").string()};
    if (GetParam())
        simArgs.push_back("--pace");
    NetworkRig rig(simArgs, dir);
    ASSERT_NO_FATAL_FAILURE(ExpectReady(rig));

    const ProcessResult run = RunDisplay(
        {"snapshot", "--device", rig.ser2net.Url(), (dir / "shot.bmp").string()}, Bounded());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::optional<DecodedBitmap> shot = ReadBitmap(dir / "shot.bmp");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->pixels == screen);

    EXPECT_EQ(rig.sim.Stop(), 0);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->counters["framesSent"].toInt(), 1);
    EXPECT_EQ(report->counters["groupRequests"].toInt(), kGroupCount);
    EXPECT_EQ(report->counters["noiseBytes"].toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rfc2217, NetworkSnapshot, ::testing::Bool(),
                         [](const auto& caseInfo) { return caseInfo.param ? "Paced" : "Unpaced"; });

// The 2,400-baud command after the upload goes over a second connection of its own; the rate
// must reach the far port through it as well.
TEST(NetworkLogo, DeviceStoresThePictureThenGetsTheCommandAt2400Baud)
{
    ScratchDirectory dir;
    const std::vector<Colour> logo = DevicePicture(7);
    WriteBitmap(dir / "logo.bmp", kScreenWidth, kScreenHeight, logo);
    NetworkRig rig(
        {"--logo-out", (dir / "stored.bmp").string(), "--log", (dir / "log.json").string()}, dir);
    ASSERT_NO_FATAL_FAILURE(ExpectReady(rig));

    const ProcessResult run =
        RunDisplay({"logo", "--device", rig.ser2net.Url(), (dir / "logo.bmp").string()}, Bounded());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(rig.sim.Stop(), 0);

    const std::optional<DecodedBitmap> stored = ReadBitmap(dir / "stored.bmp");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->pixels == logo);
    const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Bytes("toDevice", 2400), (std::vector<std::uint8_t>{0x4B, 0x62, 0xAA}));
    EXPECT_EQ(report->counters["kbCommands"].toInt(), 1);
}

struct NetworkFault {
    const char* name;
    std::vector<std::string> simArgs;
    std::string lines;
};

void PrintTo(const NetworkFault& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkFaults : public ::testing::TestWithParam<NetworkFault> {};

TEST_P(NetworkFaults, ReportTheDevicesLineAndWriteNoFile)
{
    const NetworkFault& c = GetParam();
    ScratchDirectory dir;
    NetworkRig rig(c.simArgs, dir);
    ASSERT_NO_FATAL_FAILURE(ExpectReady(rig));
    const ProcessResult run = RunDisplay(
        {"snapshot", "--device", rig.ser2net.Url(), (dir / "shot.bmp").string()}, Bounded());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.lines);
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Device, NetworkFaults,
    ::testing::Values(
        NetworkFault{"BadSum",
                     {"--fault", "bad-sum=10"},
                     "ReceiveImage: Ошибка контрольной суммы в группе строк: 10\nError 2!\n" +
                         kDeviceAtFault},
        NetworkFault{"WrongFirstAnswer",
                     {"--fault", "first-answer=53"},
                     "ReceiveImage: Неверный первый ответ: 53\nError 2!\n" + kDeviceAtFault},
        NetworkFault{"Silent",
                     {"--fault", "silent"},
                     "ReceiveImage: Нет первого ответа\nError 2!\n" + kDeviceAtFault}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// ser2net dies while the screen comes in: the read in progress fails at once and the command
// ends with the block's line, no file, and without waiting for anything.
TEST(NetworkLink, Ser2netKilledInTheMiddleOfAFrameEndsTheSnapshot)
{
    ScratchDirectory dir;
    NetworkRig rig({"--pace"}, dir);
    ASSERT_NO_FATAL_FAILURE(ExpectReady(rig));
    const std::int64_t before = rig.sim.BytesWritten();
    auto snapshot = std::async(std::launch::async, [&] {
        return RunDisplay({"snapshot", "--device", rig.ser2net.Url(), (dir / "shot.bmp").string()},
                          Bounded());
    });
    ASSERT_TRUE(rig.ser2net.WaitForClient(10s));
    // Well inside the frame: a few of its groups have crossed, most have not.
    ASSERT_TRUE(WaitFor(
        [&] { return rig.sim.BytesWritten() - before >= 3 * (kGroupBytes + kSumBytes); }, 20s));
    rig.ser2net.Kill();
    const ProcessResult run = snapshot.get();

    EXPECT_EQ(run.exitCode, 2) << run.err;
    const std::size_t end = run.err.find("\nError 2!\n");
    ASSERT_NE(end, std::string::npos) << run.err;
    EXPECT_TRUE(std::regex_match(run.err.substr(0, end),
                                 std::regex("ReceiveImage: Ошибка приема данных в группе "
                                            "строк: ([1-9]|[1-5][0-9])")))
        << run.err;
    ExpectLinesThenReason(run.err, run.err.substr(0, end) + "\nError 2!\n", kBroken);
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

// ser2net takes the connection and hangs up at once, with a line of text, when it cannot open
// its device or another client holds the port: the open fails then, without waiting out a
// time-out. Its line is heard even when the hang-up overtook the telnet negotiation (and gensio
// dropped it), so the reason is always the missing device, never a bare hang-up.
TEST(NetworkLink, Ser2netThatCannotOpenItsDeviceIsALinkFailure)
{
    ScratchDirectory dir;
    NetworkRig rig({"--fault", "absent"}, dir);
    ASSERT_NO_FATAL_FAILURE(ExpectReady(rig));
    const ProcessResult run = RunDisplay(
        {"snapshot", "--device", rig.ser2net.Url(), (dir / "shot.bmp").string()}, Bounded());
    EXPECT_EQ(run.exitCode, 1);
    ExpectLinesThenReason(run.err, kLinkFailure, kNoDeviceThere);
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

TEST(NetworkLink, PortHeldByAnotherClientIsALinkFailure)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(8);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    NetworkRig rig({"--screen", (dir / "screen.bmp").string()}, dir);
    ASSERT_NO_FATAL_FAILURE(ExpectReady(rig));
    {
        const LoopbackClient other(rig.ser2net.Port());
        ASSERT_TRUE(rig.ser2net.WaitForClient(10s));
        const ProcessResult run = RunDisplay(
            {"snapshot", "--device", rig.ser2net.Url(), (dir / "shot.bmp").string()}, Bounded());
        EXPECT_EQ(run.exitCode, 1);
        // Held, in ser2net's own words, however soon it hung up on us.
        ExpectLinesThenReason(run.err, kLinkFailure, kHeld);
        EXPECT_NE(run.err.find("in use"), std::string::npos) << run.err;
    }
    // Once the other client has gone, the port is ours.
    const ProcessResult run = RunDisplay(
        {"snapshot", "--device", rig.ser2net.Url(), (dir / "shot.bmp").string()}, Bounded());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::optional<DecodedBitmap> shot = ReadBitmap(dir / "shot.bmp");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->pixels == screen);
}

TEST(NetworkLink, NothingListeningIsALinkFailure)
{
    ScratchDirectory dir;
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const ProcessResult run =
        RunDisplay({"snapshot", "--device", url, (dir / "shot.bmp").string()}, Bounded());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kLinkFailure + kRefused.cause + kRefused.whatToDo);
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

TEST(NetworkLink, MalformedAddressesAreUsageErrors)
{
    for (const char* device :
         {"rfc2217://host", "rfc2217://host:0", "rfc2217://host:70000", "rfc2217://:4000",
          "rfc2217://a,b:4000", "rfc2217://::1:4000", "rfc2217://[::1]4000"}) {
        const ProcessResult run = RunDisplay({"snapshot", "--device", device, "shot.bmp"});
        EXPECT_EQ(run.exitCode, 64) << device;
        EXPECT_NE(run.err.find("rfc2217://HOST:PORT"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace ravik::e2e
