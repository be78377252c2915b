// SPDX-License-Identifier: Apache-2.0
// What the window offers beyond its buttons: PNG next to the bitmap, Ctrl+C to the clipboard,
// Ctrl+S under a fresh name, and the picture area's context menu with both.

#include "Commands.h"
#include "GuiTestSupport.h"
#include "ImageSurface.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "QuickSave.h"
#include "SnapshotNames.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>
#include <thread>

// Qt's own entry for synthetic key input (what QtTest uses): the key goes through the window
// system layer, so shortcuts are matched exactly as for a real key press.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autorep, ushort count);

namespace ravik {
namespace {

using test::FormOnSimulator;
using test::ReadBytes;
using test::WriteBytes;

// Fixes the format of the test picture. QImage equality also compares the format, so pictures read
// back are brought to kPictureFormat before they are compared with this one.
QImage Pattern(int width, int height)
{
    return test::Pattern(width, height, kPictureFormat);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed load
// the caller still gets whatever picture holds, and its own comparison goes on from there.
QImage Loaded(const QString& path)
{
    QImage picture;
    QString error;
    EXPECT_TRUE(LoadPictureFile(path, picture, error)) << error.toStdString();
    return picture;
}

// Four bytes cover the longer of the two marks below. A shorter file gives what it has, and since
// the bitmap mark is only two bytes, callers test with startsWith rather than equality.
QByteArray Magic(const QString& path)
{
    return ReadBytes(path).left(4);
}

// The escape ends at P, which is no hex digit, so the array holds four bytes: 0x89, P, N, G.
const QByteArray kPngMagic("\x89PNG", 4);
const QByteArray kBitmapMagic("BM", 2);

// --- Picture files ----------------------------------------------------------------------

struct SaveCase {
    const char* fileName;
    SaveFilter filter;
    // The expected outcome, not an input to the save.
    bool png;
};

class SavePictureFileTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SavePictureFileTest, ChoosesPngByTheNameOrTheFilterAndDecodesToTheSamePixelsAsTheBitmap)
{
    const test::ScratchWorkingDirectory directory;
    const QImage picture = Pattern(97, 41);  // odd width: bitmap rows are padded
    const QString path = directory.File(QString::fromLatin1(GetParam().fileName));
    QString error;
    // Stops the case here on failure, since the checks below read the file just written.
    ASSERT_TRUE(SavePictureFile(path, picture, error, GetParam().filter)) << error.toStdString();
    // Both marks are checked, so a file that is neither format fails too: "b.PNG" must start with
    // the PNG mark and must not start with BM.
    EXPECT_EQ(Magic(path).startsWith(kPngMagic), GetParam().png);
    EXPECT_EQ(Magic(path).startsWith(kBitmapMagic), !GetParam().png);

    // A name that no case in the list uses, so the reference cannot overwrite the file under test.
    const QString bitmap = directory.File("reference.bmp");
    ASSERT_TRUE(SaveBitmapFile(bitmap, picture, error));
    // Read back by content, whatever the name says.
    const QImage decoded = QImage(path).convertToFormat(kPictureFormat);
    // Agreement with the bitmap alone would still hold if both writers lost the same detail, so
    // the next check compares with the source picture as well.
    EXPECT_EQ(decoded, Loaded(bitmap));
    EXPECT_EQ(decoded, picture);
}

// Only the last extension counts, in upper or lower case: "f.png.bmp" is a bitmap. An extension
// that is neither known one, such as ".pngx", leaves the choice to the filter, which is why g and
// h differ.
INSTANTIATE_TEST_SUITE_P(Names, SavePictureFileTest,
                         ::testing::Values(SaveCase{"a.png", SaveFilter::Bitmap, true},
                                           SaveCase{"b.PNG", SaveFilter::Bitmap, true},
                                           SaveCase{"c.Png", SaveFilter::Bitmap, true},
                                           SaveCase{"d.bmp", SaveFilter::Bitmap, false},
                                           SaveCase{"e", SaveFilter::Bitmap, false},
                                           SaveCase{"f.png.bmp", SaveFilter::Bitmap, false},
                                           SaveCase{"g.pngx", SaveFilter::Bitmap, false},
                                           // The filter decides what the name does not say.
                                           SaveCase{"second", SaveFilter::Png, true},
                                           SaveCase{"h.pngx", SaveFilter::Png, true},
                                           // A typed extension wins over the filter.
                                           SaveCase{"i.bmp", SaveFilter::Png, false},
                                           SaveCase{"j.BMP", SaveFilter::Png, false},
                                           SaveCase{"k.png", SaveFilter::Png, true}));

TEST(SavePictureFileErrors, AFailedPngWriteIsReportedAndLeavesTheOldFileWhole)
{
    const test::ScratchWorkingDirectory directory;
    // The parent folders do not exist, so the file cannot even be created and the message carries
    // the system's reason.
    const QString missing = directory.File("no/such/folder/x.png");
    QString error;
    EXPECT_FALSE(SavePictureFile(missing, Pattern(4, 4), error));
    EXPECT_EQ(error, "Cannot create file " + missing + ": No such file or directory");

    // A picture PNG cannot hold: the writer fails after the file was opened.
    const QString existing = directory.File("kept.png");
    // Plain text rather than a picture: the test needs only bytes it can recognise afterwards.
    WriteBytes(existing, "the picture saved last time");
    // The string is shared by both saves; clearing it means the next message can only come from
    // the second one.
    error.clear();
    // A null QImage has no pixels to encode.
    EXPECT_FALSE(SavePngFile(existing, QImage(), error));
    // Here the message ends with the name, with no system reason after it.
    EXPECT_EQ(error, "Cannot create file " + existing);
    EXPECT_EQ(ReadBytes(existing), "the picture saved last time");
    // Listing the folder also shows that the failed write left no partial or temporary file beside
    // the old one.
    EXPECT_EQ(QDir(directory.Path()).entryList(QDir::Files), QStringList{"kept.png"});
}

TEST(ScreenSaveDialogFilters, OfferPngAfterTheBitmapWhichStaysTheDefault)
{
    QWidget parent;
    QFileDialog* dialog = MakeScreenSaveDialog(&parent, SavePictureFilters());
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Bitmap (*.bmp)", "PNG (*.png)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "Bitmap (*.bmp)");
    // Without a default suffix QFileDialog returns a typed name as it is, so a name without an
    // extension reaches the save, where the filter decides.
    EXPECT_EQ(dialog->defaultSuffix(), QString());
}

// --- The window -------------------------------------------------------------------------

class PictureActionsTest : public ::testing::Test, public FormOnSimulator {
protected:
    // The form showing the simulated display's screen.
    TMainForm& OpenWithSnapshot()
    {
        TMainForm& f = OpenForm();
        ScreenButtonClick(f);
        // Checks the starting point pixel by pixel against the simulated display. The tests can
        // then compare files and clipboard with the form's picture alone.
        EXPECT_EQ(test::CountDifferences(f.Image->Picture(), 0, kScreenHeight, kScreenWidth,
                                         [this](int x, int y) {
                                             return test::ScreenColour(*display, x, y);
                                         }),
                  0);
        return f;
    }

    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The handle is null until the widget has a native window. The assertion below leaves only
        // this helper; the calling test runs on.
        QWindow* window = form->windowHandle();
        ASSERT_NE(window, nullptr);
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, QString(), false, 1);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, QString(), false, 1);
        // Lets work queued by the key press run before the caller looks at its results.
        QCoreApplication::processEvents();
    }

    QStringList SnapshotFiles(const QString& folder) const
    {
        // The pattern skips other files in the folder, so counts cover quick saves only.
        return QDir(folder).entryList({"snapshot-*.bmp"}, QDir::Files, QDir::Name);
    }
};

TEST_F(PictureActionsTest, TheSaveButtonWritesPngWhenTheChosenNameEndsInPng)
{
    TMainForm& f = OpenWithSnapshot();
    // The upper-case extension shows that the button's path ignores case too.
    const QString path = directory.File("shot.PNG");
    dialogs.saveAnswer = [&] { return test::Chosen(path); };
    SaveScreenButtonClick(f);
    // Qt separates filters in one string with two semicolons.
    EXPECT_EQ(dialogs.saveFilters, QStringList{"Bitmap (*.bmp);;PNG (*.png)"});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(Magic(path).startsWith(kPngMagic));
    EXPECT_EQ(Loaded(path), f.Image->Picture());
    // Settings keep the name as bytes in the file system's encoding, hence encodeName before the
    // comparison.
    EXPECT_EQ(Settings.ScreenFileName, QFile::encodeName(path).toStdString());
}

TEST_F(PictureActionsTest, CtrlCPutsThePictureOnTheClipboard)
{
    TMainForm& f = OpenWithSnapshot();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Removes earlier content, so an old image cannot pass for the copy.
    clipboard->clear();
    PressKey(Qt::Key_C, Qt::ControlModifier);
    const QImage copied = clipboard->image();
    ASSERT_FALSE(copied.isNull());
    // The clipboard may hand the image back in another format, which would break equality without
    // the conversion.
    EXPECT_EQ(copied.convertToFormat(kPictureFormat), f.Image->Picture());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PictureActionsTest, CtrlSSavesIntoTheLastSavedFilesFolderUnderNamesThatNeverCollide)
{
    TMainForm& f = OpenWithSnapshot();
    const QString folder = directory.File("shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // This file is never created; only its folder matters to the save.
    Settings.ScreenFileName = QFile::encodeName(folder + "/earlier.bmp").toStdString();

    // Take the plain and the -2 name of this second and the next two, so the save must add -3
    // even if the clock moves on meanwhile.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // Three seconds with two names each make six files. The save has to fall within these seconds
    // to meet a taken name.
    for (int s = 0; s < 3; ++s) {
        const QString name = PathText(QuickSaveFileName(PathBytes(folder), now.addSecs(s)));
        for (const QString& path : {name, NumberedFileName(name, 2)}) {
            WriteBytes(path, "taken");
            taken << path;
        }
    }
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(dialogs.savePresets.empty());  // no dialog
    const QStringList files = SnapshotFiles(folder);
    // The six files made above plus the new one.
    ASSERT_EQ(files.size(), 7);
    const QString saved = PathText(Settings.ScreenFileName);
    EXPECT_TRUE(saved.endsWith("-3.bmp")) << saved.toStdString();
    EXPECT_EQ(QFileInfo(saved).absolutePath(), folder);
    EXPECT_TRUE(Magic(saved).startsWith(kBitmapMagic));
    EXPECT_EQ(Loaded(saved), f.Image->Picture());
    // The save must have stepped past the taken names without writing to them.
    for (const QString& path : taken)
        EXPECT_EQ(ReadBytes(path), "taken");

    // Once more: the next name, in the same folder (the one the last save took).
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(SnapshotFiles(folder).size(), 8);
    // Only inequality is checked, because the number depends on the clock: -4 within the same
    // second, -3 in the next if its two names are taken.
    EXPECT_NE(PathText(Settings.ScreenFileName), saved);
    EXPECT_EQ(QFileInfo(PathText(Settings.ScreenFileName)).absolutePath(), folder);
}

TEST_F(PictureActionsTest, CtrlSWithoutALastSavedFileUsesTheCurrentDirectory)
{
    TMainForm& f = OpenWithSnapshot();
    // The precondition of this test: no earlier save is remembered.
    ASSERT_EQ(Settings.ScreenFileName, "");
    const QDateTime before = QDateTime::currentDateTime();
    QuickSaveClick(f);
    const QStringList files = SnapshotFiles(directory.Path());
    ASSERT_EQ(files.size(), 1);
    const QString name = files.constFirst();
    // snapshot-YYYYMMDD-HHMMSS.bmp, the time of the save.
    const QDateTime stamped =
        QDateTime::fromString(name.mid(9, 15), QStringLiteral("yyyyMMdd-HHmmss"));
    // Position 9 skips "snapshot-", and the 15 characters are eight digits, a hyphen and six
    // digits.
    ASSERT_TRUE(stamped.isValid()) << name.toStdString();
    // The equal length rules out an added number such as -2.
    EXPECT_EQ(name.size(), QString("snapshot-20240101-120000.bmp").size());
    // The name drops fractions of a second, so its time can lie slightly before the one taken
    // above; the difference is therefore checked without its sign.
    EXPECT_LE(std::abs(stamped.secsTo(before)), 2);
    EXPECT_EQ(PathText(Settings.ScreenFileName), directory.File(name));
}

TEST_F(PictureActionsTest, CtrlSIntoAFolderThatIsGoneSavesIntoTheCurrentDirectory)
{
    TMainForm& f = OpenWithSnapshot();
    // Only a path: the folder is not created, and the last check confirms that the save did not
    // create it either.
    const QString gone = directory.File("gone");
    Settings.ScreenFileName = QFile::encodeName(gone + "/earlier.bmp").toStdString();
    QuickSaveClick(f);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const QString name = PathText(Settings.ScreenFileName);
    EXPECT_EQ(QFileInfo(name).absolutePath(), QDir::currentPath());
    EXPECT_EQ(SnapshotFiles(directory.Path()).size(), 1);
    EXPECT_EQ(Loaded(name), f.Image->Picture());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(PictureActionsTest, TheContextMenuOffersCopySaveNowAndLiveViewInRussian)
{
    TMainForm& f = OpenWithSnapshot();
    QStringList shown;
    // The menu runs its own loop; answer it from inside: note what it offers, choose "Save now".
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failure leaves only the lambda. The list then stays empty and the comparison after the
        // event fails as well.
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions())
            shown << action->text() + " " + action->shortcut().toString();
        // Index 1 is the second entry, "Save now"; a new entry placed above it would shift this.
        menu->actions().at(1)->trigger();
        // Triggering an action from code does not close its menu, and the menu's loop would go on
        // running.
        menu->close();
    });
    const QPoint where(100, 100);
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, f.Image->mapToGlobal(where));
    // Returns only after the menu's loop has ended, so the timer has to be set beforehand.
    QCoreApplication::sendEvent(f.Image, &event);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("Копировать Ctrl+C"),
                                  QString::fromUtf8("Сохранить сейчас Ctrl+S"),
                                  QString::fromUtf8("Живой просмотр F5")}));
    EXPECT_EQ(SnapshotFiles(directory.Path()).size(), 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// --- Fresh names ------------------------------------------------------------------------

TEST(FreshFileNames, NumberGoesBeforeTheExtension)
{
    using std::string;
    // Number 1 means the plain name, so numbering starts at -2.
    EXPECT_EQ(NumberedFileName(string("/a/shot.bmp"), 1), "/a/shot.bmp");
    EXPECT_EQ(NumberedFileName(string("/a/shot.bmp"), 2), "/a/shot-2.bmp");
    // A dot in a folder name does not start an extension, so the number goes at the end.
    EXPECT_EQ(NumberedFileName(string("/a.d/shot"), 3), "/a.d/shot-3");
    EXPECT_EQ(NumberedFileName(string("shot.tar.png"), 12), "shot.tar-12.png");
    // A lone 0xE9 byte is not valid UTF-8, so passing it through a text conversion could change
    // it.
    EXPECT_EQ(NumberedFileName(string("caf\xe9.png"), 2), "caf\xe9-2.png");  // bytes as they are
    EXPECT_EQ(NumberedFileName(QStringLiteral("/a/shot.bmp"), 2), QStringLiteral("/a/shot-2.bmp"));
}

TEST(FreshFileNames, ClaimsAtOnceFromManyThreadsNeverShareAName)
{
    const test::ScratchWorkingDirectory directory;
    const QString wanted = directory.File("snapshot.bmp");
    // With the wanted name already present, the claims have to find numbered ones.
    WriteBytes(wanted, "taken");
    constexpr int kThreads = 8;
    constexpr int kClaimsEach = 25;
    // One list per thread, sized beforehand, so the threads append without a lock.
    std::vector<QStringList> claimed(kThreads);
    {
        // std::jthread joins in its destructor, so the closing brace of this block waits for the
        // threads before the lists are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // A failed claim adds nothing, which shows up below as a count under 200.
                for (int i = 0; i < kClaimsEach; ++i)
                    if (const std::optional<QString> name = ClaimFreshFileName(wanted))
                        claimed[static_cast<std::size_t>(t)] << *name;
            });
    }
    std::set<QString> distinct;
    for (const QStringList& names : claimed)
        distinct.insert(names.begin(), names.end());
    // The set drops duplicates: 8 threads with 25 claims each must leave 200 different names.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kClaimsEach));
    EXPECT_FALSE(distinct.count(wanted));
    EXPECT_EQ(ReadBytes(wanted), "taken");
    // Each claim leaves a file on disk, which is what reserves the name: 200 claimed files and the
    // one taken at the start make 201.
    EXPECT_EQ(QDir(directory.Path()).entryList(QDir::Files).size(), kThreads * kClaimsEach + 1);
}

}  // namespace
}  // namespace ravik
