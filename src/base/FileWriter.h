// SPDX-License-Identifier: Apache-2.0
#pragma once
// One way to write a whole file, for every file the program and its tools write.
//
// - A missing file, or a regular file with one link that we own in a folder we can write, is
//   replaced atomically: a temporary file in the same folder is written, synced, given the
//   old file's mode and renamed over it, so readers see the old file or the new one, never
//   half of it. The temporary file has no name while it is written (O_TMPFILE), so a process
//   ended by any signal leaves nothing behind; it gets one only for the rename, with the
//   signals that end a process held for those two calls. Where the file system has no unnamed
//   files, the named temporary is written with those signals held, and goes again on every
//   failure. The old file is held open across the rename and let go of on a thread of its
//   own, so freeing it (which can wait for the disk) goes on beside the caller's next steps;
//   the program waits for it only as it ends.
// - A character or block device, a FIFO or a socket is written in place, so /dev/stdout or a
//   FIFO with a reader gets the bytes and stays what it is. A FIFO nobody reads is an error,
//   not a hang.
// - A symbolic link is followed; the link stays and its target is written by these rules.
// - A regular file with more links, another owner, or in a folder we cannot write is written
//   in place, so the links, the owner and the file itself stay. The room for the new content is
//   taken first (fallocate, or the part beyond the old end written first), so a full disk or
//   a size limit fails before a byte of the old content is touched. Should the write fail after
//   that, the outcome says that the old content was overwritten in part.
//   A file we may not write is not replaced either: that fails as the in-place write does.
// - A folder is an error.
// Every failure gives the system's reason ("No space left on device", "Is a directory", ...).
//
// What survives a crash of the machine (a power cut) soon after the call, besides atomicity:
// - Durable: the new content and its name are on the disk when the call returns; the file and
//   its folder are synced.
// - Consistent: a file that held content holds the old content or the new one, never a mix
//   or nothing; a new file may be missing or empty. The content is synced only where it
//   replaces content (by rename or in place), the folder never. For files that are made again
//   in a moment (captured pictures), where each sync is a journal commit of several
//   milliseconds on every write, and ten times that on a busy disk.

#include "UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ravik {

struct WriteOutcome {
    bool ok = false;
    std::string reason;  // on failure: the system's text for what went wrong
    // On failure: the old content is gone in part (an in-place write that failed half-way).
    bool oldContentDamaged = false;
    explicit operator bool() const { return ok; }
};

enum class CrashSafety { Durable, Consistent };

WriteOutcome WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            CrashSafety safety = CrashSafety::Durable);
WriteOutcome WriteWholeFile(const std::string& path, std::string_view bytes,
                            CrashSafety safety = CrashSafety::Durable);

// Waits until every file replaced so far has been let go of (freed, where nothing else holds it).
void AwaitReplacedFilesLetGo();

struct WriteTarget;

// A file written in pieces while its content is still being made (a picture as it arrives),
// then put under its name as WriteWholeFile puts a whole one. It exists only where
// WriteWholeFile replaces through a file with no name (a missing file, or a regular file of
// ours with one link in a folder we can write), so an abandoned one leaves nothing and the old
// file stays as it was. Elsewhere (a device, a FIFO, a file written in place, a file system
// without unnamed files) Begin gives nothing, and the caller writes the whole file at the end.
class FileInPieces {
public:
    static std::optional<FileInPieces> Begin(const std::string& path,
                                             CrashSafety safety = CrashSafety::Durable);

    FileInPieces(FileInPieces&&) noexcept = default;
    FileInPieces& operator=(FileInPieces&&) noexcept = default;
    ~FileInPieces() = default;

    // Puts `piece` at `offset`; a piece written again over another replaces it. The first
    // failure is kept, and Commit reports it.
    void Write(std::uint64_t offset, std::span<const std::uint8_t> piece);

    // Where the commit syncs the content, syncs what is written so far, so that the commit's
    // own sync waits for little. Pieces may still come and go, from another thread too: it
    // touches nothing but the file. Gives 0, or the errno of a failed sync, which the caller
    // hands to Fail (the file's error is told to one sync only).
    int SyncSoFar() const;

    // Lets go of the cached pages of the file to be replaced (its content stays on the disk as
    // it is), so that replacing it frees little more than its blocks. Like SyncSoFar, it may
    // run on another thread while pieces are written.
    void LetGoOfOldCache() const;

    // Keeps `error` (an errno) as the first failure, as a failed piece would: Commit reports it.
    void Fail(int error);

    // The file, as far as its pieces reach, under its name: synced as `safety` asks, with the
    // old file's mode and group. Should the name have come to mean something WriteWholeFile
    // writes otherwise, the content is written that way instead. Once only.
    WriteOutcome Commit();

private:
    FileInPieces(std::string path, std::string folder, UniqueFd fd, CrashSafety safety,
                 bool syncsContent, UniqueFd old = UniqueFd());
    friend WriteOutcome WriteWholeFile(const std::string&, std::span<const std::uint8_t>,
                                       CrashSafety);
    static WriteOutcome ReplaceWhole(const WriteTarget& target, CrashSafety safety,
                                     std::span<const std::uint8_t> bytes);
    WriteOutcome CommitOver(const WriteTarget& target);
    bool ReadBack(std::vector<std::uint8_t>& bytes) const;
    void StartWritebackEveryStep(std::size_t written);

    std::string path_;    // the name asked for
    std::string folder_;  // where the unnamed file lies: its target's folder
    UniqueFd fd_;
    UniqueFd old_;  // the file to be replaced, read-only, held until it is let go
    CrashSafety safety_ = CrashSafety::Durable;
    bool syncsContent_ = false;  // whether the content is synced before it takes the name
    int error_ = 0;              // the first failed piece's errno
    std::size_t sinceWriteback_ = 0;
};

}  // namespace ravik
