// SPDX-License-Identifier: Apache-2.0
#pragma once
// A snapshot filling the picture area block by block: the rows the transfer draws go into the
// picture, and when it moves the progress bar on after a block, the new rows are painted at
// once, with the seam marked where the new rows end. Painting handles no input, so the busy
// rules stay as they are.

#include "ImageSurface.h"
#include "Surfaces.h"

namespace ravik {

class PictureArea;

class PictureFill final : public PixelSurface, public ProgressIndicator {
public:
    PictureFill(PictureArea& area, ProgressIndicator& bar);

    void WriteRow(int y, std::span<const std::uint16_t> row) override;
    void ReadRow(int y, std::span<std::uint16_t> row) const override;
    void SetPosition(int position) override;

    // Rows 0 .. ArrivedRows() - 1 of the new frame are in the picture.
    int ArrivedRows() const { return arrivedRows_; }

private:
    PictureArea& area_;
    ProgressIndicator& bar_;
    ImageSurface surface_;
    int firstNewRow_ = -1;  // rows drawn since the last paint, -1 when none
    int lastNewRow_ = -1;
    int arrivedRows_ = 0;
};

}  // namespace ravik
