// SPDX-License-Identifier: Apache-2.0
#include "FindCommand.h"

#include "CommandLink.h"
#include "CompareCommand.h"
#include "NumberText.h"
#include "ScreenCheckTexts.h"
#include "SnapshotCommand.h"
#include "Translate.h"

#include <chrono>

namespace ravik {
namespace {

// Looks for a template picture in a screen read from a file or captured from the device, and turns
// what the search finds into an outcome with positions and result lines. RunFindCommand loads the
// template, obtains the screen and passes both to Find, which refuses a template or region that
// does not fit before it searches. Find fills in what the search tells; RunFindCommand then adds
// where the screen came from and the time taken.
constexpr char kPrefix[] = "ravik-display: ";

std::string Text(const TrText& text)
{
    return Tr(text);
}

std::string Number(long n)
{
    return std::to_string(n);
}

// Puts the same line in the report and in the outcome, so a caller can return the result as it is.
CommandOutcome Failed(Failure why, const std::string& line, CommandReport& report)
{
    report.Note(line);
    CommandOutcome outcome;
    outcome.Fail(why, line);
    return outcome;
}

// Why the template cannot be looked for on `screen`, or nothing.
std::optional<std::string> SearchProblem(const FindOptions& options, const Frame& pattern,
                                         const Frame& screen)
{
    if (pattern.Width() > screen.Width() || pattern.Height() > screen.Height())
        return Fill(Text(texts::kFindTemplateTooLarge),
                    {options.templateFile, Number(pattern.Width()), Number(pattern.Height()),
                     Number(screen.Width()), Number(screen.Height())});
    if (!options.search.region)
        return std::nullopt;
    const SearchRect& region = *options.search.region;
    // Ending exactly on the edge is allowed: on a screen 320 wide, x 300 with width 20 reaches 320
    // and fits, while x 301 reaches 321 and is refused.
    if (static_cast<long>(region.x) + region.width > screen.Width() ||
        static_cast<long>(region.y) + region.height > screen.Height())
        return Fill(Text(texts::kFindRegionOutside),
                    {options.regionText, Number(screen.Width()), Number(screen.Height())});
    if (pattern.Width() > region.width || pattern.Height() > region.height)
        return Fill(Text(texts::kFindRegionTooSmall), {options.regionText, options.templateFile});
    return std::nullopt;
}

CommandOutcome Find(const FindOptions& options, const Frame& pattern, const Frame& screen,
                    CommandReport& report)
{
    if (const std::optional<std::string> problem = SearchProblem(options, pattern, screen))
        return Failed(Failure::File, *problem, report);
    const TemplateSearchResult found = FindTemplate(screen, pattern, options.search);
    CommandOutcome outcome;
    outcome.reference = options.templateFile;
    // Finding nothing is a result and not a failure: Fail is not called, and ExitStatusOf turns
    // NotFound into kExitPicturesDiffer.
    if (!found.best) {
        outcome.result = ResultKind::NotFound;
        outcome.resultLine = Fill(Text(texts::kFindNotFound),
                                  {options.templateFile, Number(pattern.Width()),
                                   Number(pattern.Height()), Number(options.search.tolerance)});
        SayResult(outcome.resultLine, report, outcome);
        return outcome;
    }
    outcome.result = ResultKind::Found;
    outcome.position = OutcomePosition{found.best->x, found.best->y};
    const auto foundAt = [](const TemplateMatch& match) {
        return Fill(Text(texts::kFindFoundAt), {Number(match.x), Number(match.y)});
    };
    // The best place is the outcome's line in both modes, but it is said here only without --all;
    // with it the loop below says the lines.
    outcome.resultLine = foundAt(*found.best);
    if (!options.search.all)
        SayResult(outcome.resultLine, report, outcome);
    // Each position is stored before its line is said, so when SayResult returns false the outcome
    // still holds that place, but none after it.
    for (const TemplateMatch& match : found.all) {
        outcome.positions.push_back({match.x, match.y});
        if (!SayResult(foundAt(match), report, outcome))
            break;
    }
    return outcome;
}

}  // namespace

std::optional<SearchRect> ParseRegion(std::string_view text)
{
    SearchRect region;
    int* parts[] = {&region.x, &region.y, &region.width, &region.height};
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three numbers end at a comma; the fourth takes all that is left, so
        // "1,2,3,4,5" hands "4,5" to ParseWholeNumber as one number.
        const std::size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos)
            return std::nullopt;
        // X and Y may be 0, W and H start at 1; the upper bound keeps the cast to int below from
        // losing anything.
        const std::optional<long> value =
            ParseWholeNumber(text.substr(0, comma), i < 2 ? 0 : 1, 1'000'000);
        if (!value)
            return std::nullopt;
        *parts[i] = static_cast<int>(*value);
        text = i < 3 ? text.substr(comma + 1) : std::string_view();
    }
    return region;
}

CommandOutcome RunFindCommand(const FindOptions& options, CommandReport& report,
                              const StopRequest& stop)
{
    const auto start = std::chrono::steady_clock::now();
    Frame pattern(0, 0);
    std::string error;
    // Read before the screen, so a template that cannot be loaded fails the command without the
    // device being used.
    if (!LoadComparedPicture(options.templateFile, pattern, error))
        return Failed(Failure::File, kPrefix + error, report);
    Frame screen(0, 0);
    CommandOutcome outcome;
    if (!options.screenFile.empty()) {
        if (!LoadComparedPicture(options.screenFile, screen, error))
            return Failed(Failure::File, kPrefix + error, report);
        outcome = Find(options, pattern, screen, report);
        outcome.actual = options.screenFile;
    } else {
        CommandLink link(options.device, report, stop);
        CommandOutcome capture = CaptureScreen(link, screen, report);
        // The capture's own outcome goes back with its failure; only the device is added, and the
        // time is not set here.
        if (capture.Failed()) {
            capture.device = link.Device();
            return capture;
        }
        // Find returns a new outcome, so what the capture knows has to be copied in after this
        // call.
        outcome = Find(options, pattern, screen, report);
        outcome.attempts = capture.attempts;
        outcome.device = link.Device();
        outcome.frameSha256 = FrameSha256(screen);
    }
    outcome.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    return outcome;
}

}  // namespace ravik
