// SPDX-License-Identifier: Apache-2.0
#include "QuickSave.h"

#include "Commands.h"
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
    QString reason;
    const std::optional<QString> claimed = ClaimFreshFileName(wanted, &reason);
    const QString name = claimed.value_or(wanted);
    Settings.ScreenFileName = PathBytes(name);
    if (!claimed) {
        ShowNotSaved(form, Text(texts::kFileErrorWithReason)
                               .arg(Text(texts::kCannotCreateFile).arg(name), reason));
        return;
    }
    QString error;
    if (!SaveBitmapFile(name, form.Image->Picture(), error)) {
        QFile::remove(name);  // the empty file that claimed the name
        ShowNotSaved(form, error);
        return;
    }
    ShowSaved(form, name);
}

}  // namespace ravik
