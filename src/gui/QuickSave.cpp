// SPDX-License-Identifier: Apache-2.0
#include "QuickSave.h"

#include "Commands.h"
#include "Main.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "PictureTexts.h"
#include "ShownText.h"
#include "SnapshotNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace ravik {
namespace {

// Saves the picture without asking for a name: the folder comes from the last saved file, the name
// from the clock. The name is claimed on disk first, and the bitmap is then written over the empty
// file that holds it. A failed write removes that file again, so no empty bitmap stays behind.
bool IsFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string QuickSaveFolder(const std::string& screenFileName)
{
    if (screenFileName.empty())
        return CurrentFolder();
    // "/home/u/a.bmp" gives "/home/u", "/a.bmp" gives "/", and "a.bmp" has no folder part, so it
    // means the current directory.
    const std::size_t slash = screenFileName.rfind('/');
    std::string folder = slash == std::string::npos ? CurrentFolder()
                         : slash == 0               ? std::string("/")
                                                    : screenFileName.substr(0, slash);
    if (!folder.starts_with('/'))
        folder = CurrentFolder() + "/" + folder;
    // A folder removed since the last save (a USB stick taken out, a cleaned-up directory)
    // must not cost the picture.
    return IsFolder(folder) ? folder : CurrentFolder();
}

std::string QuickSaveFileName(const std::string& folder, const QDateTime& time)
{
    const std::string name = "snapshot-" + SnapshotTimeStamp(time).toStdString() + ".bmp";
    // The root folder already ends in a slash, so "/" must not get a second one.
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

void QuickSaveClick(TMainForm& form)
{
    const std::string wanted =
        QuickSaveFileName(QuickSaveFolder(Settings.ScreenFileName), QDateTime::currentDateTime());
    int error = 0;
    const std::optional<std::string> claimed = ClaimFreshFileName(wanted, error);
    const std::string name = claimed.value_or(wanted);
    // Set before the outcome is known, so a failed save also leaves its name in the settings.
    Settings.ScreenFileName = name;
    if (!claimed) {
        ShowNotSaved(form, Text(texts::kFileErrorWithReason)
                               .arg(Text(texts::kCannotCreateFile).arg(PathText(name)),
                                    QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    QString failure;
    if (!SaveBitmapFile(name, form.Image->Picture(), failure)) {
        ::unlink(name.c_str());  // the empty file that claimed the name
        ShowNotSaved(form, failure);
        return;
    }
    ShowSaved(form, PathText(name));
}

}  // namespace ravik
