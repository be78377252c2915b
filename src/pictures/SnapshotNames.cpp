// SPDX-License-Identifier: Apache-2.0
#include "SnapshotNames.h"

#include "UniqueFd.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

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
    return QFile::decodeName(
        QByteArray::fromStdString(NumberedFileName(QFile::encodeName(path).toStdString(), k)));
}

std::optional<QString> ClaimFreshFileName(const QString& path, QString* reason)
{
    int error = 0;
    const std::optional<std::string> claimed =
        ClaimFreshFileName(QFile::encodeName(path).toStdString(), error);
    if (!claimed) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(error));
        return std::nullopt;
    }
    return QFile::decodeName(QByteArray::fromStdString(*claimed));
}

std::string NumberedFileName(const std::string& path, int k)
{
    if (k <= 1)
        return path;
    // Before the extension of the last part: "-2" goes into "shot.bmp", never into "a.d/shot".
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const std::size_t at = dot != std::string::npos && dot > nameStart ? dot : path.size();
    return path.substr(0, at) + "-" + std::to_string(k) + path.substr(at);
}

std::optional<std::string> ClaimFreshFileName(const std::string& path, int& error)
{
    for (int k = 1; k <= kMostVariants; ++k) {
        const std::string name = NumberedFileName(path, k);
        const UniqueFd fd(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (fd.Valid())
            return name;
        error = errno;
        if (error != EEXIST)
            return std::nullopt;  // not taken, yet it cannot be created
    }
    error = EEXIST;
    return std::nullopt;
}

}  // namespace ravik
