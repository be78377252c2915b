#include "ProgressBarIndicator.h"

#include <QProgressBar>

namespace ravik {

void ProgressBarIndicator::SetPosition(int position)
{
    bar_.setValue(position);
    if (bar_.isVisible())
        bar_.repaint();
}

}  // namespace ravik
