// SPDX-License-Identifier: Apache-2.0
#include "SmallFileReader.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ravik {

// Reads or creates a file through a descriptor that UniqueFd holds. The type is checked on the
// open descriptor and not on the path, so the file tested is the file read even if the name
// changes hands meanwhile. The content gathers in a local string, so `bytes` changes only on
// success.
SmallFileStatus ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                              SmallFileLinks links)
{
    // Without waiting: opening a FIFO for reading would otherwise wait for a writer.
    const int noFollow = links == SmallFileLinks::Refuse ? O_NOFOLLOW : 0;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
    if (!fd.Valid())
        return errno == ENOENT ? SmallFileStatus::Missing : SmallFileStatus::Unusable;
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return SmallFileStatus::Unusable;
    std::string read(maxBytes, '\0');
    std::size_t filled = 0;
    // A read may return less than asked, so it repeats until the limit or the end of the file.
    while (filled < maxBytes) {
        const ssize_t got = ::read(fd.Get(), read.data() + filled, maxBytes - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SmallFileStatus::Unusable;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    read.resize(filled);
    bytes = std::move(read);
    return SmallFileStatus::Read;
}

bool CreateFileIfMissing(const std::string& path)
{
    // O_EXCL makes the test and the creation one step, so a name already taken also gives false.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    return fd.Valid() && fd.Close();
}

}  // namespace ravik
