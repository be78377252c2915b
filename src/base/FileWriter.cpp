#include "FileWriter.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

namespace ravik {
namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit
constexpr int kTemporaryNameAttempts = 100;

WriteOutcome Failed(int error)
{
    return {false, std::strerror(error)};
}

WriteOutcome Succeeded()
{
    return {true, {}};
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// The path a chain of symbolic links ends at (the path itself when it is none). False with
// errno set when the chain cannot be followed.
bool FollowLinks(std::string& path)
{
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT;  // a missing end of the chain is a file to create
        if (!S_ISLNK(status.st_mode))
            return true;
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1,
                           '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

// Writing to a FIFO or socket whose reader has gone must give EPIPE, not end the program:
// SIGPIPE is held while we write, and one we raised is taken before it is let through.
class BrokenPipeHold {
public:
    BrokenPipeHold()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~BrokenPipeHold()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            const int savedErrno = errno;
            sigtimedwait(&pipe_, nullptr, &now);
            errno = savedErrno;
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    BrokenPipeHold(const BrokenPipeHold&) = delete;
    BrokenPipeHold& operator=(const BrokenPipeHold&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool alreadyPending_ = false;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    BrokenPipeHold hold;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A fresh file beside `path`, created exclusively with `mode` (the umask applies).
UniqueFd CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& name)
{
    std::random_device entropy;
    std::minstd_rand random(entropy() ^ static_cast<unsigned>(::getpid()) ^
                            static_cast<unsigned>(std::time(nullptr)));
    // Short, so a target whose name is near the longest allowed still gets one.
    const std::string stem = FolderOf(path) + "/.ravik-display-";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = stem + std::to_string(random() % 1000000) + ".tmp";
        UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.Valid() || errno != EEXIST)
            return fd;
    }
    return UniqueFd();
}

void SyncFolder(const std::string& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid())
        (void)::fsync(fd.Get());  // the rename is done; a folder that cannot sync is no failure
}

// Temporary file, write, sync, the old file's mode and group, rename over the target.
WriteOutcome ReplaceAtomically(const std::string& path, const struct stat* old,
                               std::span<const std::uint8_t> bytes)
{
    std::string temporary;
    UniqueFd fd = CreateTemporaryBeside(path, 0666, temporary);
    if (!fd.Valid())
        return Failed(errno);
    const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0 &&
                         (!old || ::fchmod(fd.Get(), old->st_mode & 07777) == 0) && fd.Close() &&
                         ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        const int error = errno;
        fd.Reset();
        ::unlink(temporary.c_str());
        return Failed(error);
    }
    if (old)
        (void)::chown(path.c_str(), static_cast<uid_t>(-1),
                      old->st_gid);  // keep its group if we may
    SyncFolder(FolderOf(path));
    return Succeeded();
}

// A regular file that must stay the same file: truncated, written, synced, its size checked.
WriteOutcome OverwriteRegularFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid())
        return Failed(errno);
    struct stat status {};
    const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0 &&
                         ::fstat(fd.Get(), &status) == 0;
    if (!written)
        return Failed(errno);
    if (static_cast<std::size_t>(status.st_size) != bytes.size())
        return Failed(EIO);
    return fd.Close() ? Succeeded() : Failed(errno);
}

// A device, FIFO or socket: opened without waiting (a FIFO nobody reads fails at once), then
// written with ordinary blocking writes.
WriteOutcome WriteToStream(const std::string& path, std::span<const std::uint8_t> bytes)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid())
        return Failed(errno);
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !WriteAll(fd.Get(), bytes))
        return Failed(errno);
    return fd.Close() ? Succeeded() : Failed(errno);
}

// A file we may not write (read-only to us) is not ours to replace either: the in-place write
// then fails with the system's reason.
bool MayReplace(const std::string& path, const struct stat& status)
{
    return status.st_nlink == 1 && status.st_uid == ::geteuid() &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

WriteOutcome WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        return Failed(ENOENT);
    std::string target = path;
    if (!FollowLinks(target))
        return Failed(errno);
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return Failed(errno);
        return ReplaceAtomically(target, nullptr, bytes);
    }
    if (S_ISDIR(status.st_mode))
        return Failed(EISDIR);
    if (!S_ISREG(status.st_mode))
        return WriteToStream(target, bytes);
    if (MayReplace(target, status))
        return ReplaceAtomically(target, &status, bytes);
    return OverwriteRegularFile(target, bytes);
}

WriteOutcome WriteWholeFile(const std::string& path, std::string_view bytes)
{
    return WriteWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size()));
}

}  // namespace ravik
