#include "CompareCommand.h"

#include "Needle.h"
#include "PictureFile.h"
#include "PictureFileCore.h"
#include "PictureTexts.h"
#include "ScreenReference.h"
#include "SnapshotOutput.h"

#include <QFile>
#include <QFileInfo>

namespace ravik {
namespace {

constexpr char kPrefix[] = "ravik-display: ";

QString PathOf(const std::string& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file));
}

CommandOutcome FileFailure(std::string line, CommandReport& report)
{
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::File, std::move(line));
    return outcome;
}

bool WritePicture(const std::string& file, const Frame& picture, const CaptureRecord* record,
                  CommandReport& report, CommandOutcome& outcome)
{
    std::string error;
    const std::optional<OutputFormat> format = OutputFormatOf(file, std::nullopt, error);
    if (format && WritePictureFile(file, picture, *format, 1, record, error)) {
        outcome.files.push_back(file);
        return true;
    }
    const std::string line = kPrefix + error + (format ? texts::kChooseAnotherFile : "");
    report.Note(line);
    outcome.Fail(Failure::File, line);
    return false;
}

// A line of result: false, the outcome failed, when it could not be written.
bool Say(std::string_view line, ResultLineAs as, CommandReport& report, CommandOutcome& outcome)
{
    if (as == ResultLineAs::Note) {
        report.Note(line);
        return true;
    }
    std::string problem;
    if (report.Result(line, problem))
        return true;
    outcome.Fail(Failure::File, "ravik-display: cannot write the result to standard output" +
                                    (problem.empty() ? std::string() : ": " + problem) +
                                    "; check what reads it");
    report.Note(outcome.reason);
    return false;
}

void WriteReference(const CompareRequest& request, const Frame& actual, const CaptureRecord* record,
                    std::string_view what, ResultLineAs as, CommandReport& report,
                    CommandOutcome& outcome)
{
    // A region reference keeps its areas; its picture is what is replaced.
    const std::string pictureFile = NeedleFileFor(request.reference) == request.reference
                                        ? NeedlePictureFile(request.reference)
                                        : request.reference;
    if (WritePicture(pictureFile, actual, record, report, outcome))
        Say(std::string(what) + pictureFile, as, report, outcome);
}

// A difference picture is for people to look at once: written quickly.
bool WriteDiffPicture(const std::string& file, const Frame& picture, CommandReport& report,
                      CommandOutcome& outcome)
{
    std::string error;
    const std::optional<OutputFormat> format = OutputFormatOf(file, std::nullopt, error);
    if (format && WriteViewedPicture(file, picture, *format, error)) {
        outcome.files.push_back(file);
        return true;
    }
    const std::string line = kPrefix + error + (format ? texts::kChooseAnotherFile : "");
    report.Note(line);
    outcome.Fail(Failure::File, line);
    return false;
}

OutcomeBox BoxOf(const PixelBox& box)
{
    return {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
}

}  // namespace

bool LoadComparedPicture(const std::string& file, Frame& picture, std::string& error)
{
    QString reason;
    if (!LoadFrameByContent(PathOf(file), picture, reason)) {
        error = reason.toStdString();
        return false;
    }
    return true;
}

CommandOutcome RunCompareCommand(const CompareOptions& options, CommandReport& report)
{
    Frame actual(0, 0);
    std::string error;
    if (!LoadComparedPicture(options.actual, actual, error))
        return FileFailure(kPrefix + error, report);
    return CompareWithReference(options.request, actual, nullptr, report);
}

CommandOutcome CompareWithReference(const CompareRequest& request, const Frame& actual,
                                    const CaptureRecord* record, CommandReport& report,
                                    ResultLineAs as)
{
    CommandOutcome outcome;
    if (actual.Width() == kScreenWidth && actual.Height() == kScreenHeight)
        outcome.frameSha256 = FrameSha256(actual);
    std::string error;
    // "-" is the reference on standard input, which is there to be read.
    const bool referenceExists = request.reference == kStandardStreamName ||
                                 QFileInfo::exists(PathOf(request.reference));
    if (request.update && !referenceExists) {
        if (NeedleFileFor(request.reference) == request.reference)
            return FileFailure(std::string(kPrefix) + "the region reference " + request.reference +
                                   " does not exist, and --update writes pictures, not areas; "
                                   "write its areas first",
                               report);
        WriteReference(request, actual, record, "wrote the new reference ", as, report, outcome);
        return outcome;
    }
    if (!referenceExists)
        return FileFailure(std::string(kPrefix) + "the reference " + request.reference +
                               " does not exist; check its name, or run with --update to write "
                               "it from the picture",
                           report);
    ScreenReference reference;
    if (!LoadScreenReference(request.reference, request.mask, reference, error))
        return FileFailure(error, report);
    outcome.reference = request.reference;
    const ScreenVerdict verdict = JudgeScreen(reference, actual, request.limits);
    if (!request.diff.empty()) {
        if (!WriteDiffPicture(request.diff,
                              VerdictDiffPicture(reference, actual, request.limits, verdict),
                              report, outcome))
            return outcome;
        outcome.diff = request.diff;
    }
    outcome.differingPixels = verdict.differing;
    if (verdict.box)
        outcome.box = BoxOf(*verdict.box);
    outcome.resultLine = verdict.line;
    const bool passes = verdict.passes;
    std::string line = verdict.line;
    if (!passes && !request.update && !verdict.sizesMatch)
        line += "; compare with a reference of the picture's size";
    else if (!passes && !request.update)
        line += request.diff.empty() ? "; add --diff DIFF.png to see where"
                                     : "; " + request.diff + " shows where, in red";
    if (!Say(line, as, report, outcome))
        return outcome;
    outcome.result = passes ? ResultKind::Equal : ResultKind::Different;
    if (!passes && request.update) {
        WriteReference(request, actual, record, "replaced the reference ", as, report, outcome);
        if (!outcome.Failed())
            outcome.result = ResultKind::Ok;
    }
    return outcome;
}

}  // namespace ravik
