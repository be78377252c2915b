// SPDX-License-Identifier: Apache-2.0
#include "ProgressBarIndicator.h"

#include <QProgressBar>

namespace ravik {

// Passes a position on to the bar, painting it without waiting for the event loop.
void ProgressBarIndicator::SetPosition(int position)
{
    bar_.setValue(position);
    if (bar_.isVisible())
        bar_.repaint();
}

}  // namespace ravik
