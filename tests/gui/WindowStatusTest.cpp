// SPDX-License-Identifier: Apache-2.0
// What the window says of what happened: the reason under the error caption, the device in the
// title, live view's frame count, where a save went, the seam of a frame that broke off; and
// all of it in the user's language.

#include "Commands.h"
#include "GuiTestSupport.h"
#include "ImageSurface.h"
#include "Language.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "QuickSave.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace ravik {
namespace {

using test::FormOnSimulator;

// Drives the window against a simulated display and reads what its labels, title, picture and
// dialogs then show. A test sets the simulator's faults or the dialogs' answers, calls a click
// function and checks the result right after it returns. The picture's own pixels are compared
// with a grab of the widget to tell marks from content. The chosen language outlives a window, so
// the fixture puts the source texts back when a test ends.
class WindowStatusTest : public ::testing::Test, public FormOnSimulator {
protected:
    ~WindowStatusTest() override { UseLanguage({}, {}); }

    void UseTranslation(const char* language)
    {
        // UseLanguage returns the language it chose, or an empty string, so a missing translation
        // fails here. ASSERT_EQ leaves this helper only; the calling test still runs on.
        ASSERT_EQ(UseLanguage({language}, {RAVIK_BUILD_TRANSLATIONS}), language);
    }

    // The widget as the screen shows it, mark included.
    QImage Shown() { return form->Image->grab().toImage().convertToFormat(kPictureFormat); }

    // Runs `step` at every point where a device command lets window messages run.
    void BetweenFrames(std::function<void()> step)
    {
        // The form owns the timer, so it goes with the form at the latest. With interval 0 it
        // fires whenever the event loop gets to run, and nothing here stops it: a step has to
        // check for itself whether there is work to do.
        auto* timer = new QTimer(form.get());
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, form.get(), std::move(step));
        timer->start();
    }
};

TEST_F(WindowStatusTest, TheReasonIsALineUnderTheCaptionInTheEmptyBand)
{
    display->Faults().absent = true;
    OpenForm();
    ScreenButtonClick(*form);
    ASSERT_TRUE(form->MsgLabel->isVisible());
    ASSERT_TRUE(form->ReasonLabel->isVisible());
    EXPECT_EQ(form->ReasonLabel->text(), form->MsgLabel->toolTip());
    EXPECT_TRUE(form->ReasonLabel->text().startsWith(QString::fromUtf8("Устройство не найдено")));
    // Worded for the window: nothing of the command line.
    EXPECT_FALSE(form->ReasonLabel->text().contains(QLatin1String("--")));
    const QRect reason = form->ReasonLabel->geometry();
    // The bound is the caption's top plus its font's ascent, not the bottom of its label, so the
    // two labels' rectangles may overlap below the letters.
    EXPECT_GE(reason.top(), form->MsgLabel->y() + QFontMetrics(form->MsgLabel->font()).ascent());
    EXPECT_LE(reason.bottom(), form->Image->geometry().top());
    EXPECT_FALSE(reason.intersects(form->ScreenButton->geometry()));
    // The longest reasons fit in it whole.
    EXPECT_LE(form->ReasonLabel->heightForWidth(reason.width()), reason.height())
        << form->ReasonLabel->text().toStdString();

    // The form stays open: a good snapshot has to take the old reason away by itself.
    display->Faults().absent = false;
    ScreenButtonClick(*form);
    EXPECT_FALSE(form->ReasonLabel->isVisible());
}

TEST_F(WindowStatusTest, TheTitleNamesTheDevice)
{
    OpenForm();
    form->ShowDevice(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Ravik Display — /dev/ttyUSB0"));
}

TEST_F(WindowStatusTest, LiveViewCountsItsFramesAndTheCountGoesWithIt)
{
    OpenForm();
    QStringList seen;
    // The step can also run while live view is off, hence the check. Its LiveViewClick is made
    // from inside the first one and is what ends live view once three frames are sent.
    BetweenFrames([&] {
        if (!LiveViewRunning())
            return;
        seen << form->StatusLabel->text();
        if (display->Count().framesSent >= 3)
            LiveViewClick(*form);
    });
    // Returns only after the step above has ended live view, so the texts are already gathered
    // when the checks below run. Without that step in place first, nothing here would stop it.
    LiveViewClick(*form);
    ASSERT_GE(seen.size(), 3);
    // The count starts at 0, shown before the first frame is counted.
    EXPECT_EQ(seen.front(), QString::fromUtf8("Живой просмотр: кадр 0"));
    EXPECT_TRUE(seen.contains(QString::fromUtf8("Живой просмотр: кадр 2")));
    EXPECT_FALSE(form->StatusLabel->isVisible());
}

TEST_F(WindowStatusTest, AFrameThatBrokeOffIsMarkedOverThePictureNotInIt)
{
    OpenForm();
    // A bad checksum in group 10 leaves 80 good rows, 0 to 79; row 80 is the first one missing.
    display->Faults().badSumGroup = 10;
    ScreenButtonClick(*form);
    ASSERT_EQ(form->MsgLabel->text(), "Error 2!");
    EXPECT_EQ(form->Image->ArrivedRows(), 80);
    EXPECT_TRUE(form->Image->ArrivalBroken());

    const QImage shown = Shown();
    const QImage& picture = form->Image->Picture();
    // Rows that never arrived still hold white in the picture, but do not look like white
    // screen content: the seam is drawn right under row 79 and the rest is hatched.
    EXPECT_EQ(picture.pixel(5, 80), qRgb(255, 255, 255));
    EXPECT_NE(shown.pixel(5, 80), qRgb(255, 255, 255));
    // Samples 398 rows (82 to 479) at 92 columns, 36616 points. Hatching leaves gaps where the
    // picture shows through, so the test asks for more than 1000 differences and not for one at
    // every point.
    int marked = 0;
    for (int y = 82; y < 480; ++y)
        for (int x = 0; x < 640; x += 7)
            marked += shown.pixel(x, y) != picture.pixel(x, y);
    EXPECT_GT(marked, 1000);
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(shown.pixel(320, y), picture.pixel(320, y)) << y;

    // The picture saved holds no mark.
    dialogs.saveAnswer = [&] { return test::Chosen(directory.File("broken.bmp")); };
    SaveScreenButtonClick(*form);
    QImage saved(directory.File("broken.bmp"));
    // QImage equality depends on the pixel format too, so the loaded file is brought to the
    // picture's format before the two are compared.
    EXPECT_EQ(saved.convertToFormat(kPictureFormat), picture);

    display->Faults().badSumGroup = -1;
    ScreenButtonClick(*form);
    // A whole frame clears the mark: ArrivedRows tests false again, and the grab equals the
    // picture pixel for pixel.
    EXPECT_FALSE(form->Image->ArrivedRows());
    EXPECT_EQ(Shown(), form->Image->Picture());
}

TEST_F(WindowStatusTest, ASaveSaysWhereTheFileWentOrWhyNot)
{
    OpenForm();
    // The name has no extension, so the format can come only from the filter chosen below.
    const QString png = directory.File("second");
    dialogs.saveAnswer = [&] { return test::Chosen(png); };
    dialogs.saveFilterAnswer = QStringLiteral("PNG (*.png)");
    SaveScreenButtonClick(*form);
    EXPECT_EQ(form->StatusLabel->text(), QString::fromUtf8("Сохранено в ") + png);
    QFile written(png);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(4) == QByteArray("\x89PNG", 4)) << "the PNG filter writes PNG";

    const QString missing = directory.File("no-such-folder/shot.bmp");
    dialogs.saveAnswer = [&] { return test::Chosen(missing); };
    SaveScreenButtonClick(*form);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains(QLatin1String("No such file or directory")))
        << dialogs.errors.front().toStdString();
    // The status line repeats the dialog's text behind its own prefix, so both give the same
    // reason.
    EXPECT_EQ(form->StatusLabel->text(),
              QString::fromUtf8("Не сохранено: ") + dialogs.errors.front());
}

TEST_F(WindowStatusTest, AFailedQuickSaveNamesTheSystemsReason)
{
    OpenForm();
    // A folder where no file can be made, whoever runs the test.
    Settings.ScreenFileName = "/proc/self/old.bmp";
    QuickSaveClick(*form);
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString error = dialogs.errors.front();
    // Quick save puts a new name in the folder of Settings.ScreenFileName: from /proc/self/old.bmp
    // it tries /proc/self/snapshot- with more text and .bmp after it.
    EXPECT_TRUE(error.startsWith(QLatin1String("Cannot create file /proc/self/snapshot-")))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QLatin1String(".bmp: No such file or directory")))
        << error.toStdString();
    EXPECT_EQ(form->StatusLabel->text(), QString::fromUtf8("Не сохранено: ") + error);

    // With the name empty there is no folder to take from it, and the same click succeeds; its
    // status replaces the failure's.
    Settings.ScreenFileName.clear();
    QuickSaveClick(*form);
    EXPECT_TRUE(form->StatusLabel->text().startsWith(QString::fromUtf8("Сохранено в ")));
}

TEST_F(WindowStatusTest, InEnglishEveryCaptionReasonAndButtonIsEnglish)
{
    UseTranslation("en");
    display->Faults().badSumGroup = 10;
    OpenForm();
    EXPECT_EQ(form->ScreenButton->text(), "Snapshot");
    EXPECT_EQ(form->SaveScreenButton->text(), "Save");
    QStringList actions;
    for (const QAction* action : form->Image->actions())
        actions << action->text();
    EXPECT_EQ(actions, (QStringList{"Copy", "Save now", "Live view"}));
    ScreenButtonClick(*form);
    EXPECT_EQ(form->MsgLabel->text(), "Error 2!");
    EXPECT_EQ(form->ReasonLabel->text(),
              "The device did not answer as it should; switch it off and on again, then press "
              "Snapshot again.");
    // The message list keeps the technical wording: the group number stands here, while the reason
    // label only tells the user what to do.
    EXPECT_EQ(form->Messages().Lines(),
              QStringList{"ReceiveImage: Checksum error in row group: 10"});
    // No filters recorded yet means that the failed snapshot opened no save dialog; the one entry
    // below comes from the save click.
    EXPECT_EQ(dialogs.saveFilters.size(), 0);
    SaveScreenButtonClick(*form);
    EXPECT_EQ(dialogs.saveFilters, QStringList{"Bitmap (*.bmp);;PNG (*.png)"});
}

TEST_F(WindowStatusTest, InRussianTheWindowsFiltersAndReportsAreRussian)
{
    UseTranslation("ru");
    OpenForm();
    // This caption is Russian in the source as well, so it alone would not show that a translation
    // is loaded. UseTranslation has checked that.
    EXPECT_EQ(form->ScreenButton->text(), QString::fromUtf8("Снимок"));
    const QString missing = directory.File("no-such-folder/shot.bmp");
    dialogs.saveAnswer = [&] { return test::Chosen(missing); };
    SaveScreenButtonClick(*form);
    EXPECT_EQ(dialogs.saveFilters,
              QStringList{QString::fromUtf8("Рисунок BMP (*.bmp);;Рисунок PNG (*.png)")});
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().startsWith(QString::fromUtf8("Не удается создать файл ")))
        << dialogs.errors.front().toStdString();
}

}  // namespace
}  // namespace ravik
