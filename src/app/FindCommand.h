// SPDX-License-Identifier: Apache-2.0
#pragma once
// The find command: where a small picture (an icon, a cursor) is on the screen: a picture file,
// or a fresh snapshot.

#include "CommandOutcome.h"
#include "CommandReport.h"
#include "StopRequest.h"
#include "TemplateSearch.h"

#include <optional>
#include <string>

namespace ravik {

struct FindOptions {
    std::string templateFile;
    std::string screenFile;        // empty: a snapshot from the device
    std::string device;            // as --device names it; the default backend when empty
    TemplateSearchOptions search;  // --tolerance, --region, --all
    std::string regionText;        // --region as given, for the lines
};

// "X,Y,W,H" with W and H at least 1; nothing when it is not that.
std::optional<SearchRect> ParseRegion(std::string_view text);

// Found (a result line "found at X,Y" for the best place, or for every place with --all) or
// NotFound; failed when a picture cannot be read, the template is larger than the screen or the
// region reaches outside it, or the snapshot fails.
// `stop` cuts the snapshot short.
CommandOutcome RunFindCommand(const FindOptions& options, CommandReport& report,
                              const StopRequest& stop = StopRequest::Never());

}  // namespace ravik
