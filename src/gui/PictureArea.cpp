#include "PictureArea.h"

#include <QPainter>

namespace ravik {

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!picture_.isNull())
        painter.drawImage(0, 0, picture_);
}

}  // namespace ravik
