// SPDX-License-Identifier: Apache-2.0
// Files the program replaces survive whatever happens half-way: a SIGKILL at any moment of
// the write leaves the old or the new file whole; a full disk, a file-size limit or a
// read-only directory gives the error report and leaves the old file as it was.

#include "LostDataContent.h"
#include "ReliabilitySupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace ravik::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kNotPermitted = 77;

struct KillTally {
    int kills = 0;
    int old = 0;
    int replaced = 0;
};

void KillAfter(ChildProcess& child, std::chrono::microseconds delay)
{
    std::this_thread::sleep_for(delay);
    child.Kill(SIGKILL);
    ASSERT_TRUE(child.Wait(10s).has_value());
}

// Judges the file after a kill: the old or the new content, whole.
void Judge(const std::string& path, const std::string& oldBytes, const std::string& newBytes,
           KillTally& tally)
{
    const std::string now = ReadText(path);
    ++tally.kills;
    if (now == oldBytes)
        ++tally.old;
    else if (now == newBytes)
        ++tally.replaced;
    else
        ADD_FAILURE() << "after kill " << tally.kills << " the file holds " << now.size()
                      << " bytes, neither the old " << oldBytes.size() << " nor the new "
                      << newBytes.size();
}

TEST(LostData, SettingsFileSurvivesKillsAtRandomPoints)
{
    const ScratchDirectory dir;
    const std::string path = dir / "Settings.txt";
    const std::string oldBytes = OldSettingsBytes();
    const std::string newBytes = NewSettingsBytes();
    WriteText(path, oldBytes);

    // The kills spread over twice the time a writer takes to start and write the file once,
    // as measured on this machine now: a slow (loaded, instrumented) machine moves the
    // moments with it, so some kills still come before the first write ends and some after.
    const std::string probe = dir / "probe.txt";
    const Clock::time_point start = Clock::now();
    const ProcessResult once = RunProcess({HelperExe(), "save-settings", probe});
    const auto oneWrite =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    ASSERT_EQ(once.exitCode, 0) << once.err;

    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> share(0.0, 2.0);
    KillTally tally;
    for (int i = 0; i < 150 && !HasFailure(); ++i) {
        WriteText(path, oldBytes);
        ChildProcess writer({HelperExe(), "settings-loop", path});
        ASSERT_TRUE(writer.Started());
        KillAfter(writer,
                  std::chrono::duration_cast<std::chrono::microseconds>(oneWrite * share(random)));
        Judge(path, oldBytes, newBytes, tally);
    }
    std::printf("settings file: %d kills survived (%d left the old file, %d the new)\n",
                tally.kills, tally.old, tally.replaced);
    EXPECT_GT(tally.replaced, 0) << "no kill came after a write finished";
    EXPECT_GT(tally.old, 0) << "no kill came before a write finished";
}

TEST(LostData, SnapshotFileSurvivesKillsAtRandomPoints)
{
    Emulator emulator;
    ASSERT_TRUE(emulator.Running());
    const ScratchDirectory dir;
    const std::string reference = dir / "reference.bmp";
    const Clock::time_point start = Clock::now();
    const ProcessResult first =
        RunProcess({DisplayProgram(), "snapshot", "--device", emulator.Path(), reference});
    const auto whole = Clock::now() - start;
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string newBytes = ReadText(reference);
    const std::string oldBytes = OldBitmapBytes();
    ASSERT_EQ(newBytes.size(), oldBytes.size());

    // Most kills land near the end of a run, where the file is written.
    std::mt19937 random(6);
    std::uniform_real_distribution<double> share(0.5, 1.1);
    const std::string path = dir / "shot.bmp";
    KillTally tally;
    for (int i = 0; i < 40 && !HasFailure(); ++i) {
        WriteText(path, oldBytes);
        ChildProcess snapshot({DisplayProgram(), "snapshot", "--device", emulator.Path(), path});
        ASSERT_TRUE(snapshot.Started());
        KillAfter(snapshot,
                  std::chrono::duration_cast<std::chrono::microseconds>(whole * share(random)));
        Judge(path, oldBytes, newBytes, tally);
    }
    std::printf("snapshot file: %d kills survived (%d left the old file, %d the new)\n",
                tally.kills, tally.old, tally.replaced);

    // The emulator served every killed client and still serves the next.
    const ProcessResult last =
        RunProcess({DisplayProgram(), "snapshot", "--device", emulator.Path(), path});
    EXPECT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(ReadText(path), newBytes);
}

struct SaveCase {
    const char* kind;  // settings, bitmap or snapshot
    const char* file;
    bool linked = false;  // a second link to the file: it is written in place
};

std::vector<std::string> SaveCommand(const SaveCase& c, const std::string& path)
{
    if (std::string(c.kind) == "snapshot")
        return {DisplayProgram(), "snapshot", "--device", "sim", path};
    return {HelperExe(), std::string("save-") + c.kind, path};
}

std::string OldBytesFor(const SaveCase& c)
{
    return std::string(c.kind) == "settings" ? OldSettingsBytes() : OldBitmapBytes();
}

void ExpectReportedAndUntouched(const ProcessResult& result, const SaveCase& c,
                                const std::string& path, const std::string& oldBytes)
{
    const bool cli = std::string(c.kind) == "snapshot";
    EXPECT_EQ(result.exitCode, cli ? 3 : 1) << result.err;
    EXPECT_NE(result.err.find("Cannot create file " + path), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(path), oldBytes) << "the old file changed";
}

ProcessOptions Limited(long fileSize)
{
    ProcessOptions options;
    options.fileSizeLimit = fileSize;
    return options;
}

ProcessOptions Unprivileged()
{
    ProcessOptions options;
    options.unprivileged = true;
    return options;
}

const SaveCase kSaveCases[] = {
    {"settings", "Settings.txt"}, {"bitmap", "picture.bmp"},       {"snapshot", "shot.bmp"},
    {"snapshot", "shot.png"},     {"bitmap", "picture.bmp", true}, {"snapshot", "shot.bmp", true},
};

std::string Described(const SaveCase& c)
{
    return std::string(c.kind) + " into " + c.file + (c.linked ? " (linked)" : "");
}

TEST(LostData, FullFileSystemReportsAndKeepsTheOldFile)
{
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(Described(c));
        const ScratchDirectory dir;
        const std::string mountPoint = dir / "small";
        std::filesystem::create_directory(mountPoint);
        const ProcessResult result = RunProcess(
            {HelperExe(), "in-small-fs", mountPoint, "2048", HelperExe(), "fill-and-save", c.kind,
             mountPoint + "/" + c.file, DisplayProgram(), c.linked ? "linked" : "alone"});
        if (result.exitCode == kNotPermitted)
            GTEST_SKIP() << "no permission to mount a small tmpfs in a mount namespace";
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
}

TEST(LostData, FileSizeLimitReportsAndKeepsTheOldFile)
{
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(Described(c));
        const ScratchDirectory dir;
        const std::string path = dir / c.file;
        const std::string oldBytes = OldBytesFor(c);
        WriteText(path, oldBytes);
        if (c.linked) {
            ASSERT_EQ(link(path.c_str(), (path + ".link").c_str()), 0);
        }
        const ProcessResult result = RunProcess(SaveCommand(c, path), Limited(1000));
        ExpectReportedAndUntouched(result, c, path, oldBytes);
        EXPECT_EQ(DirectoryEntries(dir.Path().string()).size(), c.linked ? 2u : 1u)
            << "a partial file was left";
    }
}

TEST(LostData, ReadOnlyDirectoryReportsAndKeepsTheOldFile)
{
    for (const SaveCase& c : kSaveCases) {
        if (c.linked)
            continue;  // a file in a folder we cannot write is written in place already
        SCOPED_TRACE(Described(c));
        const ScratchDirectory dir;
        const std::string readOnly = dir / "read-only";
        std::filesystem::create_directory(readOnly);
        const std::string path = readOnly + "/" + c.file;
        const std::string oldBytes = OldBytesFor(c);
        WriteText(path, oldBytes);
        chmod(path.c_str(), 0644);
        chmod(readOnly.c_str(), 0555);
        // As root the permission bits do not stop us; an unprivileged child is stopped.
        const ProcessResult result = RunProcess(SaveCommand(c, path), Unprivileged());
        ExpectReportedAndUntouched(result, c, path, oldBytes);
    }
}

// A signal that ends the program while it replaces a file leaves the old or the new file and
// nothing else: no hidden temporary file, whichever signal and whenever it comes.
TEST(LostData, SignalsDuringAReplaceLeaveNoTemporaryFile)
{
    const ScratchDirectory dir;
    const std::string path = dir / "frame.rgb555";
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayUs(1'000, 80'000);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
        SCOPED_TRACE(strsignal(signal));
        for (int i = 0; i < 12 && !HasFailure(); ++i) {
            ChildProcess writer({HelperExe(), "replace-loop", path});
            ASSERT_TRUE(writer.Started());
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            writer.Kill(signal);
            ASSERT_TRUE(writer.Wait(10s).has_value());
            const std::vector<std::string> entries = DirectoryEntries(dir.Path().string());
            EXPECT_LE(entries.size(), 1u) << "left beside the file: " << entries.back();
            if (!entries.empty()) {
                const std::string now = ReadText(path);
                EXPECT_TRUE(now.size() == (std::size_t{16} << 20) &&
                            now.find_first_not_of(now.front()) == std::string::npos)
                    << "the file holds neither content whole";
            }
        }
    }
}

}  // namespace
}  // namespace ravik::reliability
