// SPDX-License-Identifier: Apache-2.0
#pragma once
// Ctrl+S: saving the picture area at once, without a dialog, under a new name that never
// replaces a file. Names are bytes, as the settings keep them.

#include <QDateTime>

#include <string>

namespace ravik {

class TMainForm;

// The folder of `screenFileName` (the settings' last saved file), or the current directory
// when that is empty or names a folder that no longer exists.
std::string QuickSaveFolder(const std::string& screenFileName);

// The name tried first in `folder`: snapshot-YYYYMMDD-HHMMSS.bmp at `time`.
std::string QuickSaveFileName(const std::string& folder, const QDateTime& time);

// Saves the picture area as a bitmap under the first free name of QuickSaveFileName (with -2,
// -3, ... added when taken); the settings' last saved file takes the name. Errors go to the
// error report, as for the save button.
void QuickSaveClick(TMainForm& form);

}  // namespace ravik
