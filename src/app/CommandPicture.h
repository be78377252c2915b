// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing a command's picture: to a file in the form its name or --format asks for, or to
// standard output for "-".

#include "CaptureRecord.h"
#include "CommandOutcome.h"
#include "CommandReport.h"
#include "Frame.h"
#include "SnapshotOutput.h"
#include "StreamedPicture.h"

#include <memory>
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
// outcome fails (Failure::File) with the line noted. Given `streamed` (begun for the same file
// and shape by StreamedCommandPicture, and `picture` drawn through it), only what is left of
// it is written.
bool WriteCommandPicture(const std::string& file, const Frame& picture, const PictureShape& shape,
                         const CaptureRecord* record, CommandReport& report,
                         CommandOutcome& outcome, StreamedPicture* streamed = nullptr);

// `file` begun as a picture written while `frame` is drawn, where it can be (not "-", nor PNG
// or the toolkit's formats, nor a name that is written in place); nothing elsewhere.
std::unique_ptr<StreamedPicture> StreamedCommandPicture(const std::string& file,
                                                        const PictureShape& shape, Frame& frame);

}  // namespace ravik
