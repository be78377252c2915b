// SPDX-License-Identifier: Apache-2.0
// A file written in pieces: nothing under the name until it is committed, the old file kept
// whole until then, and a name that changed meanwhile written as it now asks.

#include "FileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ravik::CrashSafety;
using ravik::FileInPieces;

constexpr char kOldContent[] = "the old content of the file";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::span<const std::uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct stat StatOf(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
}

// Bytes unlike each other, so a piece at a wrong place shows.
std::string NewContent(std::size_t size)
{
    std::string content(size, '\0');
    std::mt19937 random(7);
    std::ranges::generate(content, [&random] { return static_cast<char>(random()); });
    return content;
}

// Whether a descriptor of this process still holds the file `inode` on `device`.
bool HeldOpen(dev_t device, ino_t inode)
{
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) == 0 && status.st_dev == device &&
            status.st_ino == inode)
            return true;
    }
    return false;
}

class FileInPiecesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "ravik-pieces-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The names in the folder (and its subfolders), sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            names.push_back(fs::relative(entry.path(), dir_).string());
        std::ranges::sort(names);
        return names;
    }
    fs::path dir_;
};

// Several writebacks' worth, in pieces the size of a bitmap's rows, written in a shuffled order,
// with some written wrong first and then again, and a sync half-way.
TEST_F(FileInPiecesTest, ReplacesTheOldFileAtOnceOnCommitKeepingItsMode)
{
    for (const CrashSafety safety : {CrashSafety::Durable, CrashSafety::Consistent}) {
        const fs::path path = dir_ / "shot.bmp";
        Write(path, kOldContent);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        const ino_t oldInode = StatOf(path).st_ino;
        constexpr std::size_t kPiece = 1920;
        const std::string content = NewContent(kPiece * 300 + 54);
        std::optional<FileInPieces> file = FileInPieces::Begin(path.string(), safety);
        ASSERT_TRUE(file);
        std::vector<std::size_t> order((content.size() + kPiece - 1) / kPiece);
        std::iota(order.begin(), order.end(), 0);
        std::ranges::shuffle(order, std::mt19937(3));
        for (std::size_t n = 0; n < order.size(); ++n) {
            const std::size_t at = order[n] * kPiece;
            const std::string piece = content.substr(at, kPiece);
            if (n % 7 == 0)
                file->Write(at, BytesOf(std::string(piece.size(), 'x')));
            file->Write(at, BytesOf(piece));
            if (n % 7 == 0)
                file->Write(at, BytesOf(piece));
            if (n == order.size() / 2) {
                file->Fail(file->SyncSoFar());  // pieces still come after it
                file->LetGoOfOldCache();
            }
        }
        EXPECT_EQ(Read(path), kOldContent) << "nothing shows before the commit";
        EXPECT_EQ(Names(), std::vector<std::string>{"shot.bmp"});
        const ravik::WriteOutcome outcome = file->Commit();
        ASSERT_TRUE(outcome.ok) << outcome.reason;
        EXPECT_TRUE(Read(path) == content);
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
        EXPECT_NE(StatOf(path).st_ino, oldInode) << "replaced, not written over";
        EXPECT_EQ(Names(), std::vector<std::string>{"shot.bmp"});
    }
}

// The file replaced is held while it is, and let go of after (beside the caller, on a thread
// of its own): no descriptor of ours keeps its space taken, whether the new file came in pieces
// or whole, nor where the new one was abandoned.
TEST_F(FileInPiecesTest, TheReplacedFileIsLetGoOf)
{
    const fs::path path = dir_ / "shot.rgb555";
    for (const char* way : {"in pieces", "whole", "abandoned"}) {
        SCOPED_TRACE(way);
        Write(path, kOldContent);
        const struct stat old = StatOf(path);
        const std::string content = NewContent(4096 * 3);
        if (std::string_view(way) == "whole") {
            const ravik::WriteOutcome outcome =
                ravik::WriteWholeFile(path.string(), BytesOf(content), CrashSafety::Consistent);
            ASSERT_TRUE(outcome.ok) << outcome.reason;
        } else {
            std::optional<FileInPieces> file =
                FileInPieces::Begin(path.string(), CrashSafety::Consistent);
            ASSERT_TRUE(file);
            file->Write(0, BytesOf(content));
            if (std::string_view(way) == "abandoned") {
                file.reset();
                EXPECT_EQ(Read(path), kOldContent);
                EXPECT_FALSE(HeldOpen(old.st_dev, old.st_ino));
                continue;
            }
            const ravik::WriteOutcome outcome = file->Commit();
            ASSERT_TRUE(outcome.ok) << outcome.reason;
        }
        EXPECT_TRUE(Read(path) == content);
        ravik::AwaitReplacedFilesLetGo();
        EXPECT_FALSE(HeldOpen(old.st_dev, old.st_ino));
    }
}

TEST_F(FileInPiecesTest, AbandonedLeavesNothingAndTheOldFileWhole)
{
    const fs::path old = dir_ / "old.bmp";
    Write(old, kOldContent);
    for (const fs::path& path : {old, dir_ / "new.bmp"}) {
        SCOPED_TRACE(path.string());
        {
            std::optional<FileInPieces> file = FileInPieces::Begin(path.string());
            ASSERT_TRUE(file);
            file->Write(0, BytesOf(NewContent(100000)));
        }
        EXPECT_EQ(Read(old), kOldContent);
        EXPECT_EQ(Names(), std::vector<std::string>{"old.bmp"});
    }
}

// Where a whole file would not be replaced through an unnamed one, none begins.
TEST_F(FileInPiecesTest, BeginsOnlyWhereTheFileIsReplaced)
{
    Write(dir_ / "shared.bmp", kOldContent);
    fs::create_hard_link(dir_ / "shared.bmp", dir_ / "other.bmp");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    for (const fs::path& path :
         {dir_ / "shared.bmp", dir_ / "fifo", dir_ / "folder", fs::path("/dev/null"),
          fs::path("/dev/stdout"), dir_ / "missing" / "file.bmp", fs::path()}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(FileInPieces::Begin(path.string()));
    }
}

struct ChangeMeanwhile {
    const char* name;
    // Changes what `path` names after the file began; returns where the content is to be read.
    std::function<fs::path(const fs::path& dir, const fs::path& path)> change;
    const char* failure;  // the reason expected, or nullptr
    std::function<void(const fs::path& dir, const fs::path& path)> check;
};

const ChangeMeanwhile kChanges[] = {
    {"a second link makes it written in place",
     [](const fs::path& dir, const fs::path& path) {
         fs::create_hard_link(path, dir / "link.bmp");
         return dir / "link.bmp";
     },
     nullptr, [](const fs::path&, const fs::path& path) { EXPECT_EQ(StatOf(path).st_nlink, 2u); }},
    {"a folder now is refused",
     [](const fs::path&, const fs::path& path) {
         fs::remove(path);
         fs::create_directory(path);
         return path;
     },
     "Is a directory",
     [](const fs::path&, const fs::path& path) { EXPECT_TRUE(fs::is_empty(path)); }},
    {"a link into another folder has its target written",
     [](const fs::path& dir, const fs::path& path) {
         fs::create_directory(dir / "elsewhere");
         fs::remove(path);
         fs::create_symlink("elsewhere/target.bmp", path);
         return dir / "elsewhere" / "target.bmp";
     },
     nullptr, [](const fs::path&, const fs::path& path) { EXPECT_TRUE(fs::is_symlink(path)); }},
    {"a file made meanwhile is replaced",
     [](const fs::path&, const fs::path& path) {
         fs::remove(path);
         Write(path, "made meanwhile");
         chmod(path.c_str(), 0600);
         return path;
     },
     nullptr,
     [](const fs::path&, const fs::path& path) { EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u); }},
};

TEST_F(FileInPiecesTest, ANameThatChangedMeanwhileIsWrittenAsItNowAsks)
{
    const std::string content = NewContent(5000);
    for (const ChangeMeanwhile& c : kChanges) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const fs::path path = dir_ / "shot.bmp";
        Write(path, kOldContent);
        std::optional<FileInPieces> file = FileInPieces::Begin(path.string());
        ASSERT_TRUE(file);
        file->Write(0, BytesOf(content));
        const fs::path contentAt = c.change(dir_, path);
        const ravik::WriteOutcome outcome = file->Commit();
        if (c.failure) {
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.reason, c.failure);
        } else {
            EXPECT_TRUE(outcome.ok) << outcome.reason;
            EXPECT_TRUE(Read(contentAt) == content);
        }
        c.check(dir_, path);
        for (const std::string& name : Names())
            EXPECT_FALSE(fs::path(name).filename().string().starts_with('.')) << name;
    }
}

}  // namespace
