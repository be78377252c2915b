// SPDX-License-Identifier: Apache-2.0
#include "FileWriter.h"

#include "BrokenPipeHold.h"
#include "Translate.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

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

WriteOutcome FailedInPart(int error)
{
    return {false,
            std::string(std::strerror(error)) +
                Tr("FileWriter", "; the old content of the file was overwritten in part"),
            true};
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

// The signals that end a process unless it takes them: held while a temporary file has a name,
// so none can end us between naming it and renaming it over the target. They are let through
// (and act) once the hold ends.
class EndingSignalsHold {
public:
    EndingSignalsHold()
    {
        sigemptyset(&ending_);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2})
            sigaddset(&ending_, signal);
        pthread_sigmask(SIG_BLOCK, &ending_, &previous_);
    }
    ~EndingSignalsHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHold(const EndingSignalsHold&) = delete;
    EndingSignalsHold& operator=(const EndingSignalsHold&) = delete;

private:
    sigset_t ending_{};
    sigset_t previous_{};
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

// Writes all of `bytes` at `offset` onwards. `touched` becomes true once a byte has gone into
// the file below `oldEnd`.
bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset, off_t oldEnd,
                bool& touched)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        touched = touched || offset < oldEnd;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// The file under `path` as it is now, read-only, to hold on to while it is replaced; invalid
// where it cannot be opened so.
UniqueFd OpenReplaced(const std::string& path)
{
    return UniqueFd(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

// Files replaced, let go of beside the caller's work. Once replaced, a file's last reference
// frees it, which takes a while: its cached pages go, and on a file system that discards the
// blocks it frees, the disk is waited for (half a millisecond on every replacement where the
// pictures were measured). One at a time, each after the one before; the last is waited for
// when the program ends, so no file is left half freed.
class ReplacedFiles {
public:
    static ReplacedFiles& Instance()
    {
        static ReplacedFiles files;
        return files;
    }
    void LetGo(UniqueFd file)
    {
        const std::lock_guard lock(mutex_);
        if (release_.joinable())
            release_.join();
        try {
            release_ = std::jthread([file = std::move(file)]() mutable { file.Reset(); });
        } catch (const std::system_error&) {
            // No thread: the file went with the one that could not be started, here.
        }
    }

    void AwaitAll()
    {
        const std::lock_guard lock(mutex_);
        if (release_.joinable())
            release_.join();
    }

private:
    std::mutex mutex_;
    std::jthread release_;
};

// Names for temporary files beside `path`: short, so a target whose name is near the longest
// allowed still gets one.
class TemporaryNames {
public:
    explicit TemporaryNames(const std::string& path)
        : stem_(FolderOf(path) + "/.ravik-display-"),
          random_(std::random_device()() ^ static_cast<unsigned>(::getpid()) ^
                  static_cast<unsigned>(std::time(nullptr)))
    {
    }
    std::string Next() { return stem_ + std::to_string(random_() % 1000000) + ".tmp"; }

private:
    std::string stem_;
    std::minstd_rand random_;
};

// A fresh file beside `path`, created exclusively with `mode` (the umask applies).
UniqueFd CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& name)
{
    TemporaryNames names(path);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = names.Next();
        UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.Valid() || errno != EEXIST)
            return fd;
    }
    return UniqueFd();
}

// A file without a name in `folder` (the umask applies to `mode`), open for reading too, so
// its content can be read back; invalid with errno set when the file system has none.
UniqueFd CreateUnnamedIn(const std::string& folder, mode_t mode)
{
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
}

bool HasNoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file `fd` a temporary name beside `path`: through /proc, or, without it,
// by the descriptor itself (which needs a capability). False with errno set.
bool NameUnnamed(int fd, const std::string& path, std::string& name)
{
    TemporaryNames names(path);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = names.Next();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

void SyncFolder(const std::string& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid())
        (void)::fsync(fd.Get());  // the rename is done; a folder that cannot sync is no failure
}

void KeepGroup(const std::string& path, const struct stat* old)
{
    if (old)
        (void)::chown(path.c_str(), static_cast<uid_t>(-1), old->st_gid);  // if we may
}

// How a replacement is made to last: its content synced before it takes the name (always
// when it must be durable, else only where it replaces old content), its folder after.
struct Replacement {
    const struct stat* old;  // the file replaced; null for a new one
    CrashSafety safety;
    bool SyncsContent() const { return safety == CrashSafety::Durable || old; }
    bool SyncsFolder() const { return safety == CrashSafety::Durable; }
};

// Syncs (as `how` says) and gives the old file's mode to a written replacement.
bool ReadyForName(int fd, const Replacement& how)
{
    return (!how.SyncsContent() || ::fsync(fd) == 0) &&
           (!how.old || ::fchmod(fd, how.old->st_mode & 07777) == 0);
}

bool WriteForReplacement(int fd, std::span<const std::uint8_t> bytes, const Replacement& how)
{
    return WriteAll(fd, bytes) && ReadyForName(fd, how);
}

void Finish(const std::string& path, const Replacement& how)
{
    KeepGroup(path, how.old);
    if (how.SyncsFolder())
        SyncFolder(FolderOf(path));
}

// The named temporary file, written with the ending signals held, so no signal leaves it.
WriteOutcome ReplaceThroughNamedFile(const std::string& path, const Replacement& how,
                                     std::span<const std::uint8_t> bytes)
{
    const EndingSignalsHold hold;
    std::string temporary;
    UniqueFd fd = CreateTemporaryBeside(path, 0666, temporary);
    if (!fd.Valid())
        return Failed(errno);
    const bool written = WriteForReplacement(fd.Get(), bytes, how) && fd.Close() &&
                         ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        const int error = errno;
        fd.Reset();
        ::unlink(temporary.c_str());
        return Failed(error);
    }
    Finish(path, how);
    return Succeeded();
}

// Whether the process may make a file of `size` bytes (RLIMIT_FSIZE).
bool WithinFileSizeLimit(off_t size)
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(size) <= limit.rlim_cur;
}

// Takes the room for `size` bytes in the file before any of its content is touched: blocks
// reserved beyond its end without changing its size, or, where the file system cannot reserve,
// the part of `bytes` beyond the old end written first. On failure the file is as it was.
bool TakeRoom(int fd, std::span<const std::uint8_t> bytes, off_t oldSize)
{
    const auto size = static_cast<off_t>(bytes.size());
    if (!WithinFileSizeLimit(size)) {
        errno = EFBIG;
        return false;
    }
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return true;
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
        (void)::ftruncate(fd, oldSize);  // gives back what was reserved beyond the end
        errno = error;
        return false;
    }
    bool touched = false;
    if (size > oldSize && !WriteAllAt(fd, bytes.subspan(static_cast<std::size_t>(oldSize)), oldSize,
                                      oldSize, touched)) {
        const int writeError = errno;
        (void)::ftruncate(fd, oldSize);
        errno = writeError;
        return false;
    }
    return true;
}

// A regular file that must stay the same file: its room taken, then written over from the
// start, cut to the new size, synced, its size checked.
WriteOutcome OverwriteRegularFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid())
        return Failed(errno);
    struct stat before {};
    if (::fstat(fd.Get(), &before) != 0)
        return Failed(errno);
    const off_t oldSize = before.st_size;
    if (!TakeRoom(fd.Get(), bytes, oldSize))
        return Failed(errno);
    bool touched = false;
    if (!WriteAllAt(fd.Get(), bytes, 0, oldSize, touched))
        return touched ? FailedInPart(errno) : Failed(errno);
    // From here on the old content is gone, whatever fails.
    const auto failedAfterWriting = [oldSize](int error) {
        return oldSize > 0 ? FailedInPart(error) : Failed(error);
    };
    const auto size = static_cast<off_t>(bytes.size());
    struct stat after {};
    if (::ftruncate(fd.Get(), size) != 0 || ::fsync(fd.Get()) != 0 ||
        ::fstat(fd.Get(), &after) != 0)
        return failedAfterWriting(errno);
    if (after.st_size != size)
        return failedAfterWriting(EIO);
    return fd.Close() ? Succeeded() : failedAfterWriting(errno);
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

// What lies under a name, and how a whole file is written there.
struct WriteTarget {
    enum class Way { Refuse, Replace, Stream, Overwrite };
    Way way = Way::Refuse;
    int error = 0;     // when refused: why
    std::string path;  // where the symbolic links lead
    bool exists = false;
    struct stat status {};  // when it exists

    static WriteTarget Of(const std::string& path);
    Replacement ReplacedAs(CrashSafety safety) const
    {
        return {exists ? &status : nullptr, safety};
    }
};

WriteTarget WriteTarget::Of(const std::string& path)
{
    WriteTarget target;
    const auto refused = [&target](int why) {
        target.way = Way::Refuse;
        target.error = why;
        return target;
    };
    if (path.empty())
        return refused(ENOENT);
    target.path = path;
    if (!FollowLinks(target.path))
        return refused(errno);
    if (::stat(target.path.c_str(), &target.status) != 0) {
        if (errno != ENOENT)
            return refused(errno);
        target.way = Way::Replace;
        return target;
    }
    target.exists = true;
    if (S_ISDIR(target.status.st_mode))
        return refused(EISDIR);
    if (!S_ISREG(target.status.st_mode))
        target.way = Way::Stream;
    else if (MayReplace(target.path, target.status))
        target.way = Way::Replace;
    else
        target.way = Way::Overwrite;
    return target;
}

FileInPieces::FileInPieces(std::string path, std::string folder, UniqueFd fd, CrashSafety safety,
                           bool syncsContent, UniqueFd old)
    : path_(std::move(path)), folder_(std::move(folder)), fd_(std::move(fd)), old_(std::move(old)),
      safety_(safety), syncsContent_(syncsContent)
{
}

std::optional<FileInPieces> FileInPieces::Begin(const std::string& path, CrashSafety safety)
{
    const WriteTarget target = WriteTarget::Of(path);
    if (target.way != WriteTarget::Way::Replace)
        return std::nullopt;
    std::string folder = FolderOf(target.path);
    UniqueFd fd = CreateUnnamedIn(folder, 0666);
    if (!fd.Valid())
        return std::nullopt;
    return FileInPieces(path, std::move(folder), std::move(fd), safety,
                        target.ReplacedAs(safety).SyncsContent(),
                        target.exists ? OpenReplaced(target.path) : UniqueFd());
}

void FileInPieces::Write(std::uint64_t offset, std::span<const std::uint8_t> piece)
{
    if (error_ != 0 || !fd_.Valid())
        return;
    bool touched = false;
    if (!WriteAllAt(fd_.Get(), piece, static_cast<off_t>(offset), 0, touched)) {
        error_ = errno;
        return;
    }
    StartWritebackEveryStep(piece.size());
}

// The pieces go to the disk while more are made, so the sync before the name waits for little.
// Only a hint: where it is not taken, the sync does it all.
void FileInPieces::StartWritebackEveryStep(std::size_t written)
{
    constexpr std::size_t kWritebackStep = 128 * 1024;
    if (!syncsContent_)
        return;
    sinceWriteback_ += written;
    if (sinceWriteback_ < kWritebackStep)
        return;
    sinceWriteback_ = 0;
    (void)::sync_file_range(fd_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

int FileInPieces::SyncSoFar() const
{
    return syncsContent_ && fd_.Valid() && ::fsync(fd_.Get()) != 0 ? errno : 0;
}

void FileInPieces::LetGoOfOldCache() const
{
    if (old_.Valid())
        (void)::posix_fadvise(old_.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

void FileInPieces::Fail(int error)
{
    if (error_ == 0)
        error_ = error;
}

bool FileInPieces::ReadBack(std::vector<std::uint8_t>& bytes) const
{
    struct stat status {};
    if (::fstat(fd_.Get(), &status) != 0)
        return false;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd_.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            errno = got == 0 ? EIO : errno;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

WriteOutcome FileInPieces::Commit()
{
    if (!fd_.Valid())
        return Failed(EBADF);
    if (error_ != 0) {
        fd_.Reset();
        return Failed(error_);
    }
    const WriteTarget target = WriteTarget::Of(path_);
    if (target.way == WriteTarget::Way::Replace && FolderOf(target.path) == folder_)
        return CommitOver(target);
    // The name means something else now (a FIFO, a shared file, another folder...).
    old_.Reset();
    std::vector<std::uint8_t> bytes;
    const bool read = ReadBack(bytes);
    const int error = errno;
    fd_.Reset();
    return read ? WriteWholeFile(path_, bytes, safety_) : Failed(error);
}

// Synced, given the old mode, named and renamed over the target with the ending signals held;
// its group is the old file's. Where the unnamed file cannot be named, a named temporary file
// does the same.
WriteOutcome FileInPieces::CommitOver(const WriteTarget& target)
{
    UniqueFd fd = std::move(fd_);
    const Replacement how = target.ReplacedAs(safety_);
    if (!ReadyForName(fd.Get(), how))
        return Failed(errno);
    {
        const EndingSignalsHold hold;
        std::string temporary;
        if (!NameUnnamed(fd.Get(), target.path, temporary)) {
            if (errno != ENOENT &&
                errno != EPERM)  // ENOENT, EPERM: neither /proc nor the capability
                return Failed(errno);
            fd_ = std::move(fd);
            std::vector<std::uint8_t> bytes;
            const bool read = ReadBack(bytes);
            const int error = errno;
            fd_.Reset();
            return read ? ReplaceThroughNamedFile(target.path, how, bytes) : Failed(error);
        }
        if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return Failed(error);
        }
    }
    if (!fd.Close())
        return Failed(errno);
    Finish(target.path, how);
    // Held open, the old file was not freed by the rename; it goes beside what comes next.
    if (old_.Valid())
        ReplacedFiles::Instance().LetGo(std::move(old_));
    return Succeeded();
}

WriteOutcome FileInPieces::ReplaceWhole(const WriteTarget& target, CrashSafety safety,
                                        std::span<const std::uint8_t> bytes)
{
    const Replacement how = target.ReplacedAs(safety);
    std::string folder = FolderOf(target.path);
    UniqueFd fd = CreateUnnamedIn(folder, 0666);
    if (!fd.Valid())
        return HasNoUnnamedFiles(errno) ? ReplaceThroughNamedFile(target.path, how, bytes)
                                        : Failed(errno);
    FileInPieces file(target.path, std::move(folder), std::move(fd), safety, false,
                      target.exists ? OpenReplaced(target.path) : UniqueFd());
    if (!WriteAll(file.fd_.Get(), bytes))
        return Failed(errno);
    return file.CommitOver(target);
}

void AwaitReplacedFilesLetGo()
{
    ReplacedFiles::Instance().AwaitAll();
}

WriteOutcome WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            CrashSafety safety)
{
    const WriteTarget target = WriteTarget::Of(path);
    switch (target.way) {
    case WriteTarget::Way::Refuse: return Failed(target.error);
    case WriteTarget::Way::Stream: return WriteToStream(target.path, bytes);
    case WriteTarget::Way::Overwrite: return OverwriteRegularFile(target.path, bytes);
    case WriteTarget::Way::Replace: break;
    }
    return FileInPieces::ReplaceWhole(target, safety, bytes);
}

WriteOutcome WriteWholeFile(const std::string& path, std::string_view bytes, CrashSafety safety)
{
    return WriteWholeFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), safety);
}

}  // namespace ravik
