// SPDX-License-Identifier: Apache-2.0
#include "CompareCommand.h"

#include "FileIdentity.h"
#include "Needle.h"
#include "PictureFileCore.h"
#include "PictureRead.h"
#include "PictureTexts.h"
#include "ScreenReference.h"
#include "SnapshotOutput.h"
#include "Translate.h"
#include "UsableCores.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace ravik {
namespace {

constexpr char kPrefix[] = "ravik-display: ";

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
    return SayResult(line, report, outcome);
}

void WriteReference(const CompareRequest& request, const Frame& actual, const CaptureRecord* record,
                    const TrText& what, ResultLineAs as, CommandReport& report,
                    CommandOutcome& outcome)
{
    // A region reference keeps its areas; its picture is what is replaced.
    const std::string pictureFile = NeedleFileFor(request.reference) == request.reference
                                        ? NeedlePictureFile(request.reference)
                                        : request.reference;
    if (WritePicture(pictureFile, actual, record, report, outcome))
        Say(Fill(Tr(what), {pictureFile}), as, report, outcome);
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
    const std::string line = kPrefix + error +
                             (format ? Tr(texts::kChooseAnotherFile) : std::string());
    report.Note(line);
    outcome.Fail(Failure::File, line);
    return false;
}

struct NamedFile {
    std::string role;  // how the command line names it: "the reference", "--diff"
    const std::string* name;
    bool written;
};

// Forms that keep every colour of a frame, as a reference must.
bool KeepsEveryColour(const std::string& file)
{
    std::string ignored;
    const std::optional<OutputFormat> format = OutputFormatOf(file, std::nullopt, ignored);
    return !format || format->ours || format->toolkitFormat == "ppm";
}

}  // namespace

std::string ComparedFilesProblem(const CompareRequest& request, const std::string& picture,
                                 bool pictureWritten)
{
    std::vector<NamedFile> files = {
        {Tr("CompareFiles", "the reference"), &request.reference, request.update},
        {Tr("CompareFiles", "the picture"), &picture, pictureWritten},
        {"--mask", &request.mask, false},
        {"--diff", &request.diff, true},
    };
    // A region reference is compared through the picture beside its areas.
    const std::optional<std::string> needle = NeedleFileFor(request.reference);
    const std::string regionPicture = needle ? NeedlePictureFile(*needle) : std::string();
    if (needle && !SameFile(regionPicture, request.reference))
        files.push_back(
            {Tr("CompareFiles", "the reference's picture"), &regionPicture, request.update});
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            const NamedFile& a = files[i];
            const NamedFile& b = files[j];
            if (!(a.written || b.written) || a.name->empty() || b.name->empty() ||
                *a.name == kStandardStreamName || *b.name == kStandardStreamName)
                continue;
            if (SameFile(*a.name, *b.name))
                return Fill(Tr("CompareFiles",
                               "ravik-display: %1 %2 and %3 %4 are the same file, so "
                               "one would be written over the other; give each its "
                               "own name"),
                            {a.role, *a.name, b.role, *b.name});
        }
    if (request.update && !KeepsEveryColour(request.reference))
        return Fill(Tr("CompareFiles", "ravik-display: --update would write the reference %1 in a "
                                       "form that loses colours, so it would never match; name it "
                                       ".png, .bmp or .rgb555"),
                    {request.reference});
    return {};
}

namespace {

OutcomeBox BoxOf(const PixelBox& box)
{
    return {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
}

}  // namespace

bool LoadComparedPicture(const std::string& file, Frame& picture, std::string& error)
{
    return LoadFrameByContent(file, picture, error);
}

CommandOutcome UsageFailure(std::string line, CommandReport& report)
{
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::Usage, std::move(line));
    return outcome;
}

namespace {

using ReferenceLoader = std::function<bool(ScreenReference&, std::string&)>;

struct LoadedReference {
    bool loaded = false;
    ScreenReference reference;
    std::string error;
    // Set once the three above are final, before the thread that loads them winds down.
    std::atomic<bool> ready{false};
};

// Waits for `ready`: for a short while by looking again and again from this core while the
// loader finishes on another (a thread put to sleep is woken only after a round trip through
// the scheduler, often longer than the wait itself), then asleep. With a single core the loader
// needs this one, so the wait sleeps at once.
void AwaitLoaded(const std::atomic<bool>& ready, bool spin)
{
    constexpr auto kLongestSpin = std::chrono::milliseconds(2);
    constexpr int kLooksBetweenClockReads = 64;
    if (spin) {
        const auto until = std::chrono::steady_clock::now() + kLongestSpin;
        while (!ready.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            for (int i = 0; i < kLooksBetweenClockReads && !ready.load(std::memory_order_acquire);
                 ++i)
                PauseForAnotherCore();
    }
    ready.wait(false, std::memory_order_acquire);
}

// `spareActual`, when given, is `actual` itself, which its owner needs no more once compared:
// the difference picture may be made in its memory.
CommandOutcome CompareWithLoadedReference(const CompareRequest& request, const Frame& actual,
                                          const CaptureRecord* record, CommandReport& report,
                                          ResultLineAs as, const ReferenceLoader& load,
                                          Frame* spareActual);

}  // namespace

CommandOutcome RunCompareCommand(const CompareOptions& options, CommandReport& report)
{
    const CompareRequest& request = options.request;
    if (std::string problem = ComparedFilesProblem(request, options.actual, false);
        !problem.empty())
        return UsageFailure(std::move(problem), report);
    // The reference is decoded on another core while this one decodes the picture; one on
    // standard input, or one that is not there (which --update writes), is left to the
    // comparison as it comes.
    LoadedReference early;
    std::jthread earlyLoader;
    if (request.reference != kStandardStreamName && options.actual != kStandardStreamName &&
        PathExists(request.reference)) {
        // The loader shares this thread's heap: a heap of its own would be set up first, which
        // in a fresh process takes longer than anything else the loader waits for, for a
        // thread whose memory is mostly its one picture. Not when a difference picture is to
        // be written, whose compressing threads would then all wait for that one heap.
        if (request.diff.empty())
            mallopt(M_ARENA_MAX, 1);
        try {
            earlyLoader = ThreadBesideThisOne([&request, &early] {
                early.loaded = LoadScreenReference(request.reference, request.mask, early.reference,
                                                   early.error);
                early.ready.store(true, std::memory_order_release);
                early.ready.notify_one();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the reference is read after the picture.
        }
    }
    const bool loadingEarly = earlyLoader.joinable();
    Frame actual(0, 0);
    std::string error;
    if (!LoadComparedPicture(options.actual, actual, error))
        return FileFailure(kPrefix + error, report);
    const ReferenceLoader takeEarly = [&early](ScreenReference& reference, std::string& loadError) {
        AwaitLoaded(early.ready, UsableCores() > 1);
        reference = std::move(early.reference);
        loadError = std::move(early.error);
        return early.loaded;
    };
    const ReferenceLoader loadNow = [&request](ScreenReference& reference, std::string& loadError) {
        return LoadScreenReference(request.reference, request.mask, reference, loadError);
    };
    const ReferenceLoader& load = loadingEarly ? takeEarly : loadNow;
    CommandOutcome outcome = CompareWithLoadedReference(request, actual, nullptr, report,
                                                        ResultLineAs::Result, load, &actual);
    outcome.actual = options.actual;
    return outcome;
}

CommandOutcome CompareWithReference(const CompareRequest& request, const Frame& actual,
                                    const CaptureRecord* record, CommandReport& report,
                                    ResultLineAs as)
{
    return CompareWithLoadedReference(
        request, actual, record, report, as,
        [&request](ScreenReference& reference, std::string& error) {
            return LoadScreenReference(request.reference, request.mask, reference, error);
        },
        nullptr);
}

namespace {

CommandOutcome CompareWithLoadedReference(const CompareRequest& request, const Frame& actual,
                                          const CaptureRecord* record, CommandReport& report,
                                          ResultLineAs as, const ReferenceLoader& load,
                                          Frame* spareActual)
{
    CommandOutcome outcome;
    if (request.frameSha256 && actual.IsScreenSized())
        outcome.frameSha256 = FrameSha256(actual);
    std::string error;
    // "-" is the reference on standard input, which is there to be read.
    const bool referenceExists = request.reference == kStandardStreamName ||
                                 PathExists(request.reference);
    if (request.update && !referenceExists) {
        if (NeedleFileFor(request.reference) == request.reference)
            return FileFailure(Fill(Tr("CompareFiles",
                                       "ravik-display: the region reference %1 does not exist, "
                                       "and --update writes pictures, not areas; write its areas "
                                       "first"),
                                    {request.reference}),
                               report);
        WriteReference(request, actual, record,
                       TrNoop("CompareFiles", "wrote the new reference %1"), as, report, outcome);
        return outcome;
    }
    if (!referenceExists)
        return FileFailure(Fill(Tr("CompareFiles",
                                   "ravik-display: the reference %1 does not exist; check its "
                                   "name, or run with --update to write it from the picture"),
                                {request.reference}),
                           report);
    ScreenReference reference;
    if (!load(reference, error))
        return FileFailure(error, report);
    outcome.reference = request.reference;
    const ScreenVerdict verdict = JudgeScreen(reference, actual, request.limits);
    if (!request.diff.empty()) {
        // --update still writes the actual picture afterwards; otherwise it is done with.
        const Frame diff =
            spareActual && !request.update
                ? VerdictDiffPicture(reference, std::move(*spareActual), request.limits, verdict)
                : VerdictDiffPicture(reference, actual, request.limits, verdict);
        if (!WriteDiffPicture(request.diff, diff, report, outcome))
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
        line += Tr("CompareFiles", "; compare with a reference of the picture's size");
    else if (!passes && !request.update)
        line += request.diff.empty()
                    ? Tr("CompareFiles", "; add --diff DIFF.png to see where")
                    : Fill(Tr("CompareFiles", "; %1 shows where, in red"), {request.diff});
    if (!Say(line, as, report, outcome))
        return outcome;
    outcome.result = passes ? ResultKind::Equal : ResultKind::Different;
    if (!passes && request.update) {
        WriteReference(request, actual, record, TrNoop("CompareFiles", "replaced the reference %1"),
                       as, report, outcome);
        if (!outcome.Failed())
            outcome.result = ResultKind::Ok;
    }
    return outcome;
}

}  // namespace

}  // namespace ravik
