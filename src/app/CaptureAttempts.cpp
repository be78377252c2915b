#include "CaptureAttempts.h"

#include "ExitStatus.h"
#include "PictureComparison.h"

#include <ostream>

namespace ravik {

int CaptureWithRetries(const FrameCapture& capture, int retries, MemorySurface& frame,
                       std::ostream& err)
{
    for (int attempt = 1;; ++attempt) {
        const int code = capture(frame);
        if (code != kExitTransferFailed || attempt > retries)
            return code;
        err << "ravik-display: trying again with a fresh link (attempt " << attempt + 1 << " of "
            << retries + 1 << ")\n";
    }
}

StableResult CaptureUntilStable(const FrameCapture& capture, int maxFrames, MemorySurface& frame)
{
    StableResult result;
    MemorySurface previous(0, 0);
    while (result.frames < maxFrames) {
        result.exitCode = capture(frame);
        if (result.exitCode != kExitOk)
            return result;
        ++result.frames;
        if (result.frames > 1 && ComparePictures(previous, frame, nullptr, 0).Passes({})) {
            result.settled = true;
            return result;
        }
        previous = frame;
    }
    return result;
}

}  // namespace ravik
