// SPDX-License-Identifier: Apache-2.0
#include "Clipboard.h"

#include "Main.h"
#include "PictureArea.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ravik {

// Hands the picture area's current picture to Qt's clipboard, and does nothing when Qt offers
// none.
void CopyPictureClick(TMainForm& form)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(form.Image->Picture());
}

}  // namespace ravik
