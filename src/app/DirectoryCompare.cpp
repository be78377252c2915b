// SPDX-License-Identifier: Apache-2.0
#include "DirectoryCompare.h"

#include "CaptureRecord.h"
#include "CompareCommand.h"
#include "DirectoryPairs.h"
#include "HtmlReport.h"
#include "Needle.h"
#include "PictureFileCore.h"
#include "PictureRead.h"
#include "ScreenCheckTexts.h"
#include "ScreenReference.h"
#include "SnapshotOutput.h"
#include "Translate.h"

#include <chrono>
#include <filesystem>

namespace ravik {
namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "ravik-display: ";

std::string Text(const TrText& text)
{
    return Tr(text);
}

// `name` has to be relative: the path operator drops `dir` when the right side is absolute.
std::string Joined(const std::string& dir, const std::string& name)
{
    return (fs::path(dir) / name).string();
}

// The edges of a PixelBox are inclusive, hence the added one: left 3 and right 5 give a width of
// 3, and a single pixel gives 1 by 1.
OutcomeBox BoxOf(const PixelBox& box)
{
    return {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
}

// What one pair came to, worked out on any thread; printed in order afterwards.
struct PairWork {
    CommandOutcome outcome;
    std::string line;  // the pair's line for people; none for an equal pair
    ReportEntry entry;
};

// `error` gets the bare reason; the callers put the program's prefix before it.
bool WriteReportPicture(const std::string& reportDir, const std::string& name, const Frame& picture,
                        std::string& error)
{
    const std::optional<OutputFormat> png = OutputFormatOf(name, PictureFormat::Png, error);
    return png && WriteViewedPicture(Joined(reportDir, name), picture, *png, error);
}

// The reference's picture replaced by the actual file, byte for byte (or a new one made).
bool AcceptActual(const std::string& actualFile, const std::string& referenceFile,
                  std::string& error)
{
    // The actual file is read completely before anything is written, so an unreadable one leaves
    // the reference as it was.
    PictureBytes bytes;
    const PictureOutcome read = ReadPictureBytes(actualFile, bytes);
    if (!read) {
        error = Fill(Tr("CompareFiles", "ravik-display: cannot read %1: %2"),
                     {actualFile, read.reason});
        return false;
    }
    // A new reference may need its folder made first. This overload does not throw and its code is
    // not looked at; the save below decides whether the step succeeded.
    std::error_code code;
    fs::create_directories(fs::path(referenceFile).parent_path(), code);
    std::string saveError;
    if (!SaveFileBytes(referenceFile, bytes, saveError)) {
        error = kPrefix + saveError;
        return false;
    }
    return true;
}

// Replaces whatever the pair had come to so far. The name must already be in the outcome, because
// the line for people shows it, while the outcome and the report entry take the reason alone.
void FailPair(PairWork& work, const std::string& reason)
{
    work.outcome.Fail(Failure::File, reason);
    work.line = Fill(Text(texts::kPairFailed), {work.outcome.name, reason});
    work.entry.result = "failed";
    work.entry.line = reason;
}

// Runs on a worker thread, so it prints nothing and stores everything in `work`, which belongs to
// this pair alone. `index` goes into the names of the report's pictures, to tell one pair's from
// another's. The order is load, judge, accept when updating, then write the pictures; the first
// step that fails ends the pair through FailPair.
void ComparePair(const DirectoryCompareOptions& options, const FilePair& pair, int index,
                 PairWork& work)
{
    const auto start = std::chrono::steady_clock::now();
    CommandOutcome& outcome = work.outcome;
    outcome.name = pair.name;
    work.entry.name = pair.name;
    const std::string referenceFile = Joined(options.referenceDir, pair.name);
    const std::string actualFile = Joined(options.actualDir, pair.name);
    if (pair.inReference)
        outcome.reference = referenceFile;
    if (pair.inActual)
        outcome.actual = actualFile;
    const bool reporting = !options.reportDir.empty();
    std::string error;

    // Whichever files exist are loaded before the cases are told apart, so an unreadable file
    // fails the pair even when its counterpart is absent. With no actual file the frame stays 0 by
    // 0 and is not used.
    Frame actual(0, 0);
    if (pair.inActual && !LoadComparedPicture(actualFile, actual, error))
        return FailPair(work, kPrefix + error);
    ScreenReference reference;
    if (pair.inReference && !LoadScreenReference(referenceFile, "", reference, error))
        return FailPair(work, error);

    // --update has no effect here: a reference without an actual picture is reported and left in
    // place.
    if (!pair.inActual) {
        outcome.result = ResultKind::Missing;
        outcome.resultLine = Fill(Text(texts::kPairMissing), {pair.name});
        work.line = outcome.resultLine;
        work.entry.result = "missing";
    } else if (!pair.inReference) {
        outcome.result = ResultKind::New;
        outcome.frameSha256 = FrameSha256(actual);
        outcome.resultLine = Fill(Text(texts::kPairNew), {pair.name});
        work.line = outcome.resultLine;
        work.entry.result = "new";
        if (options.update) {
            if (!AcceptActual(actualFile, referenceFile, error))
                return FailPair(work, error);
            // The outcome becomes Ok, but the entry keeps "new", so the summary and the report
            // page still count the picture as new.
            outcome.result = ResultKind::Ok;
            outcome.files.push_back(referenceFile);
            work.line = Fill(Text(texts::kPairAdded), {pair.name, outcome.frameSha256});
        }
    } else {
        const ScreenVerdict verdict = JudgeScreen(reference, actual, options.limits);
        outcome.result = verdict.passes ? ResultKind::Equal : ResultKind::Different;
        outcome.differingPixels = verdict.differing;
        if (verdict.box)
            outcome.box = BoxOf(*verdict.box);
        outcome.resultLine = verdict.line;
        outcome.frameSha256 = FrameSha256(actual);
        work.entry.result = verdict.passes ? "equal" : "different";
        // An equal pair leaves `work.line` empty, which is how the collecting loop knows to print
        // nothing for it.
        if (!verdict.passes) {
            work.line = Fill(Text(texts::kPairDifferent), {pair.name, verdict.line});
            if (reporting) {
                work.entry.diff = ReportPictureName(index, "diff");
                if (!WriteReportPicture(
                        options.reportDir, work.entry.diff,
                        VerdictDiffPicture(reference, actual, options.limits, verdict), error))
                    return FailPair(work, kPrefix + error);
            }
            if (options.update) {
                // The file replaced is the picture the loaded reference names, not `referenceFile`
                // as for a new pair.
                if (!AcceptActual(actualFile, reference.pictureFile, error))
                    return FailPair(work, error);
                outcome.result = ResultKind::Ok;
                outcome.files.push_back(reference.pictureFile);
                // `reference.picture` is still the one loaded at the start, so the line shows the
                // old hash and then the new one, although the file has already been replaced.
                work.line = Fill(Text(texts::kPairUpdated),
                                 {pair.name, FrameSha256(reference.picture), outcome.frameSha256});
            }
        }
    }
    // The report keeps the verdict even after an update; only the line for people says that the
    // reference was added or updated.
    work.entry.line = outcome.resultLine;
    // Equal pairs get no pictures. A missing pair gets only its reference, a new one only its
    // actual picture, and a different one both besides the diff.
    if (reporting && work.entry.result != "equal") {
        if (pair.inReference) {
            work.entry.reference = ReportPictureName(index, "reference");
            if (!WriteReportPicture(options.reportDir, work.entry.reference, reference.picture,
                                    error))
                return FailPair(work, kPrefix + error);
        }
        if (pair.inActual) {
            work.entry.actual = ReportPictureName(index, "actual");
            if (!WriteReportPicture(options.reportDir, work.entry.actual, actual, error))
                return FailPair(work, kPrefix + error);
        }
    }
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
}

// Takes the entries in pair order, whichever thread finished first. `page` is set before the save,
// and the caller uses it only on success.
bool WriteReportPage(const DirectoryCompareOptions& options, const std::vector<PairWork>& works,
                     std::string& page, std::string& error)
{
    std::vector<ReportEntry> entries;
    for (const PairWork& work : works)
        entries.push_back(work.entry);
    const std::string html = HtmlReportPage(
        Fill(Text(texts::kReportTitle), {options.referenceDir, options.actualDir}), entries);
    page = Joined(options.reportDir, "index.html");
    std::string saveError;
    if (!SaveFileBytes(page, {reinterpret_cast<const std::uint8_t*>(html.data()), html.size()},
                       saveError)) {
        error = kPrefix + saveError;
        return false;
    }
    return true;
}

// For failures that end the run before any pair is compared: the same line is noted and kept as
// the reason.
CommandOutcome Failed(const std::string& line, CommandReport& report)
{
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::File, line);
    return outcome;
}

}  // namespace

bool IsDirectoryPath(const std::string& path)
{
    // With an error code, a path that does not exist or cannot be examined gives false instead of
    // an exception.
    std::error_code code;
    return fs::is_directory(path, code);
}

// Pairs the files, compares them in parallel, then goes through the results on this thread in pair
// order, so the output does not depend on which worker finished first. The report page and the
// summary come last.
CommandOutcome RunDirectoryCompare(const DirectoryCompareOptions& options, CommandReport& report)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<FilePair> pairs;
    std::string error;
    if (!PairFiles(options.referenceDir, options.actualDir, pairs, error))
        return Failed(error, report);
    if (!options.reportDir.empty()) {
        std::error_code code;
        // Made once, before the workers start, because they write their pictures into it. A folder
        // that already exists is no error.
        fs::create_directories(fs::path(options.reportDir) / kReportPictureFolder, code);
        if (code)
            return Failed(Fill(Tr("CompareFiles", "ravik-display: cannot make the report's folder "
                                                  "%1: %2; choose another folder"),
                               {options.reportDir, code.message()}),
                          report);
    }
    // Sized in advance so that each worker fills its own element: the vector never grows while
    // they run, and no lock is needed.
    std::vector<PairWork> works(pairs.size());
    RunInParallel(static_cast<int>(pairs.size()), options.jobs > 0 ? options.jobs : DefaultJobs(),
                  [&](int i) { ComparePair(options, pairs[i], i, works[i]); });

    CommandOutcome outcome;
    // Equal until a pair says otherwise, so two folders that yield no pairs also end as equal.
    outcome.result = ResultKind::Equal;
    int counts[6] = {};  // equal, different, missing, new, failed, all
    long differing = 0;
    for (PairWork& work : works) {
        const CommandOutcome& pair = work.outcome;
        if (pair.Failed()) {
            ++counts[4];
            report.Note(work.line);
            // The first failure in pair order gives the run its reason; later ones are only noted
            // and counted.
            if (!outcome.Failed())
                outcome.Fail(Failure::File, pair.reason);
        } else if (!work.line.empty() && !SayResult(work.line, report, outcome)) {
            break;
        }
        counts[0] += pair.result == ResultKind::Equal;
        // Counted by the entry, not the outcome: with --update a replaced reference has the
        // outcome Ok but still counts as different.
        counts[1] += work.entry.result == "different";
        counts[2] += pair.result == ResultKind::Missing;
        counts[3] += work.entry.result == "new";
        // Only a pair with both files has a pixel count; the others add 0.
        differing += pair.differingPixels.value_or(0);
        // New pictures do not make the run different, nor do pairs that --update settled, as those
        // are Ok. A failure already recorded is not overwritten.
        if ((pair.result == ResultKind::Different || pair.result == ResultKind::Missing) &&
            !outcome.Failed())
            outcome.result = ResultKind::Different;
        // Done for failed pairs too: a reference may have been replaced before a report picture
        // failed to write, and it still has to be listed.
        outcome.files.insert(outcome.files.end(), pair.files.begin(), pair.files.end());
    }
    counts[5] = static_cast<int>(works.size());
    outcome.differingPixels = differing;
    // The page is written even when pairs failed, with their reasons in it. If it cannot be
    // written, the run fails although every pair may be equal.
    if (!options.reportDir.empty()) {
        std::string page;
        if (WriteReportPage(options, works, page, error)) {
            outcome.files.push_back(page);
            report.Note(Fill(Text(texts::kReportWritten), {page}));
        } else {
            report.Note(error);
            outcome.Fail(Failure::File, error);
        }
    }
    // The total is stored last but passed first.
    const std::string summary =
        Fill(Text(texts::kPairsSummary),
             {std::to_string(counts[5]), std::to_string(counts[0]), std::to_string(counts[1]),
              std::to_string(counts[2]), std::to_string(counts[3]), std::to_string(counts[4])});
    outcome.resultLine = summary;
    SayResult(summary, report, outcome);
    // Moved only now, since the loop and the report page above still read from `works`.
    for (PairWork& work : works)
        outcome.pairs.push_back(std::move(work.outcome));
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    return outcome;
}

}  // namespace ravik
