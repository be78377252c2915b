#pragma once
// The transfers' pixel surface over a QImage (the picture behind the picture area).

#include "Surfaces.h"

#include <QImage>

namespace ravik {

class ImageSurface final : public PixelSurface {
public:
    explicit ImageSurface(QImage& image) : image_(image) {}
    void WriteRow(int y, std::span<const Colour> row) override;
    void ReadRow(int y, std::span<Colour> row) const override;

private:
    QImage& image_;
};

}  // namespace ravik
