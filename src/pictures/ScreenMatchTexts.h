// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the comparison by areas says. %1, %2, ... are filled in (Fill, in Translate.h).

#include "Translate.h"

namespace ravik::texts {

inline constexpr TrText kEveryAreaMatches = TrNoop("ScreenMatch", "every area matches (%1 of %1)");
// %1 areas matching, %2 all match areas; then the first area that does not match: %3 its number,
// %4 and %5 its left and top, %6 and %7 its width and height, %8 and %9 the equal and the needed
// share in per cent.
inline constexpr TrText kAreasMatching =
    TrNoop("ScreenMatch",
           "areas matching: %1 of %2; area %3 (x %4, y %5, %6 x %7) is %8 % equal, %9 % needed");
// Where the content of that area fits best, when not where it was recorded.
inline constexpr TrText kAreaFitsBestAt =
    TrNoop("ScreenMatch", ", its content fits best at x %1, y %2");

}  // namespace ravik::texts
