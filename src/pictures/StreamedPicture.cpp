// SPDX-License-Identifier: Apache-2.0
#include "StreamedPicture.h"

#include "BitmapFile.h"
#include "PictureFileCore.h"
#include "Rgb555File.h"

#include <system_error>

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
};

namespace {

// The rows written so far are synced once half the frame is in, and again while its last
// eighth comes, so the sync before the name has little left to wait for. The second is left
// out where the rest of the frame would come sooner than kSyncRoom times the first took (a
// device that sends as fast as the link goes): a sync still under way at the end only delays
// the last one.
constexpr int kLastPart = 8;
constexpr int kSyncRoom = 2;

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

}  // namespace

std::unique_ptr<StreamedPicture>
StreamedPicture::Begin(const std::string& file, const OutputFormat& format, int scale, Frame& frame)
{
    std::unique_ptr<Layout> layout = LayoutFor(format, scale, frame);
    if (!layout)
        return nullptr;
    std::optional<FileInPieces> pieces = FileInPieces::Begin(file, CrashSafety::Consistent);
    if (!pieces)
        return nullptr;
    try {
        return std::make_unique<StreamedPicture>(file, std::move(*pieces), std::move(layout),
                                                 frame);
    } catch (const std::system_error&) {
        return nullptr;  // no thread to write with: the whole file is written at the end
    }
}

StreamedPicture::StreamedPicture(const std::string& file, FileInPieces pieces,
                                 std::unique_ptr<Layout> layout, Frame& frame)
    : file_(file), pieces_(std::move(pieces)), layout_(std::move(layout)), frame_(frame),
      written_(static_cast<std::size_t>(frame.Height()), false)
{
    if (const std::vector<std::uint8_t> header = layout_->Header(); !header.empty())
        pieces_.Write(0, header);
    writer_ = std::thread([this] { WritePieces(); });
}

StreamedPicture::~StreamedPicture()
{
    StopWriting();
}

void StreamedPicture::WritePieces()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!pending_.empty()) {
            Piece piece = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            if (piece.bytes.empty()) {
                const Clock::duration took = TimedSync();
                lock.lock();
                syncTook_ = took;
            } else {
                pieces_.Write(piece.offset, piece.bytes);
                lock.lock();
            }
        }
        if (stopping_)
            return;
        writerWaits_ = true;
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        writerWaits_ = false;
    }
}

StreamedPicture::Clock::duration StreamedPicture::TimedSync()
{
    const Clock::time_point start = Clock::now();
    pieces_.SyncSoFar();
    return Clock::now() - start;
}

// Once every row handed over is in the file.
void StreamedPicture::StopWriting()
{
    if (!writer_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void StreamedPicture::Restart()
{
    written_.assign(static_cast<std::size_t>(frame_.Height()), false);
    rowsDrawn_ = 0;
}

void StreamedPicture::WriteRow(int y, std::span<const std::uint16_t> row)
{
    frame_.WriteRow(y, row);
    if (y >= 0 && y < frame_.Height())
        WriteFileRows(y);
}

void StreamedPicture::ReadRow(int y, std::span<std::uint16_t> row) const
{
    frame_.ReadRow(y, row);
}

void StreamedPicture::WriteFileRows(int y)
{
    Piece piece{layout_->RowsAt(y), std::vector<std::uint8_t>(layout_->RowsBytes())};
    layout_->EncodeRows(frame_.Row(y), piece.bytes);
    written_[static_cast<std::size_t>(y)] = true;
    // The writer is woken once a block's rows are all handed over, as the transfer then waits
    // for the device, not for each row: a block costs it one wake-up, not eight.
    const bool blockEnds = (y + 1) % kRowsPerGroup == 0 || y + 1 == frame_.Height();
    HandOver(std::move(piece), blockEnds ? Wake::Writer : Wake::Later);
    if (++rowsDrawn_ == 1)
        firstRowAt_ = Clock::now();
    if (IsTimeForEarlySync())
        HandOver({0, {}});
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

// A piece handed over Later waits for the next one that wakes the writer, or for the end.
void StreamedPicture::HandOver(Piece piece, Wake wake)
{
    bool wakeWriter = false;
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(piece));
        wakeWriter = wake == Wake::Writer && writerWaits_;
    }
    if (wakeWriter)
        wake_.notify_one();
}

bool StreamedPicture::Finish(std::string& error)
{
    for (int y = 0; y < frame_.Height(); ++y)
        if (!written_[static_cast<std::size_t>(y)])
            WriteFileRows(y);
    StopWriting();
    const WriteOutcome written = pieces_.Commit();
    if (!written)
        error = FileWriteError(file_, written.reason);
    return written.ok;
}

}  // namespace ravik
