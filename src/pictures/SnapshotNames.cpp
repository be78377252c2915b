// SPDX-License-Identifier: Apache-2.0
#include "SnapshotNames.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace ravik {
namespace {

// Far more than a folder ever holds of one name; it only ends the search on a folder that
// refuses new files in a way that looks like "exists".
constexpr int kMostVariants = 100'000;

}  // namespace

std::string SnapshotTimeStamp(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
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
