// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a command came to: the kind of result, why it failed, the device, the files it wrote and
// its figures. The command line turns it into an exit status (and a machine-readable object);
// the window and the service show it their own way. Nothing here knows exit codes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravik {

class CommandReport;

// Missing and New are a pair's of a directory comparison: a reference with no actual picture,
// an actual picture with no reference.
enum class ResultKind {
    Ok,
    Equal,
    Different,
    Matched,
    Timeout,
    Found,
    NotFound,
    Failed,
    Missing,
    New
};

// "ok", "equal", "different", "matched", "timeout", "found", "not-found", "failed", "missing",
// "new".
std::string_view ResultKindName(ResultKind kind);

// Why a command failed.
enum class Failure {
    None,
    NoLink,          // the link could not be opened
    TransferFailed,  // the device did not complete the transfer
    File,            // a file (or standard output) could not be read or written
    NotStable,       // the screen did not settle within the frames allowed
    Stopped,         // a stop request (Ctrl+C, SIGTERM) ended it
    Usage,           // the files or options given cannot be used together
};

// The differing pixels' bounding box, in pixels of the picture.
struct OutcomeBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const OutcomeBox&) const = default;
};

// A place on the screen, in pixels from its top-left corner.
struct OutcomePosition {
    int x = 0;
    int y = 0;
    bool operator==(const OutcomePosition&) const = default;
};

struct CommandOutcome {
    ResultKind result = ResultKind::Ok;
    Failure failure = Failure::None;
    int stopSignal = 0;              // with Failure::Stopped: the signal that asked for the stop
    std::string reason;              // the plain line saying why, when it failed
    std::string device;              // as --device named it; empty for a command that opens no link
    std::vector<std::string> files;  // written, in order ("-" for standard output)
    std::string frameSha256;         // of the frame captured or compared; empty when none
    std::optional<long> differingPixels;
    std::optional<OutcomeBox> box;  // of the differing pixels, when any differ
    int attempts = 0;               // transfers tried
    std::int64_t milliseconds = 0;  // from the command's start to its end
    // A comparison's or a search's line of result, without advice, for reports (JUnit).
    std::string resultLine;
    // The pictures of a comparison: the reference named (for wait, the one matched or the
    // closest), the actual picture and the difference picture, where there is one.
    std::string reference;
    std::string actual;
    std::string diff;
    std::string matched;                      // the reference the screen matched (wait)
    std::optional<OutcomePosition> position;  // where the template was found best (find)
    std::vector<OutcomePosition> positions;   // every place it was found (find --all)
    std::vector<CommandOutcome> pairs;        // each pair of a directory comparison
    std::string name;                         // a pair's relative path

    bool Failed() const { return failure != Failure::None; }
    // Marks the outcome failed for `why`, with its line.
    void Fail(Failure why, std::string line)
    {
        result = ResultKind::Failed;
        failure = why;
        reason = std::move(line);
    }
};

// Hands a result line to `report`; when it cannot be written, fails `outcome` as a file error
// with that reason, notes it and returns false.
bool SayResult(std::string_view line, CommandReport& report, CommandOutcome& outcome);

}  // namespace ravik
