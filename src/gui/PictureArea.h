// SPDX-License-Identifier: Apache-2.0
#pragma once
// The picture area: shows one picture from its top-left corner, clipped to the area. While a
// frame arrives, and after one broke off, a mark drawn over the picture (never into it) shows
// where the rows of the new frame end: a line at the seam, and the rows below it, which hold
// what was there before, hatched once the frame is known to be incomplete.

#include <QImage>
#include <QWidget>

#include <optional>

namespace ravik {

// How many rows the seam takes, under the last row that arrived.
inline constexpr int kArrivalSeamRows = 2;

class PictureArea final : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);

    // Drawing into the picture does not repaint it; call update() when done.
    QImage& Picture() { return picture_; }
    const QImage& Picture() const { return picture_; }

    // The new frame's rows 0 .. rows - 1 are in the picture; `broken`: no more will come. Like
    // drawing into the picture, these do not repaint.
    void MarkArrivedRows(int rows, bool broken);
    // The picture is whole again (a frame arrived complete, a file was loaded).
    void ClearArrivalMark();
    // The rows marked as arrived, or nothing when the picture is whole.
    std::optional<int> ArrivedRows() const { return arrivedRows_; }
    bool ArrivalBroken() const { return broken_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::optional<int> arrivedRows_;
    bool broken_ = false;
};

}  // namespace ravik
