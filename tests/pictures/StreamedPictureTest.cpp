// SPDX-License-Identifier: Apache-2.0
// A snapshot written while it is drawn ends as the same bytes as the whole file, whatever the
// order, the repeats and the gaps of the drawing, and shows nothing before it is finished.
#include "StreamedPicture.h"

#include "FileBytes.h"
#include "ScratchDirectory.h"
#include "TestPatterns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

using namespace ravik;
using namespace ravik::test;

namespace {

const std::vector<std::uint8_t> kOldPicture = {'o', 'l', 'd'};

struct StreamedCase {
    const char* name;
    const char* file;
    PictureFormat format;
    int scale;
};

const StreamedCase kStreamedCases[] = {
    {"a bitmap", "shot.bmp", PictureFormat::Bmp, 1},
    {"a bitmap three times as large", "shot.bmp", PictureFormat::Bmp, 3},
    {"a bitmap under a name without extension", "shot", PictureFormat::Bmp, 1},
    {"a raw frame", "shot.rgb555", PictureFormat::Rgb555, 1},
};

std::span<const std::uint16_t> RowOf(const std::vector<std::uint16_t>& words, int y)
{
    return std::span(words).subspan(static_cast<std::size_t>(y) * kScreenWidth, kScreenWidth);
}

// As a capture with a retry draws: part of one screen (its last rows too), the frame made white
// again, then most of another in an order of its own, some rows drawn twice, the last rows not
// at all, so they are white.
void DrawAsARetriedCapture(StreamedPicture& streamed, Frame& frame)
{
    const std::vector<std::uint16_t> failed = RandomScreen(1);
    const std::vector<std::uint16_t> screen = RandomScreen(2);
    streamed.Restart();
    for (int y = 0; y < 200; ++y)
        streamed.WriteRow(y, RowOf(failed, y));
    for (int y = kScreenHeight - 5; y < kScreenHeight; ++y)
        streamed.WriteRow(y, RowOf(failed, y));
    streamed.Restart();
    std::ranges::fill(frame.Words(), kWhiteWord);
    for (int y = kScreenHeight - 9; y >= 0; --y) {
        if (y % 5 == 0)
            streamed.WriteRow(y, RowOf(failed, y));
        streamed.WriteRow(y, RowOf(screen, y));
    }
}

TEST(StreamedPicture, EndsAsTheWholeFileAndShowsNothingBefore)
{
    for (const StreamedCase& c : kStreamedCases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory folder;
        const std::string path = folder / c.file;
        WriteBytes(path, kOldPicture);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        Frame frame;
        const std::unique_ptr<StreamedPicture> streamed =
            StreamedPicture::Begin(path, {c.format, {}}, c.scale, frame);
        ASSERT_TRUE(streamed);
        DrawAsARetriedCapture(*streamed, frame);
        EXPECT_EQ(ReadBytes(path), kOldPicture);
        EXPECT_EQ(DirectoryEntries(folder.Path()), std::vector<std::string>{c.file});

        std::string error;
        ASSERT_TRUE(streamed->Finish(error)) << error;
        std::vector<std::uint8_t> whole;
        ASSERT_TRUE(EncodeSnapshot(frame, {c.format, c.scale}, nullptr, whole, error)) << error;
        EXPECT_TRUE(ReadBytes(path) == whole) << "byte for byte";
        EXPECT_EQ(frame.Word(0, kScreenHeight - 1), kWhiteWord) << "a row never drawn is white";
        EXPECT_EQ(frame.Row(0)[0], RandomScreen(2)[0]);
        struct stat status {};
        ::stat(path.c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_EQ(DirectoryEntries(folder.Path()), std::vector<std::string>{c.file});
    }
}

TEST(StreamedPicture, AbandonedLeavesTheOldPictureAndNothingElse)
{
    const ScratchDirectory folder;
    const std::string path = folder / "shot.bmp";
    WriteBytes(path, kOldPicture);
    Frame frame;
    {
        const std::unique_ptr<StreamedPicture> streamed =
            StreamedPicture::Begin(path, {PictureFormat::Bmp, {}}, 1, frame);
        ASSERT_TRUE(streamed);
        DrawAsARetriedCapture(*streamed, frame);
    }
    EXPECT_EQ(ReadBytes(path), kOldPicture);
    EXPECT_EQ(DirectoryEntries(folder.Path()), std::vector<std::string>{"shot.bmp"});
}

// What the whole file's writer makes otherwise (or refuses) is left to it.
TEST(StreamedPicture, BeginsOnlyForItsOwnFormsOfAScreenIntoAReplacedFile)
{
    const ScratchDirectory folder;
    const std::string fifo = folder / "fifo.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct NotStreamed {
        const char* name;
        std::string file;
        OutputFormat format;
        int scale;
        Frame frame;
    };
    const std::string bmp = folder / "shot.bmp";
    NotStreamed cases[] = {
        {"PNG", folder / "shot.png", {PictureFormat::Png, {}}, 1, Frame()},
        {"the toolkit's format", folder / "shot.jpg", {std::nullopt, "jpg"}, 1, Frame()},
        {"a raw frame enlarged", folder / "shot.rgb555", {PictureFormat::Rgb555, {}}, 2, Frame()},
        {"a picture that is no screen", bmp, {PictureFormat::Bmp, {}}, 1, Frame(10, 10)},
        {"a FIFO", fifo, {PictureFormat::Bmp, {}}, 1, Frame()},
        {"a device", "/dev/null", {PictureFormat::Bmp, {}}, 1, Frame()},
    };
    for (NotStreamed& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StreamedPicture::Begin(c.file, c.format, c.scale, c.frame));
    }
}

// Keeps what a streamed picture hands its file, and in what order.
class RecordingSink final : public PictureSink {
public:
    struct Written {
        std::uint64_t offset;
        std::size_t size;
    };
    std::vector<std::uint8_t> bytes;
    std::vector<Written> writes;
    std::vector<std::size_t> bytesAtSync;  // bytes handed over before each early sync began
    bool committed = false;
    bool writtenAfterCommit = false;

    void Write(std::uint64_t offset, std::span<const std::uint8_t> piece) override
    {
        const std::lock_guard lock(mutex_);
        writtenAfterCommit = writtenAfterCommit || committed;
        if (bytes.size() < offset + piece.size())
            bytes.resize(offset + piece.size());
        std::ranges::copy(piece, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        writes.push_back({offset, piece.size()});
        handed_ += piece.size();
    }
    void SyncSoFar() override
    {
        const std::lock_guard lock(mutex_);
        bytesAtSync.push_back(handed_);
    }
    WriteOutcome Commit() override
    {
        const std::lock_guard lock(mutex_);
        committed = true;
        return {true, {}};
    }

private:
    std::mutex mutex_;
    std::size_t handed_ = 0;
};

// Drawn in turn, as a transfer draws, the rows go out a run at a time: each byte once, the first
// half of the frame in the file before the early sync begins, every byte before the commit and
// none after.
TEST(StreamedPicture, WritesRunsOfRowsOnceEachAndSyncsTheFirstHalfEarly)
{
    for (const StreamedCase& c : kStreamedCases) {
        SCOPED_TRACE(c.name);
        Frame frame;
        auto sink = std::make_unique<RecordingSink>();
        RecordingSink& record = *sink;
        const std::unique_ptr<StreamedPicture> streamed =
            StreamedPicture::Into(std::move(sink), c.file, {c.format, {}}, c.scale, frame);
        ASSERT_TRUE(streamed);
        const std::vector<std::uint16_t> screen = RandomScreen(3);
        streamed->Restart();
        for (int y = 0; y < kScreenHeight; ++y)
            streamed->WriteRow(y, RowOf(screen, y));
        std::string error;
        ASSERT_TRUE(streamed->Finish(error)) << error;

        std::vector<std::uint8_t> whole;
        ASSERT_TRUE(EncodeSnapshot(frame, {c.format, c.scale}, nullptr, whole, error)) << error;
        EXPECT_TRUE(record.bytes == whole) << "byte for byte";
        std::size_t handed = 0;
        for (const RecordingSink::Written& w : record.writes)
            handed += w.size;
        EXPECT_EQ(handed, whole.size()) << "each byte once";
        EXPECT_GT(record.writes.size(), 2u) << "not all at the end";
        EXPECT_LE(record.writes.size(), whole.size() / (64 * 1024) + 4)
            << "runs of rows of many kilobytes, not rows";
        ASSERT_FALSE(record.bytesAtSync.empty());
        EXPECT_GE(record.bytesAtSync.front(), whole.size() / 2);
        EXPECT_TRUE(record.committed);
        EXPECT_FALSE(record.writtenAfterCommit);
    }
}

}  // namespace
