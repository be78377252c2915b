// SPDX-License-Identifier: Apache-2.0
#pragma once
// Why a region reference (a JSON file of areas beside its picture) cannot be used. %1 is the
// file's name; "area %2" the area's number, counted from 1.

#include "Translate.h"

namespace ravik::texts {

inline constexpr char kNeedleContext[] = "Needle";

inline constexpr TrText kNeedleMissing = TrNoop("Needle", "%1 does not exist; check its name");
inline constexpr TrText kNeedleUnusable =
    TrNoop("Needle", "%1 is not a file that can be read; check its name and permissions");
inline constexpr TrText kNeedleTooLarge =
    TrNoop("Needle", "%1 is too large for a list of areas; check its name");
// %2 what the JSON parser says, %3 the byte where it stopped.
inline constexpr TrText kNeedleNotJson =
    TrNoop("Needle", "%1 is not valid JSON (%2 at byte %3); correct the file");
inline constexpr TrText kNeedleNoAreas = TrNoop(
    "Needle",
    "%1 holds no \"area\" list; a region reference is an object such as "
    "{\"area\": [{\"xpos\": 0, \"ypos\": 0, \"width\": 640, \"height\": 480, \"type\": \"match\"}]}");
inline constexpr TrText kNeedleAreaNotObject =
    TrNoop("Needle", "%1: area %2 is not an object; correct the file");
// %3 the field's name.
inline constexpr TrText kNeedleFieldMissing =
    TrNoop("Needle", "%1: area %2 has no \"%3\"; give it as a whole number of pixels");
inline constexpr TrText kNeedleFieldNotWhole =
    TrNoop("Needle", "%1: area %2: \"%3\" is not a whole number; give it in pixels");
inline constexpr TrText kNeedleNegativePlace = TrNoop(
    "Needle", "%1: area %2: \"%3\" is negative; areas are measured from the top-left corner");
inline constexpr TrText kNeedleEmptyArea =
    TrNoop("Needle", "%1: area %2: \"%3\" must be at least 1; correct the area's size");
inline constexpr TrText kNeedleMatchLevel = TrNoop(
    "Needle", "%1: area %2: the match level %3 is outside 0-100; give the share in per cent");
inline constexpr TrText kNeedleMatchNotNumber =
    TrNoop("Needle",
           "%1: area %2: the match level %3 is not a number; give the share in per cent, from 0 "
           "to 100, without quotes");
inline constexpr TrText kNeedleMargin = TrNoop(
    "Needle", "%1: area %2: the margin %3 is not a whole number from 0 up; give it in pixels");
inline constexpr TrText kNeedleType = TrNoop(
    "Needle", "%1: area %2: the type \"%3\" is none of match, exclude and ocr; correct the file");
inline constexpr TrText kNeedleOcr =
    TrNoop("Needle",
           "%1: area %2 is an ocr area, and this program does not read text; make it a match or an "
           "exclude area, or remove it");
// %3 and %4 the area's left and top, %5 and %6 its size, %7 the picture's file, %8 and %9 its
// size.
inline constexpr TrText kNeedleOutside =
    TrNoop("Needle",
           "%1: area %2 (x %3, y %4, %5 x %6) reaches outside the picture %7, which is %8 x %9; "
           "correct the area");

}  // namespace ravik::texts
