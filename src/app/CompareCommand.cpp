#include "CompareCommand.h"

#include "PictureFile.h"
#include "PictureFileCore.h"
#include "PictureTexts.h"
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
    const std::string line = kPrefix + error +
                             (format ? Tr(texts::kChooseAnotherFile) : std::string());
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
    if (WritePicture(request.reference, actual, record, report, outcome))
        Say(std::string(what) + request.reference, as, report, outcome);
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
    Frame reference(0, 0);
    std::string error;
    if (request.update && !QFileInfo::exists(PathOf(request.reference))) {
        WriteReference(request, actual, record, "wrote the new reference ", as, report, outcome);
        return outcome;
    }
    if (!QFileInfo::exists(PathOf(request.reference)))
        return FileFailure(std::string(kPrefix) + "the reference " + request.reference +
                               " does not exist; check its name, or run with --update to write "
                               "it from the picture",
                           report);
    if (!LoadComparedPicture(request.reference, reference, error))
        return FileFailure(kPrefix + error, report);
    std::optional<Frame> mask;
    if (!request.mask.empty()) {
        mask.emplace(0, 0);
        if (!LoadComparedPicture(request.mask, *mask, error))
            return FileFailure(kPrefix + error, report);
        if (mask->Width() != reference.Width() || mask->Height() != reference.Height())
            return FileFailure(
                std::string(kPrefix) + "the mask " + request.mask + " is " +
                    std::to_string(mask->Width()) + " x " + std::to_string(mask->Height()) +
                    ", the reference " + std::to_string(reference.Width()) + " x " +
                    std::to_string(reference.Height()) + "; make the mask the reference's size",
                report);
    }
    const Frame* maskPicture = mask ? &*mask : nullptr;
    const int tolerance = request.limits.tolerance;
    const Comparison result = ComparePictures(reference, actual, maskPicture, tolerance);
    if (!request.diff.empty() &&
        !WritePicture(request.diff, DiffPicture(reference, actual, maskPicture, tolerance), nullptr,
                      report, outcome))
        return outcome;
    outcome.differingPixels = result.differing;
    if (result.box)
        outcome.box = BoxOf(*result.box);
    std::string line = ComparisonLine(result, request.limits);
    const bool passes = result.Passes(request.limits);
    if (!passes && !request.update && !result.sizesMatch)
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
