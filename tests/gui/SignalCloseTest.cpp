// SPDX-License-Identifier: Apache-2.0
// Ctrl+C, SIGTERM, SIGHUP and SIGQUIT as the window meets them: a stop request, asked for from
// another thread as the signal watcher does, closes the window the way a user's close does and
// ends the event loop with the command line's status for that signal.

#include "SignalClose.h"
#include "Commands.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <thread>

namespace ravik {
namespace {

using test::FormOnSimulator;
using test::ReadBytes;
using test::WriteBytes;

const QByteArray kFiveEmptyLines = "\r\n\r\n\r\n\r\n\r\n";
// Only against a hang: a stop that works ends the loop long before.
constexpr int kHangBoundMs = 30'000;

enum class Moment { Idle, LiveView };

struct Stop {
    const char* name;
    int signal;
    Moment moment;
    bool settingsChanged;
    int status;
    std::string line;
};

void PrintTo(const Stop& c, std::ostream* os)
{
    *os << c.name;
}

class SignalCloseTest : public ::testing::TestWithParam<Stop>, public FormOnSimulator {
protected:
    QString SettingsFile() const { return directory.File("Settings.txt"); }

    static ino_t Inode(const QString& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &status), 0);
        return status.st_ino;
    }

    // Runs the event loop as the program does until the stop ends it; false when it hung.
    bool RunUntilStopped(const SignalClose& close)
    {
        bool hung = false;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [&] {
            hung = true;
            QCoreApplication::exit(-1);
        });
        bound.start(kHangBoundMs);
        const int status = QApplication::exec();
        EXPECT_EQ(status, close.ExitStatus());
        return !hung;
    }

    StopRequest stop;
};

TEST_P(SignalCloseTest, ClosesTheWindowAsAUserDoesWithTheCommandLinesStatus)
{
    const Stop& c = GetParam();
    WriteBytes(SettingsFile(), kFiveEmptyLines);
    OpenForm();
    const ino_t before = Inode(SettingsFile());
    if (c.settingsChanged)
        Settings.ScreenFileName = "shot.bmp";
    const SignalClose close(*form, stop);

    std::jthread watcher;
    const auto requestFromAnotherThread = [&] {
        watcher = std::jthread([this, signal = c.signal] { stop.Request(signal); });
    };
    int framesAtStop = -1;
    if (c.moment == Moment::LiveView) {
        // Asked for once live view has a frame; live view ends with the window.
        auto* timer = new QTimer(form.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, form.get(), [&, timer] {
            if (display->Count().framesSent >= 1 && framesAtStop < 0) {
                framesAtStop = display->Count().framesSent;
                requestFromAnotherThread();
                timer->stop();
            }
        });
        timer->start();
        QTimer::singleShot(0, form.get(), [this] { LiveViewClick(*form); });
    } else {
        requestFromAnotherThread();
    }

    ASSERT_TRUE(RunUntilStopped(close)) << "the stop did not end the event loop";
    EXPECT_TRUE(close.Closed());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(LiveViewRunning());
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(close.ExitStatus(), c.status);
    EXPECT_EQ(close.StopLines().toStdString(), c.line);
    // Written as at any close: only when something changed, and then whole.
    if (c.settingsChanged) {
        EXPECT_EQ(ReadBytes(SettingsFile()), "\r\n\r\n\r\n\r\nshot.bmp\r\n");
    } else {
        EXPECT_EQ(ReadBytes(SettingsFile()), kFiveEmptyLines);
        EXPECT_EQ(Inode(SettingsFile()), before) << "an unchanged settings file was rewritten";
    }
}

const std::string kClosed =
    ": the window is closed and the link with it; start ravik-display again to go on.";

INSTANTIATE_TEST_SUITE_P(Signals, SignalCloseTest,
                         ::testing::Values(Stop{"CtrlCIdle", SIGINT, Moment::Idle, false, 130,
                                                "Stopped by Ctrl+C" + kClosed},
                                           Stop{"TermDuringLiveView", SIGTERM, Moment::LiveView,
                                                false, 143, "Stopped by SIGTERM" + kClosed},
                                           Stop{"HangUpDuringLiveViewWithNewSettings", SIGHUP,
                                                Moment::LiveView, true, 129,
                                                "Stopped by SIGHUP" + kClosed},
                                           Stop{"QuitWithNewSettings", SIGQUIT, Moment::Idle, true,
                                                131, "Stopped by SIGQUIT" + kClosed}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// Nobody is there to answer the question a failed write asks at a user's close: the window
// closes anyway, and standard error says why the settings were not kept.
TEST_F(SignalCloseTest, SettingsThatCannotBeWrittenAreToldAndTheWindowClosesAnyway)
{
    OpenForm();
    SettingsPath = directory.File("gone/Settings.txt").toStdString();
    Settings.ScreenFileName = "shot.bmp";
    const SignalClose close(*form, stop);
    const std::jthread watcher([this] { stop.Request(SIGTERM); });

    ASSERT_TRUE(RunUntilStopped(close));
    EXPECT_TRUE(close.Closed());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const QStringList lines = close.StopLines().split('\n');
    ASSERT_EQ(lines.size(), 2) << close.StopLines().toStdString();
    EXPECT_EQ(lines[0].toStdString(), "Stopped by SIGTERM" + kClosed);
    EXPECT_TRUE(lines[1].contains(directory.File("gone/Settings.txt"))) << lines[1].toStdString();
}

}  // namespace
}  // namespace ravik
