#include "QuickSave.h"

#include "Main.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "PictureTexts.h"
#include "ShownText.h"
#include "SnapshotNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ravik {

QString QuickSaveFolder(const std::string& screenFileName)
{
    if (screenFileName.empty())
        return QDir::currentPath();
    const QString folder = QFileInfo(PathText(screenFileName)).absolutePath();
    // A folder removed since the last save (a USB stick taken out, a cleaned-up directory)
    // must not cost the picture.
    return QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

QString QuickSaveFileName(const QString& folder, const QDateTime& time)
{
    return QDir(folder).filePath(QStringLiteral("snapshot-") + SnapshotTimeStamp(time) +
                                 QStringLiteral(".bmp"));
}

void QuickSaveClick(TMainForm& form)
{
    const QString wanted =
        QuickSaveFileName(QuickSaveFolder(Settings.ScreenFileName), QDateTime::currentDateTime());
    const std::optional<QString> claimed = ClaimFreshFileName(wanted);
    const QString name = claimed.value_or(wanted);
    Settings.ScreenFileName = PathBytes(name);
    if (!claimed) {
        form.Dialogs().ShowError(Text(texts::kCannotCreateFile).arg(name));
        return;
    }
    QString error;
    if (!SaveBitmapFile(name, form.Image->Picture(), error)) {
        QFile::remove(name);  // the empty file that claimed the name
        form.Dialogs().ShowError(error);
    }
}

}  // namespace ravik
