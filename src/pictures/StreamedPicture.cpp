// SPDX-License-Identifier: Apache-2.0
#include "StreamedPicture.h"

#include "BitmapFile.h"
#include "PictureFileCore.h"
#include "Rgb555File.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace ravik {

// The form the rows take in the file.
class StreamedPicture::Layout {
public:
    virtual ~Layout() = default;
    virtual std::vector<std::uint8_t> Header() const = 0;  // before the first row
    virtual std::size_t RowsAt(int y) const = 0;
    virtual std::size_t RowsBytes() const = 0;
    virtual void EncodeRows(std::span<const std::uint16_t> words,
                            std::span<std::uint8_t> out) const = 0;
    // Rows [from, to) of `frame` as the file holds them, where the frame's memory holds them
    // so already; else empty, and each row is encoded.
    virtual std::span<const std::uint8_t> InPlace(const Frame&, int /*from*/, int /*to*/) const
    {
        return {};
    }
};

namespace {

// The rows written so far are synced once half the frame is in, and again while its last
// eighth comes, so the sync before the name has little left to wait for. The second is left
// out where the rest of the frame would come sooner than kSyncRoom times the first took (a
// device that sends as fast as the link goes): a sync still under way at the end only delays
// the last one.
constexpr int kLastPart = 8;
constexpr int kSyncRoom = 2;
// Rows go into the file this many bytes at a time (at least a row): a write's cost is mostly
// its own, not its bytes', and the page cache takes larger pieces in larger pages.
constexpr std::size_t kBytesPerWrite = 128 * 1024;

class BitmapLayout final : public StreamedPicture::Layout {
public:
    BitmapLayout(const Frame& frame, int scale) : bitmap_(frame.Width(), frame.Height(), scale) {}
    std::vector<std::uint8_t> Header() const override { return bitmap_.Header(); }
    std::size_t RowsAt(int y) const override { return bitmap_.RowsAt(y); }
    std::size_t RowsBytes() const override { return bitmap_.RowsBytes(); }
    void EncodeRows(std::span<const std::uint16_t> words,
                    std::span<std::uint8_t> out) const override
    {
        bitmap_.EncodeRows(words, out);
    }

private:
    Bitmap24Layout bitmap_;
};

class Rgb555Layout final : public StreamedPicture::Layout {
public:
    std::vector<std::uint8_t> Header() const override { return {}; }
    std::size_t RowsAt(int y) const override
    {
        return kRgb555RowBytes * static_cast<std::size_t>(y);
    }
    std::size_t RowsBytes() const override { return kRgb555RowBytes; }
    void EncodeRows(std::span<const std::uint16_t> words,
                    std::span<std::uint8_t> out) const override
    {
        EncodeRgb555Row(words, out);
    }
    std::span<const std::uint8_t> InPlace(const Frame& frame, int from, int to) const override
    {
        const std::span<const std::uint8_t> bytes = Rgb555BytesInPlace(frame);
        return bytes.empty()
                   ? bytes
                   : bytes.subspan(RowsAt(from), RowsBytes() * static_cast<std::size_t>(to - from));
    }
};

std::unique_ptr<StreamedPicture::Layout> LayoutFor(const OutputFormat& format, int scale,
                                                   const Frame& frame)
{
    if (!frame.IsScreenSized())
        return nullptr;
    if (format.ours == PictureFormat::Bmp && scale >= 1 && scale <= kMaxScale)
        return std::make_unique<BitmapLayout>(frame, scale);
    // A scale a .rgb555 file cannot hold fails as the whole file fails.
    if (format.ours == PictureFormat::Rgb555 && scale == 1)
        return std::make_unique<Rgb555Layout>();
    return nullptr;
}

// The unnamed file of a picture replaced whole.
class FileSink final : public PictureSink {
public:
    explicit FileSink(FileInPieces file) : file_(std::move(file)) {}
    void Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override
    {
        file_.Write(offset, bytes);
    }
    // While this thread is at it, the old picture's cached pages go too, so replacing it
    // frees less.
    void SyncSoFar() override
    {
        if (const int error = file_.SyncSoFar(); error != 0)
            syncFailure_.store(error);
        file_.LetGoOfOldCache();
    }
    WriteOutcome Commit() override
    {
        file_.Fail(syncFailure_.load());
        return file_.Commit();
    }

private:
    FileInPieces file_;
    std::atomic<int> syncFailure_ = 0;  // the errno of a failed early sync
};

}  // namespace

std::unique_ptr<StreamedPicture>
StreamedPicture::Begin(const std::string& file, const OutputFormat& format, int scale, Frame& frame)
{
    if (!LayoutFor(format, scale, frame))
        return nullptr;
    std::optional<FileInPieces> pieces = FileInPieces::Begin(file, CrashSafety::Consistent);
    if (!pieces)
        return nullptr;
    return Into(std::make_unique<FileSink>(std::move(*pieces)), file, format, scale, frame);
}

std::unique_ptr<StreamedPicture> StreamedPicture::Into(std::unique_ptr<PictureSink> sink,
                                                       const std::string& file,
                                                       const OutputFormat& format, int scale,
                                                       Frame& frame)
{
    std::unique_ptr<Layout> layout = LayoutFor(format, scale, frame);
    if (!layout)
        return nullptr;
    return std::make_unique<StreamedPicture>(std::move(sink), file, std::move(layout), frame);
}

StreamedPicture::StreamedPicture(std::unique_ptr<PictureSink> sink, const std::string& file,
                                 std::unique_ptr<Layout> layout, Frame& frame)
    : sink_(std::move(sink)), file_(file), layout_(std::move(layout)), frame_(frame),
      rowsPerWrite_(
          static_cast<int>(std::max<std::size_t>(1, kBytesPerWrite / layout_->RowsBytes()))),
      written_(static_cast<std::size_t>(frame.Height()), false)
{
    if (const std::vector<std::uint8_t> header = layout_->Header(); !header.empty())
        sink_->Write(0, header);
}

StreamedPicture::~StreamedPicture()
{
    StopWriting();
}

void StreamedPicture::Restart()
{
    WriteRun();
    WaitForTheWriter();  // the rows handed over are about to be drawn again
    written_.assign(static_cast<std::size_t>(frame_.Height()), false);
    rowsDrawn_ = 0;
}

void StreamedPicture::WriteRow(int y, std::span<const std::uint16_t> row)
{
    if (y < 0 || y >= frame_.Height())
        return;
    // A row drawn again once handed over waits until the writer is done with it.
    if (written_[static_cast<std::size_t>(y)] && (y < runFrom_ || y >= runTo_))
        WaitForTheWriter();
    frame_.WriteRow(y, row);
    // A row out of turn (drawn again, or after a gap) ends the run: it is handed over first.
    if (y != runTo_) {
        WriteRun();
        runFrom_ = runTo_ = y;
    }
    ++runTo_;
    written_[static_cast<std::size_t>(y)] = true;
    if (++rowsDrawn_ == 1)
        firstRowAt_ = Clock::now();
    if (runTo_ - runFrom_ >= rowsPerWrite_ || EndsABlockOfTheLastPart(y))
        WriteRun();
    if (IsTimeForEarlySync()) {
        WriteRun();
        HandOver({0, 0});
    }
}

void StreamedPicture::ReadRow(int y, std::span<std::uint16_t> row) const
{
    frame_.ReadRow(y, row);
}

void StreamedPicture::WriteRun()
{
    if (runTo_ > runFrom_)
        HandOver({runFrom_, runTo_});
    runFrom_ = runTo_;
}

// Frame rows [from, to) lie side by side in the file, either way up.
void StreamedPicture::WriteRows(int from, int to)
{
    const std::size_t rowBytes = layout_->RowsBytes();
    const std::size_t first = std::min(layout_->RowsAt(from), layout_->RowsAt(to - 1));
    if (const std::span<const std::uint8_t> bytes = layout_->InPlace(frame_, from, to);
        !bytes.empty()) {
        sink_->Write(first, bytes);
        return;
    }
    encoded_.resize(rowBytes * static_cast<std::size_t>(to - from));
    for (int y = from; y < to; ++y)
        layout_->EncodeRows(frame_.Row(y),
                            std::span(encoded_).subspan(layout_->RowsAt(y) - first, rowBytes));
    sink_->Write(first, encoded_);
}

// In the frame's last part each block's rows go as the block is drawn, so that once the last
// block is in, only its own rows are left to write.
bool StreamedPicture::EndsABlockOfTheLastPart(int y) const
{
    const int height = frame_.Height();
    return (y + 1) % kRowsPerGroup == 0 && rowsDrawn_ >= height - height / kLastPart;
}

bool StreamedPicture::IsTimeForEarlySync()
{
    const int height = frame_.Height();
    return rowsDrawn_ == height / 2 ||
           (rowsDrawn_ == height - height / kLastPart && SyncEndsBeforeTheFrame());
}

// Judged by the last early sync and the pace of the rows since the restart.
bool StreamedPicture::SyncEndsBeforeTheFrame()
{
    const Clock::duration restExpected = (Clock::now() - firstRowAt_) *
                                         (frame_.Height() - rowsDrawn_) / rowsDrawn_;
    const std::lock_guard lock(mutex_);
    return syncTook_ && kSyncRoom * *syncTook_ < restExpected;
}

// A sync while another is still to come is left out. Without a thread to write with, the rows
// are written here and the sync before the name does all the syncing.
void StreamedPicture::HandOver(Task task)
{
    const bool sync = task.from == task.to;
    {
        const std::lock_guard lock(mutex_);
        if (sync && syncing_)
            return;
        if (!writer_.joinable() && !stopping_) {
            try {
                writer_ = std::jthread([this] { Write(); });
            } catch (const std::system_error&) {
                stopping_ = true;  // none to be had: from now on here
            }
        }
        if (writer_.joinable()) {
            syncing_ = syncing_ || sync;
            tasks_.push_back(task);
        }
    }
    if (writer_.joinable())
        wake_.notify_one();
    else if (!sync)
        WriteRows(task.from, task.to);
}

void StreamedPicture::Write()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty())
            return;
        const Task task = tasks_.front();
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        if (task.from < task.to) {
            WriteRows(task.from, task.to);
            lock.lock();
        } else {
            const Clock::time_point start = Clock::now();
            sink_->SyncSoFar();
            const Clock::duration took = Clock::now() - start;
            lock.lock();
            syncTook_ = took;
            syncing_ = false;
        }
        busy_ = false;
        if (tasks_.empty())
            idle_.notify_all();
    }
}

void StreamedPicture::WaitForTheWriter()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

// Once every task handed over is done.
void StreamedPicture::StopWriting()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable())
        writer_.join();
}

// The writer is left waiting, idle, till the picture goes: its end (a thread's last steps take a
// while) then comes beside the old picture's release, not before the sync.
bool StreamedPicture::Finish(std::string& error)
{
    WriteRun();
    WaitForTheWriter();
    for (int y = 0; y < frame_.Height(); ++y) {
        if (written_[static_cast<std::size_t>(y)])
            continue;
        int to = y + 1;
        while (to < frame_.Height() && !written_[static_cast<std::size_t>(to)] &&
               to - y < rowsPerWrite_)
            ++to;
        WriteRows(y, to);
        std::fill(written_.begin() + y, written_.begin() + to, true);
        y = to - 1;
    }
    const WriteOutcome written = sink_->Commit();
    if (!written)
        error = FileWriteError(file_, written.reason);
    return written.ok;
}

}  // namespace ravik
