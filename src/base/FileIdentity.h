// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether two names stand for one file, with the names taken as the bytes they are.

#include <string>

namespace ravik {

// True when `path` names something (a link that leads nowhere counts).
bool PathExists(const std::string& path);

// True when `a` and `b` are one file: the same device and inode when both exist, otherwise the
// same path once links and "." and ".." are resolved as far as they exist. A write to one would
// replace the other.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace ravik
