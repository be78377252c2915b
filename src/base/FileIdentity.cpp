// SPDX-License-Identifier: Apache-2.0
#include "FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace ravik {
namespace {

// Compares two names first by what stat finds behind them, and by resolved path text when stat
// fails for either one. The text comes from realpath where the whole path resolves, otherwise from
// following links one at a time and resolving the folder of the missing end.
constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit

std::string RealPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    // An empty result means that realpath failed, which callers take as "not resolvable".
    return resolved ? std::string(resolved.get()) : std::string();
}

// Where a write to `path` would land: links followed to their end, the folder resolved.
std::string ResolvedPath(std::string path)
{
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        if (const std::string real = RealPath(path); !real.empty())
            return real;
        const std::filesystem::path name(path);
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            std::string target(PATH_MAX, '\0');
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0)
                break;
            // readlink adds no terminator; its count alone marks the end of the target.
            target.resize(static_cast<std::size_t>(length));
            // A relative target counts from the link's folder: "out/link" to "../new" becomes
            // "out/../new".
            path = target.starts_with('/') ? target : (name.parent_path() / target).string();
            continue;
        }
        // A bare name has an empty parent, which realpath would reject.
        const std::string folder = name.has_parent_path() ? name.parent_path().string() : ".";
        const std::string realFolder = RealPath(folder);
        if (!realFolder.empty())
            return (std::filesystem::path(realFolder) / name.filename()).string();
        break;
    }
    // Textual only: ".." is folded without looking at links.
    return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace

bool PathExists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    // stat follows links, so a link matches its target, and hard links match each other.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace ravik
