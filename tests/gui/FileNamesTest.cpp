// SPDX-License-Identifier: Apache-2.0
// File names that are not UTF-8 (a Latin-1 "café", a name from an old archive) as the window
// meets them: saved, opened, quick-saved and kept in the settings file under their own bytes,
// never under the text Qt makes of them (U+FFFD in place of each stray byte).

#include "Commands.h"
#include "GuiTestSupport.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "QuickSave.h"
#include "Settings.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace ravik {
namespace {

using test::FormOnSimulator;

// "café" in Latin-1, and its neighbour "cafè": Qt shows both as "caf\uFFFD".
const std::string kCafe = "caf\xe9";
const std::string kCafeGrave = "caf\xe8";
const QString kShownCafe = QStringLiteral("caf\uFFFD");

std::string Here()
{
    return CurrentFolder();
}

bool IsFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string FileText(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(missing)";
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

void WriteText(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// Every name in `folder` and below it, relative to it.
std::vector<std::string> NamesUnder(const std::string& folder, const std::string& prefix = {})
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.push_back(prefix + name);
        for (const std::string& below : NamesUnder(folder + "/" + name, prefix + name + "/"))
            names.push_back(below);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// --- What comes back from Qt's dialogs ---------------------------------------------------

struct ChosenCase {
    const char* name;
    QString chosen;
    std::vector<std::string> known;
    std::string bytes;
};

void PrintTo(const ChosenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChosenPathBytesTest : public ::testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenPathBytesTest, PutsBackTheBytesOfWhatTheDialogWasShown)
{
    const ChosenCase& c = GetParam();
    EXPECT_EQ(ChosenPathBytes(c.chosen, c.known), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChosenPathBytesTest,
    ::testing::Values(
        ChosenCase{
            "PlainUtf8", QString::fromUtf8("/pics/café.png"), {"/tmp"}, "/pics/caf\xc3\xa9.png"},
        ChosenCase{"PresetTakenAsItWas",
                   "/x/" + kShownCafe + ".bmp",
                   {"/x/" + kCafe + ".bmp"},
                   "/x/" + kCafe + ".bmp"},
        ChosenCase{"NewNameInTheFolderShown",
                   "/x/" + kShownCafe + "/new.bmp",
                   {"/x/" + kCafe, "/x/" + kCafe + "/old.bmp"},
                   "/x/" + kCafe + "/new.bmp"},
        ChosenCase{"TypedNameInTheCurrentFolder",
                   "/w/" + kShownCafe + QString::fromUtf8("/é.bmp"),
                   {"/w/" + kCafe},
                   "/w/" + kCafe + "/\xc3\xa9.bmp"},
        // The longest of the names shown wins: the file's own bytes, not its folder's guess.
        ChosenCase{"LongestKnownWins",
                   "/x/" + kShownCafe + "/" + kShownCafe + ".bmp",
                   {"/x/" + kCafe, "/x/" + kCafe + "/" + kCafeGrave + ".bmp"},
                   "/x/" + kCafe + "/" + kCafeGrave + ".bmp"},
        // A known name is taken only as whole parts of the path.
        ChosenCase{"OnlyWholeParts",
                   "/x/" + kShownCafe + "s/a.bmp",
                   {"/x/" + kCafe},
                   "/x/caf\xef\xbf\xbds/a.bmp"},
        ChosenCase{"RootFolder", "/" + kShownCafe + ".bmp", {"/"}, "/caf\xef\xbf\xbd.bmp"}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// --- The window's own use of them ----------------------------------------------------------

class FileNamesTest : public ::testing::Test, public FormOnSimulator {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(kCafe.c_str(), 0755), 0);
        folder = Here() + "/" + kCafe;
    }
    std::string folder;
};

TEST_F(FileNamesTest, TheSaveButtonWritesUnderTheChosenBytesAndKeepsThemInTheSettings)
{
    OpenForm();
    ScreenButtonClick(*form);
    // Its neighbour, which Qt would show under the same name, is not touched.
    WriteText(folder + "/" + kCafeGrave + ".bmp", "another picture");
    const std::string chosen = folder + "/" + kCafe + ".bmp";
    dialogs.saveAnswer = [&] { return std::optional(chosen); };
    SaveScreenButtonClick(*form);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(IsFile(chosen));
    EXPECT_EQ(FileText(folder + "/" + kCafeGrave + ".bmp"), "another picture");
    EXPECT_EQ(NamesUnder(Here()),
              (std::vector<std::string>{"Settings.txt", kCafe, kCafe + "/" + kCafeGrave + ".bmp",
                                        kCafe + "/" + kCafe + ".bmp"}));

    // The next save offers the same bytes, and the settings file keeps them.
    SaveScreenButtonClick(*form);
    EXPECT_EQ(dialogs.savePresets.back(), chosen);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(FileText("Settings.txt"), "\r\n\r\n\r\n\r\n" + chosen + "\r\n");
}

TEST_F(FileNamesTest, ALogoIsOpenedAndProgrammedFromItsOwnBytes)
{
    const std::string logo = folder + "/" + kCafe + ".bmp";
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    picture.fill(qRgb(248, 0, 0));
    QString error;
    ASSERT_TRUE(SaveBitmapFile(logo, picture, error)) << error.toStdString();
    OpenForm();
    dialogs.openAnswer = [&] { return std::optional(logo); };
    LogoOpenButtonClick(*form);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(Settings.LogoFileName, logo);
    EXPECT_EQ(form->Image->Picture().pixel(10, 10), qRgb(248, 0, 0));
    EXPECT_TRUE(form->Logo_Label->text().endsWith(kShownCafe + ".bmp"));

    form->Image->Picture().fill(Qt::white);
    LogoProgButtonClick(*form);
    EXPECT_EQ(form->Messages().Lines().filter("Cannot").size(), 0)
        << form->Messages().Lines().join('\n').toStdString();
    EXPECT_EQ(form->Image->Picture().pixel(10, 10), qRgb(248, 0, 0));
}

TEST_F(FileNamesTest, CtrlSSavesIntoTheFolderOfTheLastSaveWhateverItsName)
{
    OpenForm();
    Settings.ScreenFileName = folder + "/earlier.bmp";
    QuickSaveClick(*form);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_TRUE(Settings.ScreenFileName.starts_with(folder + "/snapshot-"))
        << Settings.ScreenFileName;
    EXPECT_TRUE(IsFile(Settings.ScreenFileName));
    const std::vector<std::string> names = NamesUnder(Here());
    ASSERT_EQ(names.size(), 3u);  // Settings.txt, the folder, the snapshot in it
    EXPECT_TRUE(names[2].starts_with(kCafe + "/snapshot-")) << names[2];
}

// The settings file keeps names that are not UTF-8 as they are, read and written back.
TEST_F(FileNamesTest, TheSettingsFileGivesBackTheSameBytes)
{
    const std::string text = "\r\n\r\n\r\n" + folder + "/" + kCafe + ".png\r\n" + folder + "/" +
                             kCafeGrave + ".bmp\r\n";
    WriteText("Settings.txt", text);
    OpenForm();
    EXPECT_EQ(Settings.LogoFileName, folder + "/" + kCafe + ".png");
    EXPECT_EQ(Settings.ScreenFileName, folder + "/" + kCafeGrave + ".bmp");
    struct stat before {};
    ASSERT_EQ(::stat("Settings.txt", &before), 0);
    EXPECT_TRUE(form->close());
    struct stat after {};
    ASSERT_EQ(::stat("Settings.txt", &after), 0);
    EXPECT_EQ(FileText("Settings.txt"), text);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten though nothing changed";
}

// A settings folder (the desktop menu's, in a home whose name is not UTF-8) holds the file
// under its own name, and so does a current directory of that kind.
TEST_F(FileNamesTest, TheSettingsFileLivesInAFolderOfThatKind)
{
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldConfig ? oldConfig : "";
    ASSERT_EQ(::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1), 0);
    const std::string menuFolder = MenuSettingsFolder();
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(menuFolder, folder + "/config/ravik-display");
    EXPECT_EQ(SettingsPathIn(menuFolder), folder + "/config/ravik-display/Settings.txt");

    ASSERT_EQ(::chdir(folder.c_str()), 0);
    EXPECT_EQ(SettingsPathIn(""), folder + "/Settings.txt");
    OpenForm();
    Settings.ScreenFileName = "shot.bmp";
    EXPECT_TRUE(form->close());
    EXPECT_EQ(FileText(folder + "/Settings.txt"), "\r\n\r\n\r\n\r\nshot.bmp\r\n");
}

}  // namespace
}  // namespace ravik
