// SPDX-License-Identifier: Apache-2.0
#pragma once
// The transfers' pixel surface over a QImage (the picture behind the picture area), and the
// conversions between pictures and frames.

#include "Frame.h"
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

// The picture as the device would hold it: each channel's upper five bits, any size.
Frame FrameOfPicture(const QImage& picture);
// The frame as the device shows it, in kPictureFormat.
QImage PictureOfFrame(const Frame& frame);

class ImageSurface final : public PixelSurface {
public:
    // Brings `image` into kPictureFormat first when it is in another one.
    explicit ImageSurface(QImage& image);
    void WriteRow(int y, std::span<const std::uint16_t> row) override;
    void ReadRow(int y, std::span<std::uint16_t> row) const override;

private:
    QImage& image_;
};

}  // namespace ravik
