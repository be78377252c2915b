// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing a command's picture: to a file in the form its name or --format asks for, or to
// standard output for "-".

#include "CaptureRecord.h"
#include "CommandOutcome.h"
#include "CommandReport.h"
#include "Frame.h"
#include "SnapshotOutput.h"

#include <optional>
#include <string>
#include <string_view>

namespace ravik {

inline constexpr std::string_view kStandardOutputName = "-";

struct PictureShape {
    std::optional<PictureFormat> format{};  // --format; the file's name decides when it says
    int scale = 1;                          // --scale
};

// Writes `picture` to `file`, or to standard output through `report` for "-" (a bitmap unless
// --format says otherwise); a failed write leaves no partial file. A frame the device sent
// comes with its `record`. On success the file joins the outcome's files; on failure the
// outcome fails (Failure::File) with the line noted.
bool WriteCommandPicture(const std::string& file, const Frame& picture, const PictureShape& shape,
                         const CaptureRecord* record, CommandReport& report,
                         CommandOutcome& outcome);

}  // namespace ravik
