// SPDX-License-Identifier: Apache-2.0
// The snapshot filling the picture area block by block, and live view: snapshots one after
// another on the simulated display, stopped by F5, a failure or closing the window.

#include "Commands.h"
#include "GuiTestSupport.h"
#include "ImageSurface.h"
#include "PictureArea.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

// Checks that received blocks are painted while a transfer runs, and that live view takes frames
// until F5, a fault or a close ends it. PaintLog filters the picture area's events and samples the
// state at each paint. LiveViewTest feeds keys in through Qt's own key entry point and uses a
// zero-interval timer to act between frames. Live view runs inside the call that starts it, so
// only such a timer step can reach it, and the checks after the call see its end state.
void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                       const QString& text, bool autorep, ushort count);

namespace ravik {
namespace {

using test::FormOnSimulator;

// Notes every paint of the picture area with the progress bar's position at that moment, and
// whether an event posted meanwhile was delivered.
class PaintLog final : public QObject {
public:
    // The flag is a copy taken at the time of the paint, so an event delivered later does not
    // alter earlier entries.
    struct Paint {
        QRect rect;
        int progress;
        bool postedDelivered;
    };

    // The form must outlive the log, which reads the progress bar through its reference at every
    // paint.
    PaintLog(TMainForm& form) : form_(form) { form.Image->installEventFilter(this); }

    std::vector<Paint> paints;
    std::function<void()> onPaint;
    bool postedDelivered = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            paints.push_back({static_cast<QPaintEvent*>(event)->rect(),
                              form_.MainProgressBar->value(), postedDelivered});
            // Runs after the entry is added, so the callback finds the current paint already
            // counted.
            if (onPaint)
                onPaint();
        }
        // False lets the event go on, so the picture area still paints itself.
        return false;
    }
    bool event(QEvent* event) override
    {
        // The test posts this event to the log itself; its arrival shows that posted events were
        // being delivered.
        if (event->type() == QEvent::User) {
            postedDelivered = true;
            return true;
        }
        return QObject::event(event);
    }

private:
    TMainForm& form_;
};

class LiveViewTest : public ::testing::Test, public FormOnSimulator {
protected:
    void PressF5()
    {
        // Enters where keys from the window system do, so Qt's shortcut handling gets to see F5.
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier,
                          QString(), false, 1);
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier,
                          QString(), false, 1);
    }

    // Runs `step` at every point where live view lets window messages run.
    void BetweenFrames(std::function<void()> step)
    {
        // The form owns the timer, which goes on firing until the form is destroyed, so a step
        // must itself guard against acting twice.
        auto* timer = new QTimer(form.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, form.get(), std::move(step));
        timer->start();
    }

    int Frames() const { return display->Count().framesSent; }

    bool ShowsTheScreen() const
    {
        const auto screen = [&](int x, int y) { return test::ScreenColour(*display, x, y); };
        return test::CountDifferences(form->Image->Picture(), 0, kScreenHeight, kScreenWidth,
                                      screen) == 0;
    }
};

TEST_F(LiveViewTest, ASnapshotPaintsEachBlocksEightRowsAsItArrivesLettingNoInputThrough)
{
    OpenForm();
    PaintLog log(*form);
    // The fifth paint is that of block 4. An event posted there would show up as delivered in a
    // later block's entry if the transfer let events run.
    log.onPaint = [&] {
        if (log.paints.size() == 5)
            QCoreApplication::postEvent(&log, new QEvent(QEvent::User));
    };
    ScreenButtonClick(*form);

    // Later paints are allowed, but fewer than 60 would put the loop below outside the vector.
    ASSERT_GE(log.paints.size(), 60u);
    for (int g = 0; g < 60; ++g) {
        // The last block starts at row 8 * 59 = 472, where 480 - 472 = 8 leaves no room for a
        // seam.
        const PaintLog::Paint& paint = log.paints[static_cast<std::size_t>(g)];
        // The block's eight rows and the seam under them.
        EXPECT_EQ(paint.rect, QRect(0, 8 * g, 640, std::min(8 + kArrivalSeamRows, 480 - 8 * g)))
            << g;
        EXPECT_EQ(paint.progress, ProgressAfterGroup(g)) << g;
        EXPECT_FALSE(paint.postedDelivered) << "an event ran during the transfer, block " << g;
    }
    EXPECT_TRUE(ShowsTheScreen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.postedDelivered);  // it waited for the command to end
}

TEST_F(LiveViewTest, F5StartsAndStopsItAndTheBusyGuardTreatsItLikeAClick)
{
    OpenForm();
    ASSERT_EQ(form->LiveViewAction->shortcut(), QKeySequence(Qt::Key_F5));
    bool acted = false;
    bool busyWhileRunning = false;
    BetweenFrames([&] {
        if (LiveViewRunning() && Frames() > 20)
            LiveViewClick(*form);  // F5 did not reach it: the test fails rather than hangs
        // Acts once, after the second frame, which is why the counts below must be exactly 2.
        if (acted || !LiveViewRunning() || Frames() < 2)
            return;
        acted = true;
        // Handled between frames: a snapshot click does nothing, F5 asks live view to stop.
        busyWhileRunning = Busy && form->LiveViewAction->isChecked();
        form->ScreenButton->click();
        PressF5();
    });
    PressF5();
    QCoreApplication::processEvents();
    EXPECT_TRUE(acted);
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_EQ(Frames(), 2);
    // Neither the click nor live view itself asked for a third snapshot after F5.
    EXPECT_EQ(display->Count().snapshotRequests, 2);
    EXPECT_TRUE(ShowsTheScreen());
    EXPECT_FALSE(form->LiveViewAction->isChecked());
    EXPECT_FALSE(form->MainProgressBar->isVisible());
    EXPECT_FALSE(form->MsgLabel->isVisible());
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
}

TEST_F(LiveViewTest, F5HandledWhileASnapshotRunsDoesNothing)
{
    OpenForm();
    // Waits in the queue until the snapshot lets messages run, as a click would.
    QMetaObject::invokeMethod(form->LiveViewAction, "trigger", Qt::QueuedConnection);
    ScreenButtonClick(*form);
    EXPECT_EQ(display->Count().snapshotRequests, 1);
    EXPECT_FALSE(LiveViewRunning());
    // Triggering a checkable action toggles it, so a refused start has to take the check mark off
    // again.
    EXPECT_FALSE(form->LiveViewAction->isChecked());
    EXPECT_FALSE(Busy);
}

TEST_F(LiveViewTest, AFailureStopsItAndShowsTheError)
{
    struct Case {
        const char* name;
        std::function<void(sim::FaultPlan&)> fault;
        const char* label;
    };
    const Case cases[] = {
        {"link", [](sim::FaultPlan& f) { f.absent = true; }, "Error 1!"},
        {"transfer", [](sim::FaultPlan& f) { f.badSumGroup = 10; }, "Error 2!"},
    };
    for (const Case& c : cases) {
        // Frame counts and faults belong to the display, so each case gets a fresh one, with a
        // backend bound to it before the window opens.
        display = std::make_shared<sim::SimDisplay>();
        Port.UseBackend(sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false}));
        OpenForm();
        bool faulted = false;
        BetweenFrames([&] {
            // Two good frames come first, so the fault hits a live view that is already running
            // and the count stays at 2.
            if (!faulted && Frames() == 2) {
                faulted = true;
                c.fault(display->Faults());
            }
        });
        LiveViewClick(*form);
        EXPECT_EQ(Frames(), 2) << c.name;
        EXPECT_TRUE(form->MsgLabel->isVisible()) << c.name;
        EXPECT_EQ(form->MsgLabel->text(), c.label) << c.name;
        EXPECT_FALSE(form->MainProgressBar->isVisible()) << c.name;
        EXPECT_FALSE(form->LiveViewAction->isChecked()) << c.name;
        EXPECT_FALSE(Busy) << c.name;
        EXPECT_FALSE(Port.IsOpen()) << c.name;
        // The timer's step refers to variables of this loop pass, so the form and its timer must
        // go before the pass ends.
        form.reset();
    }
}

TEST_F(LiveViewTest, ClosingTheWindowStopsItAndWritesTheSettings)
{
    OpenForm();
    Settings.ScreenFileName = "kept.bmp";
    BetweenFrames([&] {
        // The count stays at 2 while the timer keeps firing; the visibility check prevents a
        // second close.
        if (form->isVisible() && Frames() == 2)
            form->close();
    });
    LiveViewClick(*form);
    EXPECT_EQ(Frames(), 2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(test::ReadBytes(directory.File("Settings.txt")), "\r\n\r\n\r\n\r\nkept.bmp\r\n");
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
}

}  // namespace
}  // namespace ravik
