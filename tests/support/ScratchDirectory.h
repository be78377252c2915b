// SPDX-License-Identifier: Apache-2.0
#pragma once
// Scratch folders: a fresh directory removed with everything in it, and a guard that makes a
// directory the current one while it lives.

#include <filesystem>
#include <string>

namespace ravik::test {

// Mode 0755, so an unprivileged child may enter it; directories a test left read-only are
// removed too.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace ravik::test
