// SPDX-License-Identifier: Apache-2.0
// Device faults over the real tty path (a pseudo-terminal): the emulator killed mid-frame, a
// device that floods the line or never stops sending, a device at the wrong baud rate, one
// gone before the closing command of an upload, and links reopened in a loop.
// After each command Busy is false, the port is closed, the message list holds the right
// line, and the next command works.

#include "LostDataContent.h"
#include "PtyDevice.h"
#include "ReliabilitySupport.h"
#include "WaitFor.h"
#include "WindowRig.h"

#include "FrameFormat.h"
#include "LinkBackend.h"
#include "PictureFile.h"
#include "SimDisplay.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace ravik::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::WaitFor;

const QString kLinkFailedLine = QString::fromUtf8("InitConnect: Не удается создать порт!");
const QString kReceiveFailedLine =
    QString::fromUtf8("ReceiveImage: Ошибка приема данных в группе строк: ");

void ExpectEnded(const CommandOutcome& outcome)
{
    EXPECT_FALSE(outcome.busy);
    EXPECT_FALSE(outcome.portOpen);
}

void ExpectSnapshotWorked(const CommandOutcome& outcome, const WindowRig& window)
{
    ExpectEnded(outcome);
    EXPECT_TRUE(outcome.lines.isEmpty()) << outcome.lines.join(' ').toStdString();
    EXPECT_TRUE(outcome.label.isEmpty()) << outcome.label.toStdString();
    EXPECT_EQ(DifferencesFromScreen(window.Picture(), sim::SimDisplay::TestPattern()), 0);
}

std::string Text(const QStringList& lines)
{
    return lines.join('\n').toStdString();
}

void ExpectOneLine(const CommandOutcome& outcome, const QString& line, const char* label)
{
    ExpectEnded(outcome);
    EXPECT_EQ(Text(outcome.lines), line.toStdString());
    EXPECT_EQ(outcome.label.toStdString(), label);
}

// A start-up picture file in the window's scratch directory.
std::string WriteLogoPicture(const WindowRig& window)
{
    const QString path = window.ScratchPath() + "/logo.bmp";
    QString error;
    EXPECT_TRUE(SaveBitmapFile(path, NewPicture(), error)) << error.toStdString();
    return path.toStdString();
}

int EmulatorCounter(const std::string& log, const char* name)
{
    QFile file(QString::fromStdString(log));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QJsonObject counters =
        QJsonDocument::fromJson(file.readAll()).object()["counters"].toObject();
    return counters[name].toInt(-1);
}

// The device path the window is given: a link that can be pointed at another terminal, as
// /dev/ttyUSB0 comes back when a device is plugged in again.
class DevicePath {
public:
    explicit DevicePath(const ScratchDirectory& dir) : link_(dir / "ttyRAVIK") {}
    void PointAt(const std::string& terminal)
    {
        std::filesystem::remove(link_);
        std::filesystem::create_symlink(terminal, link_);
    }
    // Unplugged: the path is gone (the terminal it pointed at may soon be another test's).
    void Remove() { std::filesystem::remove(link_); }
    const std::string& Path() const { return link_; }

private:
    std::string link_;
};

TEST(DeviceFaults, EmulatorKilledMidFrameThenGoneThenBack)
{
    const ScratchDirectory dir;
    DevicePath device(dir);
    auto paced = std::make_unique<Emulator>(std::vector<std::string>{"--pace"});
    ASSERT_TRUE(paced->Running());
    device.PointAt(paced->Path());
    WindowRig window(MakeTtyBackend(device.Path()));

    // The emulator dies a third of the way into the frame.
    std::thread killer([&paced] {
        ChildProcess& emulator = paced->Process();
        const std::int64_t before = emulator.BytesWritten();
        WaitFor([&] { return emulator.BytesWritten() - before >= 20 * (kGroupBytes + kSumBytes); },
                20s);
        emulator.Kill(SIGKILL);
    });
    const CommandOutcome killed = window.Snapshot();
    killer.join();
    ExpectEnded(killed);
    ASSERT_EQ(killed.lines.size(), 1);
    EXPECT_TRUE(killed.lines.front().startsWith(kReceiveFailedLine))
        << killed.lines.front().toStdString();
    const int group = killed.lines.front().mid(kReceiveFailedLine.size()).toInt();
    EXPECT_GT(group, 0);
    EXPECT_LT(group, 59);
    EXPECT_EQ(killed.label, "Error 2!");

    // Gone: the link cannot be opened.
    paced.reset();
    device.Remove();
    ExpectOneLine(window.Snapshot(), kLinkFailedLine, "Error 1!");

    // Back: the next command works.
    Emulator again;
    ASSERT_TRUE(again.Running());
    device.PointAt(again.Path());
    ExpectSnapshotWorked(window.Snapshot(), window);
}

TEST(DeviceFaults, FloodingDeviceEndsTheCommandWithTheRightLine)
{
    PtyDevice device;
    ASSERT_FALSE(device.Path().empty());
    WindowRig window(MakeTtyBackend(device.Path()));
    ASSERT_TRUE(device.SetFault(LineFault::Flood));
    ASSERT_TRUE(device.WaitUntilLineFull()) << "the line is full before the host opens it";

    // The device floods for at most 20 s; a command still running then only ended because
    // the flood stopped.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        const Clock::time_point until = Clock::now() + 20s;
        while (!done && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(device.SetFault(LineFault::None));
    });
    const Clock::time_point start = Clock::now();
    const CommandOutcome flooded = window.Snapshot();
    const auto took = Clock::now() - start;
    done = true;
    stopper.join();
    EXPECT_LT(took, 20s) << "the command did not end while the device flooded the line";
    // Where the flood meets the answers decides which check fails first; one of them must. On a
    // busy machine the flood can outrun the drain of the opening itself, which gives up.
    ExpectEnded(flooded);
    ASSERT_EQ(flooded.lines.size(), 1);
    const bool atOpening = flooded.lines.front() ==
                           QString::fromUtf8("InitConnect: Не удается очистить очередь приема!");
    EXPECT_TRUE(atOpening || flooded.lines.front().startsWith("ReceiveImage: "))
        << Text(flooded.lines);
    EXPECT_EQ(flooded.label, atOpening ? "Error 1!" : "Error 2!");
    std::printf("flooded snapshot: %s after %.1f s\n", Text(flooded.lines).c_str(),
                std::chrono::duration<double>(took).count());

    // The flood has stopped for good (SetFault saw to it): the next command works.
    ExpectSnapshotWorked(window.Snapshot(), window);
}

TEST(DeviceFaults, DeviceThatNeverStopsSendingEndsTheCommandLine)
{
    // Faster than any drain: opening the link gives up after its bound instead of dropping
    // bytes for ever. The reset at opening empties the line, so when the device is slow to
    // fill it again the drain ends at once and the flood meets the snapshot's answers
    // instead; either way the command ends soon with the line that says so.
    PtyDevice device;
    ASSERT_FALSE(device.Path().empty());
    ASSERT_TRUE(device.SetFault(LineFault::Torrent));
    ASSERT_TRUE(device.WaitUntilLineFull());
    const ScratchDirectory dir;
    const std::string out = dir / "shot.bmp";

    const Clock::time_point start = Clock::now();
    ProcessOptions within;
    within.timeout = 20s;
    const ProcessResult run =
        RunProcess({DisplayProgram(), "snapshot", "--device", device.Path(), out}, within);
    const auto took = Clock::now() - start;
    EXPECT_LT(took, 10s) << "the command did not end while the device kept sending";
    const bool atOpening = run.err.find("InitConnect: Не удается очистить очередь приема!\n") !=
                           std::string::npos;
    const bool inTransfer = run.err.starts_with("ReceiveImage: ");
    EXPECT_TRUE(atOpening || inTransfer) << run.err;
    EXPECT_EQ(run.exitCode, atOpening ? 1 : 2) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    std::printf("snapshot against a never-ending sender: exit %d after %.1f s\n", run.exitCode,
                std::chrono::duration<double>(took).count());
}

TEST(DeviceFaults, LogoWhoseClosingCommandIsNotWrittenFails)
{
    // The upload is answered; then the device takes no more bytes and goes away while the
    // host's 2,400-baud command waits to be written.
    PtyDevice device;
    ASSERT_FALSE(device.Path().empty());
    ASSERT_TRUE(device.SetFault(LineFault::GoneAfterUpload));
    const ScratchDirectory dir;
    const std::string picture = dir / "logo.bmp";
    QString error;
    ASSERT_TRUE(SaveBitmapFile(QString::fromStdString(picture), NewPicture(), error))
        << error.toStdString();

    const ProcessResult run =
        RunProcess({DisplayProgram(), "logo", "--device", device.Path(), picture});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("closing command"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Error 2!"), std::string::npos) << run.err;
}

TEST(DeviceFaults, DeviceAtTheWrongBaudRate)
{
    // A device at 115,200 baud: the host's UART sees framing errors, 0 bytes.
    const std::vector<std::uint8_t> seen = ReceivedAtWrongBaud(0x34, kWrongDeviceBaud, 8'000'000);
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.front(), 0);

    PtyDevice device;
    ASSERT_FALSE(device.Path().empty());
    WindowRig window(MakeTtyBackend(device.Path()));
    ASSERT_TRUE(device.SetFault(LineFault::WrongBaud));
    ExpectOneLine(window.Snapshot(), QString::fromUtf8("ReceiveImage: Неверный первый ответ: 0"),
                  "Error 2!");

    const std::string picture = WriteLogoPicture(window);
    const CommandOutcome logo = window.Logo(picture);
    ExpectEnded(logo);
    EXPECT_EQ(Text(logo.lines), "SaveLogo: Неверный первый ответ: 0");

    ASSERT_TRUE(device.SetFault(LineFault::None));
    ExpectSnapshotWorked(window.Snapshot(), window);
}

TEST(DeviceFaults, LinksReopenedInALoop)
{
    const ScratchDirectory dir;
    const std::string log = dir / "emulator.json";
    Emulator emulator({"--log", log});
    ASSERT_TRUE(emulator.Running());
    WindowRig window(MakeTtyBackend(emulator.Path()));
    const std::string picture = WriteLogoPicture(window);

    constexpr int kRounds = 30;
    const QuietPool pool;
    Resources afterFirst;
    int logos = 0;
    for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE(round);
        ExpectSnapshotWorked(window.Snapshot(), window);
        if (round % 5 == 4) {
            const CommandOutcome logo = window.Logo(picture);
            ExpectEnded(logo);
            EXPECT_TRUE(logo.lines.isEmpty()) << Text(logo.lines);
            ++logos;
        }
        if (round == 4)  // once every kind of command has run
            afterFirst = QuietResources();
    }
    const Resources end = QuietResources();
    EXPECT_EQ(end.descriptors, afterFirst.descriptors) << "descriptors leak per command";
    EXPECT_EQ(end.threads, afterFirst.threads) << "threads leak per command";

    // The emulator rewrites its log after each exchange; give it a moment for the last one.
    const Clock::time_point until = Clock::now() + 5s;
    while (EmulatorCounter(log, "kbCommands") < logos && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(EmulatorCounter(log, "framesSent"), kRounds);
    EXPECT_EQ(EmulatorCounter(log, "logosReceived"), logos);
    EXPECT_EQ(EmulatorCounter(log, "kbCommands"), logos);
}

}  // namespace
}  // namespace ravik::reliability
