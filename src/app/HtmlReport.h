// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report of a directory comparison (compare REFDIR ACTDIR --report DIR): one static page,
// index.html, with the pictures beside it in DIR/pictures, so it opens from the file system in
// any browser, and can be kept as a CI artefact, with no server. Each pair that is not equal
// shows side by side, as an overlay with a slider, blinking, and as the difference picture.

#include <string>
#include <vector>

namespace ravik {

struct ReportEntry {
    std::string name;    // the pair's relative path
    std::string result;  // "equal", "different", "missing", "new" or "failed"
    std::string line;    // the comparison's line, or why it could not be made
    // The pictures' paths relative to the report's folder; empty when there is none.
    std::string reference;
    std::string actual;
    std::string diff;
};

struct ReportCounts {
    int equal = 0;
    int different = 0;
    int missing = 0;
    int added = 0;
    int failed = 0;
};

// The page's folder for the pictures of pair `index`, and their names in it.
inline constexpr char kReportPictureFolder[] = "pictures";
std::string ReportPictureName(int index, const char* which);  // which: "reference", ...

// The page itself, UTF-8.
std::string HtmlReportPage(const std::string& title, const std::vector<ReportEntry>& entries);

ReportCounts CountsOf(const std::vector<ReportEntry>& entries);

}  // namespace ravik
