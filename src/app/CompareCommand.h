#pragma once
// Golden-image checks: a picture compared with a reference picture as the device sees them,
// with one line of result; `compare` and `snapshot --expect` share it.

#include "CaptureRecord.h"
#include "MemorySurface.h"
#include "PictureComparison.h"

#include <iosfwd>
#include <string>

namespace ravik {

struct CompareRequest {
    std::string reference;
    std::string mask;  // none when empty
    std::string diff;  // none when empty
    ComparisonLimits limits;
    bool update = false;  // write the reference when it is missing or differs
};

// Loads a picture file for comparing: any file the window loads, .rgb555 frames included. On
// failure returns false with the reason in `error`.
bool LoadComparedPicture(const std::string& file, MemorySurface& picture, std::string& error);

// compare REFERENCE ACTUAL: the exit code (0 equal within the limits, 4 not, 3 a file that
// cannot be read or written). The result line goes to `out`, problems to `err`.
int RunCompare(const CompareRequest& request, const std::string& actualFile, std::ostream& out,
               std::ostream& err);

// The same for a picture in memory; `record`, when given, goes into a reference written as PNG.
int CompareWithReference(const CompareRequest& request, const MemorySurface& actual,
                         const CaptureRecord* record, std::ostream& out, std::ostream& err);

}  // namespace ravik
