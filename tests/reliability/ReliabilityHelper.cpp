// SPDX-License-Identifier: Apache-2.0
// A small program the reliability tests start, kill and starve of disk space:
//   settings-loop PATH              writes the settings file over and over, two contents in turn
//   save-settings PATH              writes the settings file once (the new content)
//   save-bitmap PATH                writes a 640 x 480 bitmap once
//   in-small-fs DIR KB PROGRAM ...  runs PROGRAM with a KB-sized tmpfs mounted on DIR in a mount
//                                   namespace of its own; exit 77 when that is not permitted
//   replace-loop PATH               replaces PATH over and over, two large contents in turn
//   fill-and-save KIND FILE EXE [linked]
//                                   in such a tmpfs: puts the old content in FILE (with a second
//                                   link to it when linked, so it is written in place, and the
//                                   old content shorter than the new), fills
//                                   the file system, saves the new content (KIND settings,
//                                   bitmap, or snapshot through the program EXE), and checks the
//                                   save failed with its report and FILE still holds the old
//                                   content
// Exit 0 when a save worked or a check held; 1 (with the reason on stderr) when not.

#include "LostDataContent.h"

#include "FileWriter.h"
#include "PictureFile.h"
#include "Settings.h"

#include <QImage>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace ravik;
using namespace ravik::reliability;

constexpr int kNotPermitted = 77;

int Complain(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

int SettingsLoop(const std::string& path)
{
    for (unsigned i = 0;; ++i) {
        QString error;
        if (!WriteSettingsFile(path, i % 2 ? OldSettings() : NewSettings(), error))
            return Complain(error.toStdString());
    }
}

// Two contents of 16 MiB, so a signal at a random moment mostly comes during a write.
int ReplaceLoop(const std::string& path)
{
    constexpr std::size_t kBytes = std::size_t{16} << 20;
    const std::string contents[] = {std::string(kBytes, 'a'), std::string(kBytes, 'b')};
    for (unsigned i = 0;; ++i) {
        const WriteOutcome written = WriteWholeFile(path, contents[i % 2]);
        if (!written)
            return Complain(written.reason);
    }
}

int SaveSettings(const std::string& path)
{
    QString error;
    if (!WriteSettingsFile(path, NewSettings(), error))
        return Complain(error.toStdString());
    return 0;
}

int SaveBitmap(const std::string& path)
{
    QString error;
    if (!SaveBitmapFile(QString::fromStdString(path), NewPicture(), error))
        return Complain(error.toStdString());
    return 0;
}

bool WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes until the file system has no room left.
bool FillFileSystem(const std::string& dir)
{
    const int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    // Fill the last partial block too.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
    return full;
}

int RunSnapshotCli(const std::string& exe, const std::string& file, std::string& err)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        execl(exe.c_str(), exe.c_str(), "snapshot", "--device", "sim", file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char chunk[1024];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0)
        err.append(chunk, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FillAndSave(const std::string& kind, const std::string& file, const std::string& exe,
                bool linked)
{
    const std::string dir = file.substr(0, file.rfind('/'));
    // A file written in place needs more room only for what goes beyond its old end: a short
    // old picture, so the new one needs more than the full file system has.
    const std::string old = kind == "settings" ? OldSettingsBytes()
                            : linked           ? OldBitmapBytes().substr(0, 8192)
                                               : OldBitmapBytes();
    if (!WriteAll(file, old))
        return Complain("cannot write the old file");
    if (linked && link(file.c_str(), (file + ".link").c_str()) != 0)
        return Complain("cannot link the old file");
    if (!FillFileSystem(dir))
        return Complain("the file system did not fill up");

    std::string report;
    bool saved = false;
    if (kind == "settings" || kind == "bitmap") {
        QString error;
        saved = kind == "settings"
                    ? WriteSettingsFile(file, NewSettings(), error)
                    : SaveBitmapFile(QString::fromStdString(file), NewPicture(), error);
        report = error.toStdString();
        if (!saved && report != "Cannot create file " + file + ": No space left on device")
            return Complain("unexpected error text: " + report);
    } else {
        const int code = RunSnapshotCli(exe, file, report);
        saved = code == 0;
        if (!saved && code != 3)
            return Complain("snapshot ended with " + std::to_string(code) + ": " + report);
        if (!saved && report.find(file) == std::string::npos)
            return Complain("the report does not name the file: " + report);
    }
    if (saved)
        return Complain("saving into a full file system reported success");
    if (ReadAll(file) != old)
        return Complain("the old file changed");
    std::printf("%s\n", report.c_str());
    return 0;
}

int InSmallFileSystem(const std::string& dir, const std::string& kb, char** program)
{
    const bool root = geteuid() == 0;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return kNotPermitted;
    if (!root) {
        const std::string uidMap = std::to_string(uid) + " " + std::to_string(uid) + " 1";
        const std::string gidMap = std::to_string(gid) + " " + std::to_string(gid) + " 1";
        if (!WriteAll("/proc/self/uid_map", uidMap) || !WriteAll("/proc/self/setgroups", "deny") ||
            !WriteAll("/proc/self/gid_map", gidMap))
            return kNotPermitted;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kNotPermitted;
    const std::string options = "size=" + kb + "k";
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return kNotPermitted;
    execv(program[0], program);
    return Complain("cannot start " + std::string(program[0]));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "settings-loop")
        return SettingsLoop(args[1]);
    if (args.size() == 2 && args[0] == "save-settings")
        return SaveSettings(args[1]);
    if (args.size() == 2 && args[0] == "save-bitmap")
        return SaveBitmap(args[1]);
    if (args.size() >= 4 && args[0] == "in-small-fs")
        return InSmallFileSystem(args[1], args[2], argv + 4);
    if (args.size() == 2 && args[0] == "replace-loop")
        return ReplaceLoop(args[1]);
    if (args.size() >= 4 && args[0] == "fill-and-save")
        return FillAndSave(args[1], args[2], args[3], args.size() > 4 && args[4] == "linked");
    return Complain("usage: see the head of ReliabilityHelper.cpp");
}
