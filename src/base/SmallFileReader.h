// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading a small file that may be anything: only a regular file is read, it is opened so that
// a FIFO or a device cannot block, and no more than `maxBytes` are taken.

#include <cstddef>
#include <string>

namespace ravik {

enum class SmallFileStatus {
    Read,      // `bytes` holds the file's first bytes, up to the limit
    Missing,   // nothing has that name
    Unusable,  // it is there but not a regular file, or could not be read
};

// Whether a symbolic link at the path is followed, or is Unusable as any other non-file is.
enum class SmallFileLinks { Follow, Refuse };

SmallFileStatus ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                              SmallFileLinks links = SmallFileLinks::Follow);

// Creates an empty file only when nothing has that name yet; an existing file is never
// touched. False when it could not be created.
bool CreateFileIfMissing(const std::string& path);

}  // namespace ravik
