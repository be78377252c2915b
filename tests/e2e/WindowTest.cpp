// SPDX-License-Identifier: Apache-2.0
// The window in a real X server: a user clicks "Снимок", the picture area shows the device's
// screen, the user closes the window through the window manager; live view started and
// stopped with F5, its frames counted in the emulator's log.
//
// The test starts an X server of its own (Xvfb) and runs itself again on it; that inner run
// finds RAVIK_E2E_IN_XVFB set and drives the window with xdotool, reads its position with
// xwininfo, takes a screenshot with ImageMagick's import and closes it with wmctrl under
// openbox.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ReadText;

constexpr char kInsideXvfb[] = "RAVIK_E2E_IN_XVFB";
constexpr char kWindowTitle[] = "Ravik Display";
// The window's own questions and error reports carry the program's name.
constexpr char kQuestionTitle[] = "ravik-display";

// The window names the device it works with in its title.
std::string TitleFor(const std::string& device)
{
    return std::string(kWindowTitle) + " — " + device;
}
// Where the window lays out ScreenButton (160 x 60 at 15, 15) and the picture area (at 10, 180).
constexpr int kScreenButtonCentreX = 15 + 80;
constexpr int kScreenButtonCentreY = 15 + 30;
// SaveScreenButton: 160 x 60 at 195, 15.
constexpr int kSaveScreenButtonCentreX = 195 + 80;
constexpr int kSaveScreenButtonCentreY = 15 + 30;
constexpr int kPictureLeft = 10;
constexpr int kPictureTop = 180;

// The tools that look at the X server are processes of their own: asked a few times a second.
constexpr auto kLookAgain = 100ms;
// What the emulator writes for one whole frame: the first answer, 60 groups with their sums,
// the closing answer.
constexpr std::int64_t kFrameOnTheLine = 1 + kGroupCount * (kGroupBytes + kSumBytes) + 1;

std::optional<std::string> VisibleWindowNamed(const std::string& title)
{
    const ProcessResult search =
        RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    std::istringstream ids(search.out);
    std::string id;
    if (search.exitCode == 0 && std::getline(ids, id) && !id.empty())
        return id;
    return std::nullopt;
}

// The client area's position on the screen. Under a reparenting window manager only
// xwininfo's "Absolute upper-left" is right; xdotool's geometry adds the frame twice.
std::optional<std::pair<int, int>> ClientOrigin(const std::string& window)
{
    const ProcessResult info = RunProcess({"xwininfo", "-id", window});
    std::smatch x;
    std::smatch y;
    static const std::regex absoluteX(R"(Absolute upper-left X:\s+(-?\d+))");
    static const std::regex absoluteY(R"(Absolute upper-left Y:\s+(-?\d+))");
    if (info.exitCode != 0 || !std::regex_search(info.out, x, absoluteX) ||
        !std::regex_search(info.out, y, absoluteY))
        return std::nullopt;
    return std::pair{std::stoi(x[1]), std::stoi(y[1])};
}

// The client area's position once the window manager is done with the window: it is the
// active window and two readings of its position in a row agree.
std::optional<std::pair<int, int>> PlacedAndFocused(const std::string& window)
{
    std::pair<int, int> last{-1'000'000, -1'000'000};  // nowhere a window can be
    std::optional<std::pair<int, int>> placed;
    WaitFor(
        [&] {
            const ProcessResult active = RunProcess({"xdotool", "getactivewindow"});
            const std::optional<std::pair<int, int>> origin = ClientOrigin(window);
            const bool focused = active.exitCode == 0 && active.out == window + "\n";
            if (!origin)
                return false;
            if (focused && *origin == last)
                placed = origin;
            last = *origin;
            return placed.has_value();
        },
        10s, kLookAgain);
    return placed;
}

// Waits until the window for DEVICE is shown, placed and focused, and gives its client area's
// position; a fatal failure of the calling test when it is not.
void WaitUntilPlaced(const std::string& device, std::optional<std::pair<int, int>>& origin)
{
    std::optional<std::string> id;
    ASSERT_TRUE(WaitFor([&] { return (id = VisibleWindowNamed(TitleFor(device))).has_value(); },
                        15s, kLookAgain))
        << "no window titled " << kWindowTitle;
    origin = PlacedAndFocused(*id);
    ASSERT_TRUE(origin) << "the window was never placed and focused";
}

int DifferingPixels(const QImage& screenshot, std::pair<int, int> origin,
                    const std::vector<Colour>& screen)
{
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const QPoint at(origin.first + kPictureLeft + x, origin.second + kPictureTop + y);
            if (!screenshot.rect().contains(at)) {
                ++differing;
                continue;
            }
            const QRgb rgb = screenshot.pixel(at);
            const Colour c = static_cast<Colour>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
            differing += c != screen[static_cast<std::size_t>(y) * kScreenWidth + x];
        }
    return differing;
}

// The real program on the test's X server, working in `folder`.
ProcessOptions OnX(const fs::path& folder)
{
    ProcessOptions options;
    options.workingDirectory = folder;
    options.environment = {{"QT_QPA_PLATFORM", "xcb"}};
    options.captureStderr = false;
    return options;
}

// openbox on the test's X server, so wmctrl can close a window the way a user does. Its log
// goes to a folder of this test's own, since openbox would otherwise share one file with every
// other test running at the same time.
class WindowManager {
public:
    explicit WindowManager(const fs::path& cache)
        : log_(cache / "openbox" / "openbox.log"),
          process_({"openbox", "--sm-disable"}, {.environment = {{"XDG_CACHE_HOME", cache}}})
    {
    }

    // Until openbox manages the screen: it has put _NET_SUPPORTING_WM_CHECK on the root window,
    // which is what wmctrl -m reads. An openbox that has ended is not waited for.
    testing::AssertionResult WaitUntilRunning()
    {
        std::optional<int> ended;
        const bool managing = WaitFor(
            [&] {
                ended = process_.Wait(0ms);
                return ended || RunProcess({"wmctrl", "-m"}).exitCode == 0;
            },
            30s, kLookAgain);
        if (managing && !ended)
            return testing::AssertionSuccess();
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << "openbox did not start: ";
        if (ended)
            failure << "it ended with exit status " << *ended;
        else
            failure << "it still did not manage the screen after 30 s";
        return failure << "\nits stderr: " << process_.Stderr() << "\nits log: " << ReadText(log_);
    }

private:
    fs::path log_;
    ChildProcess process_;
};

void SnapshotThroughTheWindow()
{
    ScratchDirectory dir;
    WindowManager windowManager(dir / "cache");
    ASSERT_TRUE(windowManager.WaitUntilRunning());

    const std::vector<Colour> screen = DevicePicture(6);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    Emulator sim({"--screen", (dir / "screen.bmp").string(), "--log", (dir / "log.json").string()});
    ASSERT_FALSE(sim.Device().empty());

    const fs::path work = dir / "work";
    fs::create_directory(work);
    ChildProcess window({DisplayProgram(), "--device", sim.Device()}, OnX(work));
    std::optional<std::pair<int, int>> origin;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(sim.Device(), origin));

    const ProcessResult click = RunProcess(
        {"xdotool", "mousemove", "--sync", std::to_string(origin->first + kScreenButtonCentreX),
         std::to_string(origin->second + kScreenButtonCentreY), "click", "1"});
    ASSERT_EQ(click.exitCode, 0) << click.err;

    ASSERT_TRUE(WaitFor(
        [&] {
            const std::optional<WireReport> report = ReadWireReport(dir / "log.json");
            return report && report->counters["framesSent"].toInt() >= 1;
        },
        20s, kLookAgain))
        << "the emulator never sent a whole frame";

    int differing = -1;
    WaitFor(
        [&] {
            const fs::path shot = dir / "screenshot.png";
            if (RunProcess({"import", "-window", "root", shot.string()}).exitCode != 0)
                return false;
            QImage screenshot(QString::fromStdString(shot.string()));
            differing = DifferingPixels(screenshot, *origin, screen);
            return differing == 0;
        },
        10s, kLookAgain);
    EXPECT_EQ(differing, 0) << "pixels of the picture area that differ from the device's screen";

    ASSERT_EQ(RunProcess({"wmctrl", "-c", kWindowTitle}).exitCode, 0);
    EXPECT_EQ(window.Wait(10s), 0) << "the window did not close";
    const std::vector<std::uint8_t> settings = ReadBytes(work / "Settings.txt");
    EXPECT_EQ(std::string(settings.begin(), settings.end()), "\r\n\r\n\r\n\r\n\r\n");
}

// A FIFO where the settings file belongs: the window opens at once, closes when asked, and the
// FIFO is still a FIFO afterwards.
void SettingsFifoNeitherFreezesNorIsReplaced()
{
    ScratchDirectory dir;
    WindowManager windowManager(dir / "cache");
    ASSERT_TRUE(windowManager.WaitUntilRunning());
    const fs::path settings = dir / "Settings.txt";
    ASSERT_EQ(RunProcess({"mkfifo", settings.string()}).exitCode, 0);

    ChildProcess window({DisplayProgram(), "--device", "sim"}, OnX(dir.Path()));
    // Activated, so the settings have been looked at.
    std::optional<std::pair<int, int>> origin;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced("sim", origin));
    ASSERT_EQ(RunProcess({"wmctrl", "-c", kWindowTitle}).exitCode, 0);
    EXPECT_EQ(window.Wait(10s), 0) << "the window did not close";
    EXPECT_TRUE(fs::is_fifo(settings));
}

// An X server of the test's own. Xvfb picks a display number no other server holds
// (-displayfd) and writes it once it takes connections, so tests running side by side never
// meet on one display, and nothing waits for a time. What it says goes to `log`.
class VirtualScreen {
public:
    explicit VirtualScreen(const fs::path& log)
        : log_(log), process_({"sh", "-c",
                               "exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp "
                               "-noreset 2>\"$0\"",
                               log.string()},
                              {.captureStdout = true, .captureStderr = false})
    {
        if (const std::optional<std::string> number = process_.ReadLine(30s); number)
            display_ = ":" + *number;
    }
    // ":N", or empty when it did not start.
    const std::string& Display() const { return display_; }
    std::string Log() const { return ReadText(log_); }

private:
    fs::path log_;
    ChildProcess process_;  // stopped by its pid when the test ends
    std::string display_;
};

// Runs one of the tests above again on a fresh X server.
void RunInsideXvfb(const std::string& testName, void (*test)())
{
    if (std::getenv(kInsideXvfb)) {
        test();
        return;
    }
    if (!FindProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const ScratchDirectory dir;
    const VirtualScreen screen(dir / "Xvfb.log");
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start: " << screen.Log();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    ProcessOptions inside;
    // The server takes connections from this machine without a cookie.
    inside.environment = {{kInsideXvfb, "1"}, {"DISPLAY", screen.Display()}, {"XAUTHORITY", ""}};
    inside.timeout = 120s;
    const ProcessResult run = RunProcess({self, "--gtest_filter=Window." + testName}, inside);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err << "\nXvfb: " << screen.Log();
}

TEST(Window, SnapshotThroughTheWindow)
{
    RunInsideXvfb("SnapshotThroughTheWindow", SnapshotThroughTheWindow);
}

TEST(Window, SettingsFifoNeitherFreezesNorIsReplaced)
{
    RunInsideXvfb("SettingsFifoNeitherFreezesNorIsReplaced",
                  SettingsFifoNeitherFreezesNorIsReplaced);
}

// Frames the emulator has sent by its log, once the log holds them all: it is rewritten after
// a quiet moment on the line, so only once live view has stopped.
int FramesSentOnceQuiet(const fs::path& log)
{
    int frames = -1;
    for (int same = 0; same < 2;) {  // three readings, each longer than the quiet moment apart
        std::this_thread::sleep_for(400ms);
        const std::optional<WireReport> report = ReadWireReport(log);
        const int now = report ? report->counters["framesSent"].toInt() : -1;
        same = now == frames && now >= 0 ? same + 1 : 0;
        frames = now;
    }
    return frames;
}

void LiveViewThroughTheWindow()
{
    ScratchDirectory dir;
    WindowManager windowManager(dir / "cache");
    ASSERT_TRUE(windowManager.WaitUntilRunning());
    Emulator sim({"--log", (dir / "log.json").string()});
    ASSERT_FALSE(sim.Device().empty());
    const fs::path work = dir / "work";
    fs::create_directory(work);
    ChildProcess window({DisplayProgram(), "--device", sim.Device()}, OnX(work));
    std::optional<std::pair<int, int>> origin;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(sim.Device(), origin));
    // A click on the picture area makes sure the window has the keyboard.
    ASSERT_EQ(RunProcess({"xdotool", "mousemove", "--sync",
                          std::to_string(origin->first + kPictureLeft + 320),
                          std::to_string(origin->second + kPictureTop + 240), "click", "1"})
                  .exitCode,
              0);
    const auto pressF5 = [] { ASSERT_EQ(RunProcess({"xdotool", "key", "F5"}).exitCode, 0); };

    // Live view runs until stopped: two frames' worth have gone out before F5 stops it. (How
    // many frames a second it takes is a figure of bench/.)
    const auto sentAtLeast = [&](std::int64_t bytes) {
        const std::int64_t before = sim.BytesWritten();
        return WaitFor([&] { return sim.BytesWritten() - before >= bytes; }, 30s);
    };
    pressF5();
    EXPECT_TRUE(sentAtLeast(2 * kFrameOnTheLine)) << "live view did not go on to a second frame";
    pressF5();
    const int stopped = FramesSentOnceQuiet(dir / "log.json");
    EXPECT_GE(stopped, 2);

    // Started again, then the window is closed once a whole frame more has gone out: live view
    // ends with it, the settings written.
    pressF5();
    EXPECT_TRUE(sentAtLeast(2 * kFrameOnTheLine)) << "live view did not start again";
    ASSERT_EQ(RunProcess({"wmctrl", "-c", kWindowTitle}).exitCode, 0);
    EXPECT_EQ(window.Wait(10s), 0) << "the window did not close";
    EXPECT_GT(FramesSentOnceQuiet(dir / "log.json"), stopped);
    const std::vector<std::uint8_t> settings = ReadBytes(work / "Settings.txt");
    EXPECT_EQ(std::string(settings.begin(), settings.end()), "\r\n\r\n\r\n\r\n\r\n");
}

TEST(Window, LiveViewThroughTheWindow)
{
    RunInsideXvfb("LiveViewThroughTheWindow", LiveViewThroughTheWindow);
}

// Ctrl+C, SIGTERM, SIGHUP and SIGQUIT sent to the window (started from a terminal, stopped by a
// test farm): it ends as the command line does, with its status and one line, the link closed
// and the line put back as it was found, nothing written that was not asked for.
struct WindowStop {
    const char* name;
    bool liveView;  // else the save dialog is open
    int signal;
    int status;
    std::string line;
};

// A click at (x, y) on the screen. The pointer leaves first: a move to where it already is
// would keep xdotool's --sync waiting for a motion that never comes.
bool ClickAt(int x, int y)
{
    return RunProcess({"xdotool", "mousemove", "0", "0"}).exitCode == 0 &&
           RunProcess({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y),
                       "click", "1"})
                   .exitCode == 0;
}

void OneWindowStop(const WindowStop& c, const fs::path& dir, Emulator& sim)
{
    SCOPED_TRACE(c.name);
    const fs::path work = dir / c.name;
    fs::create_directory(work);
    const std::string settingsBytes = "\r\n\r\n\r\n\r\n\r\n";
    test::WriteBytes(work / "Settings.txt",
                     std::vector<std::uint8_t>(settingsBytes.begin(), settingsBytes.end()));
    struct stat before {};
    ASSERT_EQ(::stat((work / "Settings.txt").c_str(), &before), 0);
    const std::optional<LineState> lineBefore = LineSettings(sim.Device());
    ASSERT_TRUE(lineBefore);

    ProcessOptions options = OnX(work);
    options.captureStderr = true;
    ChildProcess window({DisplayProgram(), "--device", sim.Device()}, options);
    std::optional<std::pair<int, int>> origin;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(sim.Device(), origin));
    if (c.liveView) {
        ASSERT_TRUE(
            ClickAt(origin->first + kPictureLeft + 320, origin->second + kPictureTop + 240));
        const std::int64_t sent = sim.BytesWritten();
        ASSERT_EQ(RunProcess({"xdotool", "key", "F5"}).exitCode, 0);
        // Live view is well under way: a frame and more have gone out, the next one is coming.
        ASSERT_TRUE(
            WaitFor([&] { return sim.BytesWritten() - sent > kFrameOnTheLine + 10'000; }, 30s))
            << "live view did not start";
    } else {
        ASSERT_TRUE(ClickAt(origin->first + kSaveScreenButtonCentreX,
                            origin->second + kSaveScreenButtonCentreY));
        // Qt's own save dialog, titled in Qt's words for the C locale.
        ASSERT_TRUE(
            WaitFor([&] { return VisibleWindowNamed("Save As").has_value(); }, 15s, kLookAgain))
            << "the save dialog did not open";
    }
    ASSERT_TRUE(window.Kill(c.signal));

    EXPECT_EQ(window.Wait(20s), c.status);
    std::vector<std::string> stopLines;
    std::istringstream err(window.Stderr());
    for (std::string line; std::getline(err, line);)
        if (line.starts_with("Stopped by"))
            stopLines.push_back(line);
    EXPECT_EQ(stopLines, std::vector<std::string>{c.line}) << window.Stderr();
    // The link was closed the normal way: the line is back as it was found.
    const std::optional<LineState> lineAfter = LineSettings(sim.Device());
    ASSERT_TRUE(lineAfter);
    EXPECT_TRUE(*lineBefore == *lineAfter);
    // Nothing changed, so nothing was written: the settings file is the one that was there, and
    // no picture or hidden temporary file was left beside it.
    struct stat after {};
    ASSERT_EQ(::stat((work / "Settings.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    const std::vector<std::uint8_t> settings = ReadBytes(work / "Settings.txt");
    EXPECT_EQ(std::string(settings.begin(), settings.end()), settingsBytes);
    EXPECT_EQ(DirectoryEntries(work), std::vector<std::string>{"Settings.txt"});
}

void SignalsEndTheWindowAsTheyEndACommand()
{
    ScratchDirectory dir;
    WindowManager windowManager(dir / "cache");
    ASSERT_TRUE(windowManager.WaitUntilRunning());
    Emulator sim(std::vector<std::string>{});
    ASSERT_FALSE(sim.Device().empty());
    const std::string closed =
        ": the window is closed and the link with it; start ravik-display again to go on.";
    for (const WindowStop& c : {
             WindowStop{"LiveViewCtrlC", true, SIGINT, 130, "Stopped by Ctrl+C" + closed},
             WindowStop{"LiveViewHangUp", true, SIGHUP, 129, "Stopped by SIGHUP" + closed},
             WindowStop{"SaveDialogTerm", false, SIGTERM, 143, "Stopped by SIGTERM" + closed},
             WindowStop{"SaveDialogQuit", false, SIGQUIT, 131, "Stopped by SIGQUIT" + closed},
         })
        OneWindowStop(c, dir.Path(), sim);
}

TEST(Window, SignalsEndTheWindowAsTheyEndACommand)
{
    RunInsideXvfb("SignalsEndTheWindowAsTheyEndACommand", SignalsEndTheWindowAsTheyEndACommand);
}

// A folder whose name is not UTF-8 ("café" in Latin-1), as the settings remember the last
// save in it: Qt's save dialog shows it with U+FFFD, yet the picture goes where the settings
// say, under its own bytes, and a second save there asks before it replaces the first, as the
// dialog itself asks for names it can see.
void SavesIntoAFolderWhoseNameIsNotUtf8()
{
    ScratchDirectory dir;
    WindowManager windowManager(dir / "cache");
    ASSERT_TRUE(windowManager.WaitUntilRunning());
    const fs::path work = dir / "work";
    fs::create_directory(work);
    const std::string folder = work.string() + "/caf\xe9";
    fs::create_directory(folder);
    const std::string shot = folder + "/shot.bmp";
    const std::string settings = "\r\n\r\n\r\n\r\n" + shot + "\r\n";
    test::WriteBytes(work / "Settings.txt",
                     std::vector<std::uint8_t>(settings.begin(), settings.end()));

    ChildProcess window({DisplayProgram(), "--device", "sim"}, OnX(work));
    std::optional<std::pair<int, int>> origin;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced("sim", origin));
    const auto saveWithTheDialog = [&] {
        ASSERT_TRUE(ClickAt(origin->first + kSaveScreenButtonCentreX,
                            origin->second + kSaveScreenButtonCentreY));
        ASSERT_TRUE(
            WaitFor([&] { return VisibleWindowNamed("Save As").has_value(); }, 15s, kLookAgain))
            << "the save dialog did not open";
        // The preset is taken as it stands.
        ASSERT_EQ(RunProcess({"xdotool", "key", "Return"}).exitCode, 0);
    };

    saveWithTheDialog();
    ASSERT_TRUE(WaitFor([&] { return fs::is_regular_file(shot) && fs::file_size(shot) > 0; }, 15s,
                        kLookAgain))
        << "nothing was saved under the folder's own name";
    const std::optional<DecodedBitmap> saved = ReadBitmap(shot);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, kScreenWidth);

    // Again: the file is there now, though the dialog cannot see it, so the window asks; No
    // keeps it and brings the dialog back, which is then cancelled.
    const auto savedAt = fs::last_write_time(shot);
    saveWithTheDialog();
    ASSERT_TRUE(
        WaitFor([&] { return VisibleWindowNamed(kQuestionTitle).has_value(); }, 15s, kLookAgain))
        << "no question before the file was replaced";
    ASSERT_EQ(RunProcess({"xdotool", "key", "Return"}).exitCode, 0);  // No, the default
    ASSERT_TRUE(WaitFor([&] { return VisibleWindowNamed("Save As").has_value(); }, 15s, kLookAgain))
        << "the save dialog did not come back";
    ASSERT_EQ(RunProcess({"xdotool", "key", "Escape"}).exitCode, 0);
    ASSERT_TRUE(
        WaitFor([&] { return !VisibleWindowNamed("Save As").has_value(); }, 15s, kLookAgain));
    EXPECT_EQ(fs::last_write_time(shot), savedAt);

    ASSERT_EQ(RunProcess({"wmctrl", "-c", kWindowTitle}).exitCode, 0);
    EXPECT_EQ(window.Wait(10s), 0) << "the window did not close";
    const std::vector<std::uint8_t> after = ReadBytes(work / "Settings.txt");
    EXPECT_EQ(std::string(after.begin(), after.end()), settings);
    // Nothing went under the name Qt shows.
    for (const auto& entry : fs::recursive_directory_iterator(work))
        EXPECT_EQ(entry.path().string().find("\xef\xbf\xbd"), std::string::npos)
            << entry.path().string();
}

TEST(Window, SavesIntoAFolderWhoseNameIsNotUtf8)
{
    RunInsideXvfb("SavesIntoAFolderWhoseNameIsNotUtf8", SavesIntoAFolderWhoseNameIsNotUtf8);
}

}  // namespace
}  // namespace ravik::e2e
