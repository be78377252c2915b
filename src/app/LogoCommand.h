// SPDX-License-Identifier: Apache-2.0
#pragma once
// The logo command: a picture file made into the frame the device receives, then programmed as
// its start-up picture; or, as a dry run, that frame written to a file and no link opened.

#include "CommandOutcome.h"
#include "CommandPicture.h"
#include "CommandReport.h"
#include "StopRequest.h"

#include <string>

namespace ravik {

struct LogoOptions {
    std::string device{};  // as --device names it; the default backend when empty
    std::string file{};    // the picture ("-": standard input)
    bool fit = false;      // --fit (LogoPreparation::fit)
    // --crop: the top-left 640 x 480 corner as it is. Without it or --fit a picture of another
    // size is refused, so no one programs a corner by mistake.
    bool crop = false;
    bool dither = false;       // --dither (LogoPreparation::dither)
    std::string dryRunFile{};  // --dry-run OUT: write the frame, send nothing; none when empty
    PictureShape shape{};      // --format and --scale of the dry run's file
};

// `stop` cuts the upload short; once the closing command is written the picture counts as
// programmed whatever comes after.
CommandOutcome RunLogoCommand(const LogoOptions& options, CommandReport& report,
                              const StopRequest& stop = StopRequest::Never());

}  // namespace ravik
