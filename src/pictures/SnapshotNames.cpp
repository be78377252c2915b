#include "SnapshotNames.h"

#include <QFile>
#include <QFileInfo>

namespace ravik {
namespace {

// Far more than a folder ever holds of one name; it only ends the search on a folder that
// refuses new files in a way that looks like "exists".
constexpr int kMostVariants = 100'000;

}  // namespace

QString SnapshotTimeStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString NumberedFileName(const QString& path, int k)
{
    if (k <= 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const qsizetype stem = suffix.isEmpty() ? path.size() : path.size() - suffix.size() - 1;
    return path.left(stem) + QLatin1Char('-') + QString::number(k) + path.mid(stem);
}

std::optional<QString> ClaimFreshFileName(const QString& path, QString* reason)
{
    for (int k = 1; k <= kMostVariants; ++k) {
        const QString name = NumberedFileName(path, k);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (reason)
            *reason = file.errorString();
        if (!file.exists())
            return std::nullopt;  // not taken, yet it cannot be created
    }
    return std::nullopt;
}

}  // namespace ravik
