#pragma once
// What a command did, as one JSON object for programs that run this one (--json). The fields
// are named once for every command; a field that does not apply is left out, except command,
// status and result, which are always there:
//   command          "snapshot", "logo", "compare", "wait", "find" or "devices"
//   status           the exit status
//   result           "ok", "equal", "different", "matched", "timeout", "found", "not-found" or
//                    "failed"
//   reason           the plain line that says why, when something failed
//   device           the --device the command used
//   files            the files it wrote, or compared (reference first)
//   frameSha256      SHA-256 of the frame's 640 x 480 device words (little-endian), as in PNG
//                    records
//   differingPixels  pixels beyond the tolerance
//   box              {x, y, width, height} around the differing pixels
//   matched          the reference the screen matched (wait)
//   position         {x, y} where the template was found (find: the best place)
//   positions        [{x, y}, ...] every place (find --all)
//   attempts         snapshots taken (wait), transfers tried (snapshot --retries)
//   milliseconds     how long the command took
//   pairs            one object of these fields for each pair (compare REFDIR ACTDIR), with
//                    "reference" and "actual" naming the two files
//   devices          [{index, serial, description, port, mayOpen, problem}] (devices)

#include "PictureComparison.h"

#include <optional>
#include <string>
#include <vector>

namespace ravik {

struct ResultPosition {
    int x = 0;
    int y = 0;
};

struct ResultDevice {
    int index = 0;
    std::string serial;
    std::string description;
    std::string port;
    bool mayOpen = false;
    std::string problem;
};

struct ResultRecord {
    std::string command;
    int status = 0;
    std::string result;
    std::string reason;
    std::string device;
    std::vector<std::string> files;
    std::string frameSha256;
    std::optional<long> differingPixels;
    std::optional<PixelBox> box;
    std::string matched;
    std::optional<ResultPosition> position;
    std::optional<std::vector<ResultPosition>> positions;
    std::optional<int> attempts;
    std::optional<long long> milliseconds;
    std::string reference;  // for a pair of a directory comparison
    std::string actual;
    std::optional<std::vector<ResultRecord>> pairs;
    std::optional<std::vector<ResultDevice>> devices;
};

// The values of `result`.
namespace results {
inline constexpr char kOk[] = "ok";
inline constexpr char kEqual[] = "equal";
inline constexpr char kDifferent[] = "different";
inline constexpr char kMatched[] = "matched";
inline constexpr char kTimeout[] = "timeout";
inline constexpr char kFound[] = "found";
inline constexpr char kNotFound[] = "not-found";
inline constexpr char kFailed[] = "failed";
}  // namespace results

// The object on one line, with its line end.
std::string ResultJson(const ResultRecord& record);

}  // namespace ravik
