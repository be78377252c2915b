// SPDX-License-Identifier: Apache-2.0
#include "PictureFileCore.h"

#include "PictureTexts.h"
#include "ShownText.h"

#include <QFile>

namespace ravik {

bool IsPngFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

bool SaveFileBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error)
{
    return SaveFileBytes(QFile::encodeName(path).toStdString(), bytes, error);
}

bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, QString& error,
                   CrashSafety safety)
{
    const WriteOutcome written = WriteWholeFile(path, bytes, safety);
    if (!written)
        error = QString::fromUtf8(texts::kFileErrorWithReason)
                    .arg(Text(texts::kCannotCreateFile)
                             .arg(QFile::decodeName(QByteArray::fromStdString(path))),
                         QString::fromLocal8Bit(written.reason.c_str()));
    return written.ok;
}

}  // namespace ravik
