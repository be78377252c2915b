// SPDX-License-Identifier: Apache-2.0
#pragma once
// A snapshot's file written while the transfer draws the frame: each row goes into the file as
// it arrives, so once the last block is in, only the sync and the name are left to do. The rows
// are written by a thread of their own, so the transfer asks for the next block at once. The
// file has no name until Finish, so a capture that fails, or is stopped, leaves the old picture as
// it was. The bytes are the ones WritePictureFile writes for the same frame.

#include "FileWriter.h"
#include "Frame.h"
#include "SnapshotOutput.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ravik {

class StreamedPicture final : public PixelSurface {
public:
    // Rows drawn through the result go into `frame` (640 x 480, and kept so) and the file.
    // Nothing where a picture
    // cannot be written this way (PNG, the toolkit's formats, a name that is not replaced
    // whole: standard output, a device, a shared file...); WritePictureFile writes those.
    static std::unique_ptr<StreamedPicture>
    Begin(const std::string& file, const OutputFormat& format, int scale, Frame& frame);

    // Another capture into the frame begins: every row is written anew, and a row it does not
    // draw goes into the file as the frame then holds it.
    void Restart();

    void WriteRow(int y, std::span<const std::uint16_t> row) override;
    void ReadRow(int y, std::span<std::uint16_t> row) const override;

    // The rows not drawn since the last restart written as the frame holds them, then the
    // file put under its name. On failure false with the user's text in `error`, as
    // WritePictureFile gives it.
    bool Finish(std::string& error);

    class Layout;  // where each row goes and in what form
    StreamedPicture(const std::string& file, FileInPieces pieces, std::unique_ptr<Layout> layout,
                    Frame& frame);
    ~StreamedPicture() override;

private:
    struct Piece {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;  // none: sync what is in the file so far
    };
    using Clock = std::chrono::steady_clock;

    void WriteFileRows(int y);
    bool IsTimeForEarlySync();
    bool SyncEndsBeforeTheFrame();
    enum class Wake { Writer, Later };
    void HandOver(Piece piece, Wake wake = Wake::Writer);
    void WritePieces();  // the writing thread
    Clock::duration TimedSync();
    void StopWriting();

    std::string file_;
    FileInPieces pieces_;
    std::unique_ptr<Layout> layout_;
    Frame& frame_;
    std::vector<bool> written_;       // a row a frame row: in the file as the frame holds it
    int rowsDrawn_ = 0;               // since the last restart
    Clock::time_point firstRowAt_{};  // the first of those

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Piece> pending_;  // encoded rows not yet in the file
    bool writerWaits_ = false;
    std::optional<Clock::duration> syncTook_;  // the last early sync's time, once one ended
    bool stopping_ = false;
    std::thread writer_;  // last: started once the rest is set
};

}  // namespace ravik
