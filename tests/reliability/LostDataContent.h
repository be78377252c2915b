// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two versions of each file the lost-data tests replace: the old one on disk, the new one
// being written. They differ in length and in every line, so a mix or a cut shows.

#include "Settings.h"

#include <QImage>

#include <string>

namespace ravik::reliability {

ProgramSettings OldSettings();
ProgramSettings NewSettings();
std::string OldSettingsBytes();
std::string NewSettingsBytes();

// A 640 x 480 bitmap file in one grey: nothing the program writes looks like it.
std::string OldBitmapBytes();
// A 640 x 480 picture with a different colour in every pixel row and column.
QImage NewPicture();

}  // namespace ravik::reliability
