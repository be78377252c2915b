// SPDX-License-Identifier: Apache-2.0
// The window as a user meets it: its start-up state, the settings file across a run, and the
// four commands on the simulated display.

#include "BitmapAssertions.h"
#include "BitmapFile.h"
#include "Commands.h"
#include "GuiTestSupport.h"
#include "ImageSurface.h"
#include "PictureArea.h"
#include "PictureFile.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace ravik {
namespace {

using test::FormOnSimulator;
using test::ReadBytes;
using test::WriteBytes;

// Drives the window on the simulated display and checks what reaches the screen, the settings
// file, saved pictures and the wire. A fixture test prepares files, faults or dialog answers and
// calls the command functions directly; a command has ended when its call returns. Settings.txt is
// read when the window opens and written when it closes, so tests put the file in place before
// OpenForm and look at the result after close. Two parameterized suites run one body over many odd
// settings files and logo names.
constexpr Colour kWhite = 0xFFFFFF;
// What a close writes when neither file name is set: five times CR LF, 10 bytes.
const QByteArray kFiveEmptyLines = "\r\n\r\n\r\n\r\n\r\n";

// The helpers that read messages or pixels go through the form, so OpenForm must come before them.
class MainFormTest : public ::testing::Test, public FormOnSimulator {
protected:
    QString SettingsFile() const { return directory.File("Settings.txt"); }
    QStringList MessageLines() { return form->Messages().Lines(); }
    Colour Pixel(int x, int y) const { return ColourFromRgb(form->Image->Picture().pixel(x, y)); }

    // A 320 x 240 bitmap whose colours survive the device's 5 bits a channel unchanged.
    QString WriteQuarterBitmap()
    {
        QImage picture(320, 240, kPictureFormat);
        // Each channel is a multiple of 8 from 0 to 248, so the three low bits that five-bit
        // channels drop are already zero. The pixel (33, 5) gets red 1 * 8 = 8, green 5 * 8 = 40
        // and blue (1 + 0) * 8 = 8.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                picture.setPixel(x, y, qRgb(x % 32 * 8, y % 32 * 8, (x / 32 + y / 32) % 32 * 8));
        const QString path = directory.File("quarter.bmp");
        EXPECT_TRUE(picture.save(path, "BMP"));
        return path;
    }
};

// --- Start-up ---------------------------------------------------------------------------

TEST_F(MainFormTest, StartsWithTheDesignedWindowAndAWhitePicture)
{
    TMainForm& f = OpenForm();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Ravik Display"));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(f.minimumSize(), QSize(652, 668));
    EXPECT_EQ(f.maximumSize(), QSize(652, 668));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);

    // What one control should look like right after the start, before any command has run.
    struct Control {
        QWidget* widget;
        const char* name;
        bool visible;
        QRect geometry;  // empty: as designed, not checked
    };
    const Control controls[] = {
        {f.ScreenButton, "ScreenButton", true, {15, 15, 160, 60}},
        {f.SaveScreenButton, "SaveScreenButton", true, {195, 15, 160, 60}},
        {f.LogoProgButton, "LogoProgButton", false, {375, 15, 160, 60}},
        {f.LogoOpenButton, "LogoOpenButton", false, {585, 15, 60, 60}},
        {f.Logo_Label, "Logo_Label", false, {}},
        {f.MainProgressBar, "MainProgressBar", false, {10, 120, 640, 50}},
        {f.MsgLabel, "MsgLabel", false, {}},
        {f.Image, "Image", true, {10, 180, 640, 480}},
        {f.SettingsMemo, "SettingsMemo", false, {360, 264, 209, 337}},
        {f.MessageMemo, "MessageMemo", false, {72, 264, 209, 337}},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        // Looks the control up by its object name, which ties that name to the member pointer.
        EXPECT_EQ(f.findChild<QWidget*>(control.name), control.widget);
        EXPECT_EQ(control.widget->isVisible(), control.visible);
        if (!control.geometry.isEmpty()) {
            EXPECT_EQ(control.widget->geometry(), control.geometry);
        }
    }
    // The table leaves this label's geometry empty, so its position is checked here without its
    // size.
    EXPECT_EQ(f.MsgLabel->pos(), QPoint(280, 135));
    EXPECT_EQ(f.ScreenButton->text(), QString::fromUtf8("Снимок"));
    EXPECT_EQ(f.SaveScreenButton->text(), QString::fromUtf8("Сохранить"));
    EXPECT_EQ(f.LogoProgButton->text(), QString::fromUtf8("Заставка"));
    EXPECT_EQ(f.LogoOpenButton->text(), QString::fromUtf8("..."));
    EXPECT_EQ(f.MsgLabel->text(), QString::fromUtf8("MsgLabel"));
    EXPECT_FALSE(f.SettingsMemo->isEnabled());
    EXPECT_FALSE(f.MessageMemo->isEnabled());
    EXPECT_EQ(f.MainProgressBar->minimum(), 0);
    EXPECT_EQ(f.MainProgressBar->maximum(), 100);

    EXPECT_EQ(QApplication::focusWidget(), f.ScreenButton);
    const QWidget* const tabOrder[] = {f.MainProgressBar, f.SettingsMemo,   f.ScreenButton,
                                       f.LogoProgButton,  f.LogoOpenButton, f.SaveScreenButton,
                                       f.MessageMemo};
    // The focus chain also runs through the memos' own parts; only the controls count.
    std::vector<const QWidget*> chain;
    const QWidget* widget = f.MainProgressBar;
    // The focus chain is a ring, so a control missing from it would keep the walk going round; the
    // limit of 1000 steps ends it.
    for (int step = 0; step < 1000 && chain.size() < std::size(tabOrder); ++step) {
        if (std::find(std::begin(tabOrder), std::end(tabOrder), widget) != std::end(tabOrder))
            chain.push_back(widget);
        widget = widget->nextInFocusChain();
    }
    // The walk began at the progress bar, so the ring is compared as if cut open at that control.
    EXPECT_EQ(chain, std::vector<const QWidget*>(std::begin(tabOrder), std::end(tabOrder)));

    const QImage& picture = f.Image->Picture();
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // Counting the differing pixels gives one failure for a wrong picture instead of up to 307200.
    EXPECT_EQ(test::CountDifferences(picture, 0, 480, 640, [](int, int) { return kWhite; }), 0);
}

// --- The settings file ------------------------------------------------------------------

TEST_F(MainFormTest, FirstRunCreatesAnEmptyFileAndClosesWithFiveEmptyLines)
{
    OpenForm();
    EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
    // Opening creates the file but writes nothing into it; the five lines appear at close.
    EXPECT_EQ(ReadBytes(SettingsFile()), QByteArray());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadBytes(SettingsFile()), kFiveEmptyLines);
}

TEST_F(MainFormTest, ATwoLineFileIsLeftAloneAtStartAndLosesItsLinesAtClose)
{
    WriteBytes(SettingsFile(), "first\r\nsecond\r\n");
    OpenForm();
    EXPECT_EQ(ReadBytes(SettingsFile()), "first\r\nsecond\r\n");
    // The names are taken from lines four and five, which a file of two lines does not have.
    EXPECT_EQ(Settings.LogoFileName, "");
    EXPECT_EQ(Settings.ScreenFileName, "");
    EXPECT_TRUE(form->close());
    // The text of the first two lines is not carried over; the close writes them empty.
    EXPECT_EQ(ReadBytes(SettingsFile()), kFiveEmptyLines);
}

TEST_F(MainFormTest, AnLfOnlyFilePresetsTheDialogsAndIsWrittenBackWithCrLf)
{
    // Three empty lines come first, so the logo name is on line four and the name of the saved
    // screen on line five.
    WriteBytes(SettingsFile(), "\n\n\n/pics/logo.png\n/shots/s.bmp\n");
    OpenForm();
    EXPECT_EQ(form->Logo_Label->text(), QString::fromUtf8("/pics/logo.png"));
    LogoOpenButtonClick(*form);
    SaveScreenButtonClick(*form);  // both cancelled
    EXPECT_EQ(dialogs.openPresets, std::vector<std::string>{"/pics/logo.png"});
    EXPECT_EQ(dialogs.savePresets, std::vector<std::string>{"/shots/s.bmp"});
    EXPECT_EQ(dialogs.saveFilters, QStringList{"Bitmap (*.bmp);;PNG (*.png)"});
    EXPECT_EQ(Settings.ScreenFileName, "/shots/s.bmp");  // a cancel keeps the name
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadBytes(SettingsFile()), "\r\n\r\n\r\n/pics/logo.png\r\n/shots/s.bmp\r\n");
}

TEST_F(MainFormTest, TheFileStaysWhereItWasReadAfterADialogChangedDirectory)
{
    // Opened while the scratch directory is current, which fixes where the settings file belongs
    // for the rest of the run.
    OpenForm();
    const QString elsewhere = directory.File("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    dialogs.saveAnswer = [&] {
        QDir::setCurrent(elsewhere);  // as the save dialog does
        return test::Chosen(elsewhere + "/snap.bmp");
    };
    SaveScreenButtonClick(*form);
    EXPECT_TRUE(form->close());
    // The saved name is absolute and points into the other directory, while the file holding it
    // stays in the first.
    EXPECT_EQ(ReadBytes(SettingsFile()),
              "\r\n\r\n\r\n\r\n" + QFile::encodeName(elsewhere) + "/snap.bmp\r\n");
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/Settings.txt"));
}

TEST_F(MainFormTest, AFailedWriteKeepsTheWindowOpenAndReportsIt)
{
    OpenForm();
    // The file has to go first, since a directory cannot be made under a name that is taken.
    ASSERT_TRUE(QFile::remove(SettingsFile()));
    ASSERT_TRUE(QDir().mkdir(SettingsFile()));  // the file cannot be replaced now
    // The scripted answer to closing without saving is no by default, so the window refuses to
    // close.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // The scripted dialogs note the text of the close question among the errors, so this also
    // checks what the user is asked.
    EXPECT_EQ(dialogs.errors,
              QStringList{"Cannot create file " + SettingsFile() + ": Is a directory"});

    ASSERT_TRUE(QDir().rmdir(SettingsFile()));
    EXPECT_TRUE(form->close());  // the next close tries again
    EXPECT_EQ(ReadBytes(SettingsFile()), kFiveEmptyLines);
}

TEST_F(MainFormTest, AFailedWriteCanCloseWithoutSaving)
{
    OpenForm();
    ASSERT_TRUE(QFile::remove(SettingsFile()));
    ASSERT_TRUE(QDir().mkdir(SettingsFile()));
    dialogs.closeWithoutSaving = true;
    EXPECT_TRUE(form->close());
    // The question is still asked once; only the answer differs from the test before.
    EXPECT_EQ(dialogs.errors.size(), 1);
    // Closing without saving leaves the directory in the settings file's place untouched.
    EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
}

// Whatever lies at the settings file's place: the window opens at once, reads no more than
// five lines can hold, and leaves alone at start and at close what it could not read.
struct OddSettingsCase {
    const char* name;
    // Puts the odd object at the settings path; it runs before the window opens.
    std::function<void(const std::string& path)> setUp;
    const char* logoFileName;  // what line 4 gave
    // Looks at the path once the window has closed, so it sees the effect of both the start and
    // the close.
    std::function<void(const std::string& path)> check;
};

// GoogleTest finds this overload through the argument's type and prints the case name in place of
// the raw bytes.
void PrintTo(const OddSettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

// With followLinks a link reports on its target, without it on the link itself. The link cases
// need both to tell a link left in place from a file that replaced it.
struct stat StatusOf(const std::string& path, bool followLinks = true)
{
    struct stat status {};
    (followLinks ? ::stat : ::lstat)(path.c_str(), &status);
    return status;
}

// Exactly the bytes that a close writes for these two names, so the same text can serve as input
// and as expected result.
const char kNamedLines[] = "\r\n\r\n\r\n/pics/logo.bmp\r\n/shots/s.bmp\r\n";
// Seven lines in a file of the user's that Settings.txt is a link to.
const char kSomeonesFile[] = "1\n2\n3\n/theirs/logo.bmp\n/theirs/s.bmp\n6\n7\n";

// The inode the settings file had before the window opened.
ino_t inodeBefore = 0;

// MainFormTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class OddSettingsFileTest : public MainFormTest,
                            public ::testing::WithParamInterface<OddSettingsCase> {};

TEST_P(OddSettingsFileTest, OpensAndClosesWithoutHarm)
{
    const std::string path = QFile::encodeName(SettingsFile()).toStdString();
    // Must come before OpenForm, because the settings are read while the window opens.
    GetParam().setUp(path);
    OpenForm();
    EXPECT_EQ(Settings.LogoFileName, GetParam().logoFileName);
    EXPECT_TRUE(form->close());
    // Even where the settings could not be read, the close succeeds without a question or an
    // error.
    EXPECT_EQ(dialogs.errors, QStringList());
    GetParam().check(path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddSettingsFileTest,
    ::testing::Values(
        // Root may read it all the same; then it is read and written back unchanged.
        OddSettingsCase{"WriteOnlyFileKeepsItsContent",
                        [](const std::string& p) {
                            // The content goes in while the file can still be opened freely; the
                            // mode is cut down to write-only afterwards.
                            WriteBytes(QFile::decodeName(p.c_str()), kNamedLines);
                            ::chmod(p.c_str(), 0200);
                        },
                        ::geteuid() == 0 ? "/pics/logo.bmp" : "",
                        [](const std::string& p) {
                            ::chmod(p.c_str(), 0600);
                            // Read permission was given back just before, or this check could not
                            // read the file either.
                            EXPECT_EQ(ReadBytes(QFile::decodeName(p.c_str())), kNamedLines);
                        }},
        OddSettingsCase{"FifoNeitherBlocksNorIsReplaced",
                        [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "",
                        [](const std::string& p) {
                            // Checks the object itself, since a regular file in its place would
                            // mean it had been replaced. An ordinary blocking open for reading
                            // would wait here for a writer that never comes.
                            EXPECT_TRUE(S_ISFIFO(StatusOf(p, false).st_mode));
                        }},
        OddSettingsCase{
            "LinkToAnEndlessDeviceIsNotRead",
            [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }, "",
            [](const std::string& p) {
                // The link itself must survive, and must not have given way to a regular file.
                EXPECT_TRUE(S_ISLNK(StatusOf(p, false).st_mode));
                // Following the link still ends at the character device. Reading /dev/zero never
                // reaches an end, so reading the whole file would not return.
                EXPECT_TRUE(S_ISCHR(StatusOf(p).st_mode));
            }},
        OddSettingsCase{"LinkToAFileIsNeitherFollowedNorCut",
                        [](const std::string& p) {
                            // The target lies next to the link, as Settings.txt.theirs, and has a
                            // logo name on line four. The empty name expected for this case shows
                            // that the window did not read it.
                            WriteBytes(QFile::decodeName((p + ".theirs").c_str()), kSomeonesFile);
                            ASSERT_EQ(::symlink((p + ".theirs").c_str(), p.c_str()), 0);
                        },
                        "",
                        [](const std::string& p) {
                            EXPECT_TRUE(S_ISLNK(StatusOf(p, false).st_mode));
                            // All seven lines with their bare LF ends remain; writing the settings
                            // through the link would have left five lines with CR LF.
                            EXPECT_EQ(ReadBytes(QFile::decodeName((p + ".theirs").c_str())),
                                      kSomeonesFile);
                        }},
        OddSettingsCase{"AFileThatWouldNotChangeIsNotWrittenAgain",
                        [](const std::string& p) {
                            WriteBytes(QFile::decodeName(p.c_str()), kNamedLines);
                            // Kept in a variable outside the case, since the two callbacks share
                            // nothing else; both run within the same test.
                            inodeBefore = StatusOf(p).st_ino;
                        },
                        "/pics/logo.bmp",
                        [](const std::string& p) {
                            // An unchanged inode shows that no new file was put in the old one's
                            // place.
                            EXPECT_EQ(StatusOf(p).st_ino, inodeBefore) << "replaced all the same";
                            EXPECT_EQ(ReadBytes(QFile::decodeName(p.c_str())), kNamedLines);
                        }},
        OddSettingsCase{"HugeFileIsReadOnlyAsFarAsFiveLinesGo",
                        [](const std::string& p) {
                            WriteBytes(QFile::decodeName(p.c_str()), kNamedLines);
                            // Lengthening by truncate adds zero bytes after the five lines without
                            // filling the disk, so only a reader that goes on past them has
                            // gigabytes to get through.
                            ASSERT_EQ(::truncate(p.c_str(), 8LL << 30), 0);  // 8 GB, sparse
                        },
                        "/pics/logo.bmp",
                        [](const std::string& p) {
                            // The file is back to its five lines, so the close did write it: the
                            // long tail counts as a change although both names are the same.
                            EXPECT_EQ(ReadBytes(QFile::decodeName(p.c_str())), kNamedLines);
                        }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MainFormTest, ADeepDirectoryKeepsTheWholeSettingsPath)
{
    QString deep = directory.Path();
    // Each pass adds 39 characters, so a shorter start ends up between 400 and 438, while each
    // single folder name stays well within the usual limit of 255 bytes.
    while (deep.size() < 400)
        deep += "/a-rather-long-folder-name-to-go-deeper";
    ASSERT_TRUE(QDir().mkpath(deep));
    QDir::setCurrent(deep);
    OpenForm();
    EXPECT_EQ(SettingsPath, QFile::encodeName(deep + "/Settings.txt").toStdString());
    // Leaving the deep directory before the close shows that the stored path is used and not the
    // current directory.
    QDir::setCurrent(directory.Path());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadBytes(deep + "/Settings.txt"), kFiveEmptyLines);
}

// --- Snapshot ---------------------------------------------------------------------------

TEST_F(MainFormTest, ASnapshotShowsTheDevicesScreen)
{
    OpenForm();
    ScreenButtonClick(*form);
    // Compares all 640 x 480 pixels with the display's memory, converted to colours in the same
    // way as in the other tests.
    EXPECT_EQ(test::CountDifferences(form->Image->Picture(), 0, 480, 640,
                                     [&](int x, int y) {
                                         return test::ScreenColour(*display, x, y);
                                     }),
              0);
    EXPECT_TRUE(MessageLines().isEmpty());
    EXPECT_FALSE(form->MsgLabel->isVisible());
    EXPECT_FALSE(form->MainProgressBar->isVisible());
    // The bar is set back to 0 as well as hidden, so the next command does not start with an old
    // position.
    EXPECT_EQ(form->MainProgressBar->value(), 0);
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
    EXPECT_EQ(display->Count().framesSent, 1);
}

TEST_F(MainFormTest, NoDeviceShowsError1)
{
    display->Faults().absent = true;
    OpenForm();
    ScreenButtonClick(*form);
    // The message list gets the precise cause, while the label in the window shows only the short
    // code.
    EXPECT_EQ(MessageLines(),
              QStringList{QString::fromUtf8("InitConnect: Не удается создать порт!")});
    EXPECT_TRUE(form->MsgLabel->isVisible());
    EXPECT_EQ(form->MsgLabel->text(), "Error 1!");
    EXPECT_FALSE(form->MainProgressBar->isVisible());
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
}

TEST_F(MainFormTest, TheErrorLabelsTooltipSaysWhyAndWhatToDo)
{
    struct Case {
        const char* name;
        bool absent;
        // The group whose checksum is spoiled; -1 matches none, so the transfer goes through.
        int badSumGroup;
        const char* caption;
        const char* tooltip;
    };
    const Case cases[] = {
        {"no device", true, -1, "Error 1!",
         "Устройство не найдено (the simulated display is switched off); подключите дисплей, "
         "проверьте кабель и нажмите «Снимок» снова."},
        {"a device at fault", false, 10, "Error 2!",
         "Устройство ответило не так, как должно; выключите и снова включите его, затем нажмите "
         "«Снимок» снова."},
    };
    OpenForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both faults are set in each pass, so the fault of the case before does not carry over.
        display->Faults().absent = c.absent;
        display->Faults().badSumGroup = c.badSumGroup;
        ScreenButtonClick(*form);
        EXPECT_EQ(form->MsgLabel->text(), c.caption);
        EXPECT_EQ(form->MsgLabel->toolTip(), QString::fromUtf8(c.tooltip));
    }
    // The last case already left absent at false, so clearing the checksum fault is enough for a
    // good snapshot.
    display->Faults().badSumGroup = -1;
    ScreenButtonClick(*form);
    EXPECT_FALSE(form->MsgLabel->isVisible());
    // A success must clear the tooltip too, or the old advice would remain on the hidden label.
    EXPECT_EQ(form->MsgLabel->toolTip(), QString());
}

TEST_F(MainFormTest, ASumFaultInGroup10ShowsError2AndKeepsRows0To79)
{
    display->Faults().badSumGroup = 10;
    OpenForm();
    ScreenButtonClick(*form);
    const QImage& picture = form->Image->Picture();
    // Groups count from 0 and hold eight rows each, so group 10 begins at row 80 and the ten
    // before it cover rows 0 to 79.
    EXPECT_EQ(test::CountDifferences(picture, 0, 80, 640,
                                     [&](int x, int y) {
                                         return test::ScreenColour(*display, x, y);
                                     }),
              0);
    // The faulty group itself is not shown either: from row 80 down the picture is still white.
    EXPECT_EQ(test::CountDifferences(picture, 80, 480, 640, [](int, int) { return kWhite; }), 0);
    EXPECT_EQ(MessageLines(), QStringList{QString::fromUtf8(
                                  "ReceiveImage: Ошибка контрольной суммы в группе строк: 10")});
    EXPECT_EQ(form->MsgLabel->text(), "Error 2!");
    EXPECT_TRUE(form->MsgLabel->isVisible());
    EXPECT_FALSE(form->MainProgressBar->isVisible());
    EXPECT_EQ(form->MainProgressBar->value(), 0);
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());

    display->Faults().badSumGroup = -1;  // the next snapshot starts afresh
    ScreenButtonClick(*form);
    EXPECT_FALSE(form->MsgLabel->isVisible());
    // The message of the failed run is gone, so the list holds only what the latest command
    // reported.
    EXPECT_TRUE(MessageLines().isEmpty());
}

TEST_F(MainFormTest, AClickHandledWhileASnapshotRunsStartsNoSecondOneButASaveRunsInside)
{
    OpenForm();
    // Stays empty if the save dialog is never asked, which a plain false could not tell from a
    // save made while nothing was busy.
    std::optional<bool> busyDuringSave;
    dialogs.saveAnswer = [&] {
        busyDuringSave = Busy;
        // An empty answer cancels the dialog; the test needs only the moment at which it is asked.
        return std::optional<std::string>();
    };
    // Both clicks wait in the queue until the command lets messages run.
    QMetaObject::invokeMethod(form->ScreenButton, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(form->SaveScreenButton, "click", Qt::QueuedConnection);
    ScreenButtonClick(*form);

    EXPECT_EQ(display->Count().snapshotRequests, 1);
    // The bytes on the wire are a second witness beside the display's own count: the request byte
    // went out once at the transfer rate.
    const std::vector<std::uint8_t> sent =
        display->LoggedBytes(sim::Direction::ToDevice, kTransferBaudRate);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kSnapshotRequest), 1);
    // The save ran while the snapshot still held the busy flag, so that flag does not block
    // saving.
    EXPECT_EQ(busyDuringSave, std::optional(true));
    EXPECT_FALSE(Busy);

    ScreenButtonClick(*form);  // once the command has ended, a click works again
    EXPECT_EQ(display->Count().snapshotRequests, 2);
}

TEST_F(MainFormTest, ASnapshotAfterASmallerPictureKeepsEveryReceivedPixel)
{
    OpenForm();
    const QString quarter = WriteQuarterBitmap();
    dialogs.openAnswer = [&] { return test::Chosen(quarter); };
    LogoOpenButtonClick(*form);
    // Taken as a copy, because the snapshot changes the picture that the form returns by
    // reference.
    const QImage loaded = form->Image->Picture();
    ASSERT_EQ(loaded.size(), QSize(320, 240));

    display->Faults().badSumGroup = 10;  // rows 0-79 arrive, the rest shows what was there
    ScreenButtonClick(*form);
    const QImage& picture = form->Image->Picture();
    // The smaller picture has been enlarged to the screen's size, so rows and columns beyond 320 x
    // 240 exist to receive pixels.
    ASSERT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(test::CountDifferences(picture, 0, 80, 640,
                                     [&](int x, int y) {
                                         return test::ScreenColour(*display, x, y);
                                     }),
              0);
    // The old picture keeps its place at the top left: pixel (100, 100) still shows it, while
    // (400, 100) and (100, 300) lie outside its 320 x 240 and are white.
    EXPECT_EQ(test::CountDifferences(picture, 80, 480, 640,
                                     [&](int x, int y) {
                                         return x < 320 && y < 240
                                                    ? ColourFromRgb(loaded.pixel(x, y))
                                                    : kWhite;
                                     }),
              0);
}

// --- Save -------------------------------------------------------------------------------

TEST_F(MainFormTest, SavingToANameWithoutExtensionWritesThatFileAsABitmap)
{
    OpenForm();
    ScreenButtonClick(*form);
    const QString path = directory.File("shot");
    dialogs.saveAnswer = [&] { return test::Chosen(path); };
    SaveScreenButtonClick(*form);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(Settings.ScreenFileName, QFile::encodeName(path).toStdString());
    // The chosen name is used as it is; no file with an added extension appears beside it.
    EXPECT_FALSE(QFileInfo::exists(path + ".bmp"));

    const QByteArray bytes = ReadBytes(path);
    // A fatal failure inside a helper ends only the helper, so this wrapper stops the test before
    // it decodes a file with a bad header.
    ASSERT_NO_FATAL_FAILURE(test::ExpectScreenBitmapHeader(test::Bytes(bytes)));

    DecodedBitmap decoded;
    ASSERT_TRUE(DecodeBitmap(test::Bytes(bytes), decoded));
    int differences = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differences += decoded.pixels[static_cast<std::size_t>(y) * 640 + x] !=
                           test::ScreenColour(*display, x, y);
    EXPECT_EQ(differences, 0);
}

// Writes fail with EFBIG past `limit` bytes while the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with EFBIG and the program can report it.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old handler returns, so no write meets the low limit with
        // the default action in force.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(MainFormTest, ASaveThatFailsHalfWayIsReportedAndLeavesTheOldFileWhole)
{
    OpenForm();
    const QString path = directory.File("shot.bmp");
    // Recognisable old content, so that a partly written or emptied file would show.
    WriteBytes(path, "the picture saved last time");
    dialogs.saveAnswer = [&] { return test::Chosen(path); };
    {
        // A 640 x 480 picture takes 614400 bytes even at two bytes a pixel, far more than these
        // 65536, so the write breaks off part of the way. The block restores the limit before the
        // checks.
        const FileSizeLimit limit(64 * 1024);
        SaveScreenButtonClick(*form);
    }
    EXPECT_EQ(dialogs.errors, QStringList{"Cannot create file " + path + ": File too large"});
    EXPECT_EQ(ReadBytes(path), "the picture saved last time");
    // The name is remembered although the save failed, so the next dialog can offer it again.
    EXPECT_EQ(Settings.ScreenFileName, QFile::encodeName(path).toStdString());
    EXPECT_EQ(QDir(directory.Path()).entryList(QDir::Files),
              (QStringList{"Settings.txt", "shot.bmp"}));  // no half-written file left
}

TEST(ScreenSaveDialogTest, AsksBeforeReplacingAFileAndAddsNoExtension)
{
    QWidget parent;
    QFileDialog* dialog = MakeScreenSaveDialog(&parent, "Bitmap (*.bmp)");
    EXPECT_EQ(dialog->objectName(), "ScreenSaveDialog");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // With this option off, Qt's dialog asks before an existing file is chosen for saving.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Bitmap (*.bmp)"});
    // An empty default suffix makes Qt return the typed name without adding an extension.
    EXPECT_EQ(dialog->defaultSuffix(), QString());

    QFileDialog* open = MakeLogoOpenDialog(&parent);
    EXPECT_EQ(open->objectName(), "Logo_OpenDialog");
    EXPECT_EQ(open->fileMode(), QFileDialog::AnyFile);  // a name of a missing file is taken
}

// --- Logo -------------------------------------------------------------------------------

struct LogoLoadFailure {
    const char* name;
    const char* logoFileName;  // relative to the scratch directory unless empty
    const char* line;          // %1 is the stored name
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LogoLoadFailure& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class LogoLoadFailureTest : public ::testing::TestWithParam<LogoLoadFailure>,
                            public FormOnSimulator {};

TEST_P(LogoLoadFailureTest, WritesOneLineAndSendsNothing)
{
    OpenForm();
    // An empty name has to stay empty; joined to the directory it would become a path and test a
    // different case.
    const std::string name =
        *GetParam().logoFileName == '\0'
            ? std::string()
            : QFile::encodeName(directory.File(GetParam().logoFileName)).toStdString();
    Settings.LogoFileName = name;
    LogoProgButtonClick(*form);
    // The line for the empty name has no %1, so the replacement leaves it as it is.
    EXPECT_EQ(form->Messages().Lines(),
              QStringList{
                  QString::fromUtf8(GetParam().line).replace("%1", QString::fromStdString(name))});
    // The file is loaded before the link is opened, so a bad logo never reaches the display.
    EXPECT_EQ(display->Count().linkOpens, 0);
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogoLoadFailureTest,
    ::testing::Values(LogoLoadFailure{"EmptyName", "", "Файл заставки не выбран"},
                      LogoLoadFailure{"MissingFile", "missing.bmp", "Не удается открыть файл '%1'"},
                      LogoLoadFailure{"UnknownExtension", "logo.txt",
                                      "Не удается открыть файл '%1'"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MainFormTest, ASmallerLogoGoesOutWithWhiteAroundItThenTheCommandAt2400Baud)
{
    OpenForm();
    const QString quarter = WriteQuarterBitmap();
    // Sets the name directly, without the open dialog, so the command itself has to load the file.
    Settings.LogoFileName = QFile::encodeName(quarter).toStdString();
    LogoProgButtonClick(*form);

    EXPECT_TRUE(form->Messages().Lines().isEmpty())
        << form->Messages().Lines().join('\n').toStdString();
    const QImage& picture = form->Image->Picture();
    ASSERT_EQ(picture.size(), QSize(320, 240));  // shown as loaded, not scaled
    const std::vector<std::uint16_t>& stored = display->StartupPicture();
    // Makes sure that the highest index used below, 479 * 640 + 639 = 307199, exists.
    ASSERT_EQ(stored.size(), std::size_t{640 * 480});
    int differences = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Outside the 320 x 240 picture the display must hold white, 0x7FFF, which is all five
            // bits of each of the three channels set.
            const std::uint16_t expected =
                x < 320 && y < 240 ? ColorToDevice(ColourFromRgb(picture.pixel(x, y))) : 0x7FFF;
            differences += stored[static_cast<std::size_t>(y) * 640 + x] != expected;
        }
    EXPECT_EQ(differences, 0);
    // The log is read for one baud rate only, so the picture's bytes, sent at another rate, are
    // not part of this list.
    EXPECT_EQ(display->LoggedBytes(sim::Direction::ToDevice, kCommandBaudRate),
              (std::vector<std::uint8_t>{0x4B, 0x62, 0xAA}));
    EXPECT_FALSE(form->MainProgressBar->isVisible());
    EXPECT_FALSE(Busy);
    EXPECT_FALSE(Port.IsOpen());
}

TEST_F(MainFormTest, OpeningALogoThatCannotLoadReportsItAndKeepsTheName)
{
    OpenForm();
    const QString path = directory.File("missing.png");
    dialogs.openAnswer = [&] { return test::Chosen(path); };
    LogoOpenButtonClick(*form);
    EXPECT_EQ(dialogs.errors, QStringList{"Cannot open file " + path});
    // The name is stored even though the file could not be loaded, and the label shows it too.
    EXPECT_EQ(Settings.LogoFileName, QFile::encodeName(path).toStdString());
    EXPECT_EQ(form->Logo_Label->text(), path);
    EXPECT_EQ(form->Image->Picture().size(), QSize(640, 480));  // the old picture stays
}

}  // namespace
}  // namespace ravik
