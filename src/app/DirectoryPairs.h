// SPDX-License-Identifier: Apache-2.0
#pragma once
// A directory of references against a directory of actual pictures: files paired by their
// relative path, and work on the pairs spread over several threads.

#include <functional>
#include <string>
#include <vector>

namespace ravik {

struct FilePair {
    std::string name;  // the relative path, '/' between its parts
    bool inReference = false;
    bool inActual = false;
};

// Every regular file under either directory, in the byte order of their relative paths (so the
// order is the same on every machine). A region reference's .json is listed once, for its
// picture, not as a file of its own. On failure returns false with a line in `error`.
bool PairFiles(const std::string& referenceDir, const std::string& actualDir,
               std::vector<FilePair>& pairs, std::string& error);

// Calls `work(i)` for each i in [0, count) on up to `jobs` threads (1: this one); returns when
// every call has returned. `work` must be safe to call from several threads at once.
void RunInParallel(int count, int jobs, const std::function<void(int)>& work);

inline constexpr int kMaxJobs = 256;

// The default of --jobs: the cores this process may run on.
int DefaultJobs();

}  // namespace ravik
