// SPDX-License-Identifier: Apache-2.0
#pragma once
// Ctrl+C: the picture area's picture to the clipboard.

namespace ravik {

class TMainForm;

// Puts the picture area's picture on the clipboard as an image.
void CopyPictureClick(TMainForm& form);

}  // namespace ravik
