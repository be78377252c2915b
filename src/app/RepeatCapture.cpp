// SPDX-License-Identifier: Apache-2.0
#include "RepeatCapture.h"

#include "NumberText.h"
#include "SnapshotNames.h"
#include "StopWait.h"
#include "Translate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace ravik {
namespace {

using Clock = std::chrono::steady_clock;

void ReplaceAll(std::string& text, std::string_view field, std::string_view value)
{
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
}

std::string ZeroPadded(int number, int width)
{
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// A capture that failed wrote nothing: the empty file that claimed its name goes again.
void ReleaseCaptureName(const std::string& name)
{
    struct stat status {};
    if (::lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0)
        ::unlink(name.c_str());
}

// The outcome of a capture whose name could not be claimed: it is not taken, so no file that
// is there already is replaced.
CommandOutcome UnclaimedName(const std::string& name, int error, CommandReport& report)
{
    const std::string line =
        Fill(Tr("RepeatCapture", "ravik-display: no free name for the capture beside %1: %2; "
                                 "choose a shorter FILE or another folder"),
             {name, std::strerror(error)});
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(Failure::File, line);
    return outcome;
}

// Adds one capture's files and figures to the run's outcome, which takes the first failure.
void Gather(const CommandOutcome& capture, CommandOutcome& run)
{
    run.files.insert(run.files.end(), capture.files.begin(), capture.files.end());
    run.attempts += capture.attempts;
    if (!capture.frameSha256.empty())
        run.frameSha256 = capture.frameSha256;
    if (capture.Failed() && !run.Failed()) {
        run.Fail(capture.failure, capture.reason);
        run.stopSignal = capture.stopSignal;
    }
}

}  // namespace

std::optional<int> ParseRepeatCount(std::string_view text)
{
    const std::optional<long> count = ParseWholeNumber(text, 0, std::numeric_limits<int>::max());
    return count ? std::optional<int>(static_cast<int>(*count)) : std::nullopt;
}

std::optional<std::chrono::milliseconds> ParseIntervalSeconds(std::string_view text)
{
    // Up to a day, in milliseconds, as a plain decimal number.
    constexpr double kLongestSeconds = 86'400;
    const std::optional<double> seconds = ParseDecimalNumber(text, 0, kLongestSeconds);
    if (!seconds)
        return std::nullopt;
    return std::chrono::milliseconds(std::llround(*seconds * 1000));
}

bool NamesEachCapture(std::string_view fileTemplate)
{
    return fileTemplate.find(kNumberField) != std::string_view::npos ||
           fileTemplate.find(kTimeStampField) != std::string_view::npos;
}

std::string ExpandCaptureName(std::string_view fileTemplate, int number, int count,
                              std::string_view timeStamp)
{
    std::string name(fileTemplate);
    const int width = count > 0 ? static_cast<int>(std::to_string(count).size()) : 1;
    ReplaceAll(name, kNumberField, ZeroPadded(number, width));
    ReplaceAll(name, kTimeStampField, timeStamp);
    return name;
}

CommandOutcome RunRepeatedCaptures(const std::string& fileTemplate, const RepeatOptions& options,
                                   const CaptureFunction& capture, CommandReport& report,
                                   const StopRequest& stop)
{
    // A capture under way is never cut short: a stop ends the run between captures.
    // Only time-stamped names can meet again (twice in one second, or from an earlier run).
    const bool claimNames = fileTemplate.find(kNumberField) == std::string::npos &&
                            fileTemplate.find(kTimeStampField) != std::string::npos;
    CommandOutcome result;
    Clock::time_point nextStart = Clock::now();
    for (int number = 1; options.count == 0 || number <= options.count; ++number) {
        if (number > 1 && !SleepUnlessStopped(stop.Token(), nextStart))
            break;
        nextStart = std::max(nextStart + options.interval, Clock::now());

        std::string name = ExpandCaptureName(fileTemplate, number, options.count,
                                             SnapshotTimeStamp(std::chrono::system_clock::now()));
        std::optional<std::string> claimed;
        int claimError = 0;
        if (claimNames && !(claimed = ClaimFreshFileName(name, claimError))) {
            Gather(UnclaimedName(name, claimError, report), result);
            break;
        }
        if (claimed)
            name = *claimed;
        const CommandOutcome outcome = capture(name);
        if (outcome.Failed() && claimed)
            ReleaseCaptureName(name);
        Gather(outcome, result);
        // Without a link, or with a file that cannot be written, the next capture fares no
        // better.
        if (outcome.failure == Failure::NoLink || outcome.failure == Failure::File)
            break;
    }
    return result;
}

}  // namespace ravik
