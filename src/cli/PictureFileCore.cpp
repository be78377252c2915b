#include "PictureFileCore.h"

#include "Texts.h"

#include <QSaveFile>

namespace ravik {

bool IsPngFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

bool SaveFileBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error)
{
    QSaveFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    // Unbuffered, so a short write (a full disk, a file size limit) shows in write()'s count:
    // a buffered small file would only fail in commit()'s flush, which QSaveFile lets pass.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(reinterpret_cast<const char*>(bytes.data()), size) == size &&
                         file.commit();
    if (!written)
        error = QString::fromUtf8(texts::kCannotCreateFile).arg(path);
    return written;
}

}  // namespace ravik
