// SPDX-License-Identifier: Apache-2.0
#include "ScratchDirectory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ravik::test {

// Makes a uniquely named directory under the system's temporary folder and deletes it on
// destruction, while a second guard switches the working directory and later switches back.
ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ravik-test-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    path_ = pattern;
    // mkdtemp creates the directory with mode 0700, which shuts other users out.
    chmod(path_.c_str(), 0755);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // The mode is changed before the iterator steps into a directory, so the contents of a locked
    // one can be reached and deleted.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(path_, ignored);
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace ravik::test
