// SPDX-License-Identifier: Apache-2.0
#include "CommandPicture.h"

#include "PictureTexts.h"
#include "Translate.h"

#include <cstdint>
#include <vector>

namespace ravik {
namespace {

// Puts a command's picture where its name says: it finishes one streamed during drawing, encodes
// one in memory for standard output, or writes a file. Success adds the name to the outcome's
// files; failure goes through Failed(), which notes the line and fails the outcome.
bool Failed(std::string line, CommandReport& report, CommandOutcome& outcome)
{
    // Noted before the move below, which gives the line's text away.
    report.Note(line);
    outcome.Fail(Failure::File, std::move(line));
    return false;
}

}  // namespace

bool WriteCommandPicture(const std::string& file, const Frame& picture, const PictureShape& shape,
                         const CaptureRecord* record, CommandReport& report,
                         CommandOutcome& outcome, StreamedPicture* streamed)
{
    std::string error;
    // Format and scale were settled when the stream was begun, so picture, shape and record are
    // not used on this path.
    if (streamed) {
        if (!streamed->Finish(error))
            return Failed(error + Tr(texts::kChooseAnotherFile), report, outcome);
        outcome.files.push_back(file);
        return true;
    }
    const std::optional<OutputFormat> format = OutputFormatOf(file, shape.format, error);
    if (format && file == kStandardOutputName) {
        std::vector<std::uint8_t> bytes;
        // Encoded whole before anything is handed to the report, so a failed encoding sends
        // nothing to standard output.
        if (EncodeSnapshot(picture, {*format->ours, shape.scale}, record, bytes, error)) {
            std::string problem;
            if (!report.WriteStandardOutput(bytes, problem))
                return Failed(
                    problem.empty()
                        ? Tr("CommandPicture", "ravik-display: cannot write the picture to "
                                               "standard output; check what reads it")
                        : Fill(Tr("CommandPicture", "ravik-display: cannot write the picture to "
                                                    "standard output: %1; check what reads it"),
                               {problem}),
                    report, outcome);
            outcome.files.push_back(file);
            return true;
        }
    } else if (format && WritePictureFile(file, picture, *format, shape.scale, record, error)) {
        outcome.files.push_back(file);
        return true;
    }
    // Shared by an unusable format, a failed encoding and a failed file write, with the reason in
    // error.
    return Failed(error + Tr(texts::kChooseAnotherFile), report, outcome);
}

std::unique_ptr<StreamedPicture> StreamedCommandPicture(const std::string& file,
                                                        const PictureShape& shape, Frame& frame)
{
    if (file == kStandardOutputName)
        return nullptr;
    std::string error;
    const std::optional<OutputFormat> format = OutputFormatOf(file, shape.format, error);
    // The reason for an unusable format is dropped here: given the null, WriteCommandPicture works
    // the format out again and reports it.
    return format ? StreamedPicture::Begin(file, *format, shape.scale, frame) : nullptr;
}

}  // namespace ravik
