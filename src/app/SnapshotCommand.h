// SPDX-License-Identifier: Apache-2.0
#pragma once
// The snapshot command: the device's screen captured (tried again after a failed transfer,
// until two frames agree, or repeatedly into names made from a template), written as a picture
// file or to standard output, then compared with a reference.

#include "CommandLink.h"
#include "CommandOutcome.h"
#include "CommandPicture.h"
#include "CommandReport.h"
#include "CompareCommand.h"
#include "RepeatCapture.h"
#include "StopRequest.h"

#include <optional>
#include <string>

namespace ravik {

class StreamedPicture;

struct SnapshotOptions {
    std::string device{};  // as --device names it; the default backend when empty
    std::string file{};    // FILE ("-": standard output); with --repeat, a template
    std::optional<RepeatOptions> repeat{};  // --repeat N [--interval SECONDS]
    std::optional<int> stableFrames{};      // --stable [N]
    int retries = 0;                        // --retries N
    PictureShape shape{};                   // --format, --scale
    CompareRequest compare{};               // --expect and its options; none when no reference
    bool frameSha256 = true;                // the frame's checksum told in the outcome (--json)
};

// One capture: a fresh link at 8,000,000 baud, the frame into a white 640 x 480 picture, the
// link closed. Says what went wrong through `report`; counts one attempt. Given `drawnThrough`
// (a StreamedPicture of `frame`), the rows are drawn through it, so its file gets them as well.
// With `sumRows`, the frame's checksum is summed as the rows come, where that is cheap, and
// given in the outcome's frameSha256 (empty where it was not).
CommandOutcome CaptureScreen(CommandLink& link, Frame& frame, CommandReport& report,
                             StreamedPicture* drawnThrough = nullptr, bool sumRows = false);

// Nothing is written unless a whole frame arrived. With a picture on standard output, the
// comparison's line is a note; with --repeat, each name written is a result line. `stop` cuts
// a single capture short, and ends repeated captures after the one under way.
CommandOutcome RunSnapshotCommand(const SnapshotOptions& options, CommandReport& report,
                                  const StopRequest& stop = StopRequest::Never());

}  // namespace ravik
