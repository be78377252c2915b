#pragma once
// The picture area: shows one picture from its top-left corner, clipped to the area.

#include <QImage>
#include <QWidget>

namespace ravik {

class PictureArea final : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);

    // Drawing into the picture does not repaint it; call update() when done.
    QImage& Picture() { return picture_; }
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace ravik
