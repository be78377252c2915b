#pragma once
// The transfers' pixel surface over a QImage (the picture behind the picture area).

#include "Surfaces.h"

#include <QImage>
#include <QRgb>

#include <span>

namespace ravik {

// The picture area keeps its picture in this format: one 32-bit word a pixel, row by row.
inline constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;

// Colour values are 0x00BBGGRR, QRgb is 0xAARRGGBB.
constexpr Colour ColourFromRgb(QRgb rgb)
{
    return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
}

constexpr QRgb RgbFromColour(Colour colour)
{
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

// Row y of `image` (in kPictureFormat) as colour values; `row` holds image.width() values.
void ReadPictureRow(const QImage& image, int y, std::span<Colour> row);

class ImageSurface final : public PixelSurface {
public:
    // Brings `image` into kPictureFormat first when it is in another one.
    explicit ImageSurface(QImage& image);
    void WriteRow(int y, std::span<const Colour> row) override;
    void ReadRow(int y, std::span<Colour> row) const override;

private:
    QImage& image_;
};

}  // namespace ravik
