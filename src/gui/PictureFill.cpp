// SPDX-License-Identifier: Apache-2.0
#include "PictureFill.h"

#include "PictureArea.h"

#include <algorithm>

namespace ravik {

PictureFill::PictureFill(PictureArea& area, ProgressIndicator& bar)
    : area_(area), bar_(bar), surface_(area.Picture())
{
}

void PictureFill::WriteRow(int y, std::span<const std::uint16_t> row)
{
    surface_.WriteRow(y, row);
    firstNewRow_ = firstNewRow_ < 0 ? y : std::min(firstNewRow_, y);
    lastNewRow_ = std::max(lastNewRow_, y);
    arrivedRows_ = std::max(arrivedRows_, y + 1);
}

void PictureFill::ReadRow(int y, std::span<std::uint16_t> row) const
{
    surface_.ReadRow(y, row);
}

void PictureFill::SetPosition(int position)
{
    bar_.SetPosition(position);
    if (firstNewRow_ < 0)
        return;
    area_.MarkArrivedRows(arrivedRows_, false);
    // The new rows and the seam under them; the old seam lay on the first new row.
    if (area_.isVisible())
        area_.repaint(0, firstNewRow_, area_.width(),
                      lastNewRow_ - firstNewRow_ + 1 + kArrivalSeamRows);
    firstNewRow_ = lastNewRow_ = -1;
}

}  // namespace ravik
