#include "PictureFileCore.h"

#include "PictureTexts.h"
#include "ShownText.h"

#include "FileWriter.h"

#include <QFile>

namespace ravik {

bool IsPngFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

bool SaveFileBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error)
{
    const WriteOutcome written = WriteWholeFile(QFile::encodeName(path).toStdString(), bytes);
    if (!written)
        error = QString::fromUtf8(texts::kFileErrorWithReason)
                    .arg(Text(texts::kCannotCreateFile).arg(path),
                         QString::fromLocal8Bit(written.reason.c_str()));
    return written.ok;
}

}  // namespace ravik
