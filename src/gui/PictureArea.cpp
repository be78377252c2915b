// SPDX-License-Identifier: Apache-2.0
#include "PictureArea.h"

#include <QPainter>

namespace ravik {
namespace {

// The seam between the new frame's rows and the old ones, and the hatch over rows that never
// arrived: colours no screen content is likely to be mistaken for.
const QColor kSeamColour(220, 0, 160);
const QColor kMissingHatch(220, 0, 160, 110);

}  // namespace

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureArea::MarkArrivedRows(int rows, bool broken)
{
    arrivedRows_ = rows;
    broken_ = broken;
}

void PictureArea::ClearArrivalMark()
{
    if (!arrivedRows_)
        return;
    arrivedRows_.reset();
    broken_ = false;
}

void PictureArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!picture_.isNull())
        painter.drawImage(0, 0, picture_);
    if (!arrivedRows_ || *arrivedRows_ >= picture_.height())
        return;
    const int seam = *arrivedRows_;
    if (broken_)
        painter.fillRect(QRect(0, seam, width(), height() - seam),
                         QBrush(kMissingHatch, Qt::BDiagPattern));
    painter.fillRect(QRect(0, seam, width(), kArrivalSeamRows), kSeamColour);
}

}  // namespace ravik
