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

enum class ResultKind { Ok, Equal, Different, Matched, Timeout, Found, NotFound, Failed };

// "ok", "equal", "different", "matched", "timeout", "found", "not-found", "failed".
std::string_view ResultKindName(ResultKind kind);

// Why a command failed.
enum class Failure {
    None,
    NoLink,          // the link could not be opened
    TransferFailed,  // the device did not complete the transfer
    File,            // a file (or standard output) could not be read or written
    NotStable,       // the screen did not settle within the frames allowed
    Stopped,         // a stop request (Ctrl+C, SIGTERM) ended it
};

// The differing pixels' bounding box, in pixels of the picture.
struct OutcomeBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const OutcomeBox&) const = default;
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

    bool Failed() const { return failure != Failure::None; }
    // Marks the outcome failed for `why`, with its line.
    void Fail(Failure why, std::string line)
    {
        result = ResultKind::Failed;
        failure = why;
        reason = std::move(line);
    }
};

}  // namespace ravik
