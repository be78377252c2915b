// SPDX-License-Identifier: Apache-2.0
#pragma once
// A snapshot's file written while the transfer draws the frame: the rows go into the file as
// they arrive, a run of them at a time, so once the last block is in, only the last rows, the
// sync and the name are left to do. The runs are written, and the file synced early, by a
// thread of its own, straight from the frame's rows, so the transfer only hands them over and
// goes on. The file has no name until Finish, so a capture that fails, or is stopped, leaves the
// old picture as it was. The bytes are the ones WritePictureFile writes for the same frame.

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
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace ravik {

// Where a streamed picture's bytes go: the unnamed file, or what a test keeps of them.
class PictureSink {
public:
    virtual ~PictureSink() = default;
    // `bytes` at `offset`; bytes written again over others replace them.
    virtual void Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // What is written so far made to last, so that the commit waits for little. Called from a
    // thread of its own while writes go on.
    virtual void SyncSoFar() = 0;
    // The bytes under the file's name, synced as the picture's file is.
    virtual WriteOutcome Commit() = 0;
};

class StreamedPicture final : public PixelSurface {
public:
    // Rows drawn through the result go into `frame` (640 x 480, and kept so) and the file.
    // Nothing where a picture cannot be written this way (PNG, the toolkit's formats, a name
    // that is not replaced whole: standard output, a device, a shared file...);
    // WritePictureFile writes those.
    static std::unique_ptr<StreamedPicture>
    Begin(const std::string& file, const OutputFormat& format, int scale, Frame& frame);
    // The same into `sink`, for the file `file` (named in the user's texts).
    static std::unique_ptr<StreamedPicture> Into(std::unique_ptr<PictureSink> sink,
                                                 const std::string& file,
                                                 const OutputFormat& format, int scale,
                                                 Frame& frame);

    // Another capture into the frame begins: every row is written anew, and a row it does not
    // draw goes into the file as the frame then holds it. Rows drawn are read by the writing
    // thread until the next Restart or Finish; the frame's drawn rows are left alone till then.
    void Restart();

    void WriteRow(int y, std::span<const std::uint16_t> row) override;
    void ReadRow(int y, std::span<std::uint16_t> row) const override;

    // The rows not drawn since the last restart written as the frame holds them, then the
    // file put under its name. On failure false with the user's text in `error`, as
    // WritePictureFile gives it.
    bool Finish(std::string& error);

    class Layout;  // where each row goes and in what form
    StreamedPicture(std::unique_ptr<PictureSink> sink, const std::string& file,
                    std::unique_ptr<Layout> layout, Frame& frame);
    ~StreamedPicture() override;
    StreamedPicture(const StreamedPicture&) = delete;
    StreamedPicture& operator=(const StreamedPicture&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    // What the writing thread is asked to do, in turn: frame rows [from, to) into the file as
    // the frame holds them, or (from == to) a sync of what is in the file so far.
    struct Task {
        int from;
        int to;
    };

    void WriteRun();
    void WriteRows(int from, int to);
    bool EndsABlockOfTheLastPart(int y) const;
    bool IsTimeForEarlySync();
    bool SyncEndsBeforeTheFrame();
    void HandOver(Task task);
    void WaitForTheWriter();
    void Write();  // the writing thread
    void StopWriting();

    std::unique_ptr<PictureSink> sink_;
    std::string file_;
    std::unique_ptr<Layout> layout_;
    Frame& frame_;
    int rowsPerWrite_;
    std::vector<bool> written_;          // a row a frame row: in the file (or handed over)
    std::vector<std::uint8_t> encoded_;  // rows as the file holds them, where needed
    int runFrom_ = 0;                    // the rows drawn in turn and not handed over yet
    int runTo_ = 0;
    int rowsDrawn_ = 0;               // since the last restart
    Clock::time_point firstRowAt_{};  // the first of those

    std::mutex mutex_;
    std::condition_variable wake_;  // the writer: a task, or the end
    std::condition_variable idle_;  // the drawing side: every task done
    std::deque<Task> tasks_;
    bool busy_ = false;     // a task is under way
    bool syncing_ = false;  // a sync is asked for or under way
    bool stopping_ = false;
    std::optional<Clock::duration> syncTook_;  // the last early sync's time, once one ended
    std::jthread writer_;                      // started with the first task
};

}  // namespace ravik
