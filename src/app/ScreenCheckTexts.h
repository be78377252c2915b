// SPDX-License-Identifier: Apache-2.0
#pragma once
// What wait, find and the comparison of directories say. %1, %2, ... are filled in (Fill, in
// Translate.h).

#include "Translate.h"

namespace ravik::texts {

inline constexpr char kScreenCheckContext[] = "ScreenCheck";

// wait; %1 the reference.
inline constexpr TrText kWaitMatched = TrNoop("ScreenCheck", "matched %1");
// %1 the seconds waited, %2 the closest reference, %3 its comparison line.
inline constexpr TrText kWaitTimedOut =
    TrNoop("ScreenCheck", "timeout: no reference appeared within %1 s; the closest, %2: %3");
inline constexpr TrText kWaitNoFrame =
    TrNoop("ScreenCheck",
           "ravik-display: no whole frame came within %1 s, so no reference could be compared");
inline constexpr TrText kWaitTryingAgain = TrNoop(
    "ScreenCheck",
    "ravik-display: the transfer failed; trying again with a fresh link while the time lasts");
inline constexpr TrText kWaitStopped = TrNoop(
    "ScreenCheck",
    "Stopped by %1: the link is closed and the wait ended; run the command again to wait for the screen.");

// find; %1 and %2 a place.
inline constexpr TrText kFindFoundAt = TrNoop("ScreenCheck", "found at %1,%2");
// %1 the template, %2 and %3 its size, %4 the tolerance.
inline constexpr TrText kFindNotFound =
    TrNoop("ScreenCheck", "not found: %1 (%2 x %3) is nowhere on the screen within tolerance %4");
// %1 the template, %2 and %3 its size, %4 and %5 the screen's size.
inline constexpr TrText kFindTemplateTooLarge = TrNoop(
    "ScreenCheck",
    "ravik-display: the template %1 is %2 x %3, larger than the screen, %4 x %5; use a smaller "
    "template");
// %1 the region as given, %2 and %3 the screen's size.
inline constexpr TrText kFindRegionOutside = TrNoop(
    "ScreenCheck",
    "ravik-display: the region %1 reaches outside the screen, %2 x %3; give X,Y,W,H inside it");
// %1 the region, %2 the template.
inline constexpr TrText kFindRegionTooSmall =
    TrNoop("ScreenCheck",
           "ravik-display: the region %1 is smaller than the template %2; give a larger region");
inline constexpr TrText kFindStopped = TrNoop(
    "ScreenCheck",
    "Stopped by %1: the link is closed and nothing was searched; run the command again to find the template.");

// The comparison of directories; %1 a pair's relative path, %2 its comparison line.
inline constexpr TrText kPairDifferent = TrNoop("ScreenCheck", "different %1: %2");
inline constexpr TrText kPairMissing =
    TrNoop("ScreenCheck", "missing %1: the reference has no actual picture");
inline constexpr TrText kPairNew =
    TrNoop("ScreenCheck", "new %1: an actual picture with no reference");
inline constexpr TrText kPairFailed = TrNoop("ScreenCheck", "failed %1: %2");
// %1 the pair, %2 and %3 the frame SHA-256 of the old and the new reference.
inline constexpr TrText kPairUpdated = TrNoop("ScreenCheck", "updated %1: %2 -> %3");
inline constexpr TrText kPairAdded = TrNoop("ScreenCheck", "added %1: %2");
// %1 pairs in all, %2 equal, %3 different, %4 missing, %5 new, %6 failed.
inline constexpr TrText kPairsSummary =
    TrNoop("ScreenCheck",
           "%1 pairs: %2 equal, %3 different, %4 missing, %5 new, %6 could not be compared");
// %1 the report's page.
inline constexpr TrText kReportWritten = TrNoop("ScreenCheck", "the report is in %1");
inline constexpr TrText kReportTitle = TrNoop("ScreenCheck", "%1 against %2");

}  // namespace ravik::texts
