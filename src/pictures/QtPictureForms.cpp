// SPDX-License-Identifier: Apache-2.0
#include "QtPictureForms.h"

#include "ShownBytes.h"

#include <QFile>

#include <cstring>

namespace ravik {

// Converts between Qt's types and standard ones and leaves the work to the overloads of the same
// name that take plain strings and bytes. Names go in through PathBytes and come back through
// PathText, and a failure's reason becomes a QString on the way out. BytesOf and ViewOf only wrap
// the caller's memory, so the source must outlive the result and stay unchanged.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

QByteArray ViewOf(std::span<const std::uint8_t> bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

PictureSize SizeOf(const QSize& size)
{
    return {size.width(), size.height()};
}

QString PathText(const std::string& bytes)
{
    return QString::fromStdString(ShownBytes(bytes));
}

std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool SaveFileBytes(const QString& path, std::span<const std::uint8_t> bytes, QString& error)
{
    return SaveFileBytes(PathBytes(path), bytes, error);
}

bool SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes, QString& error,
                   CrashSafety safety)
{
    // The std::string selects the plain overload; passing `error` itself would call this function
    // again without end.
    std::string reason;
    const bool saved = SaveFileBytes(path, bytes, reason, safety);
    if (!saved)
        error = QString::fromStdString(reason);
    return saved;
}

QString SnapshotTimeStamp(const QDateTime& time)
{
    const std::chrono::system_clock::time_point when{
        std::chrono::milliseconds(time.toMSecsSinceEpoch())};
    return QString::fromStdString(SnapshotTimeStamp(when));
}

QString NumberedFileName(const QString& path, int k)
{
    return PathText(NumberedFileName(PathBytes(path), k));
}

std::optional<QString> ClaimFreshFileName(const QString& path, QString* reason)
{
    int error = 0;
    const std::optional<std::string> claimed = ClaimFreshFileName(PathBytes(path), error);
    if (!claimed) {
        // strerror's text is in the locale's encoding while fromStdString expects UTF-8, hence
        // ShownBytes in between.
        if (reason)
            *reason = QString::fromStdString(ShownBytes(std::strerror(error)));
        return std::nullopt;
    }
    return PathText(*claimed);
}

}  // namespace ravik
