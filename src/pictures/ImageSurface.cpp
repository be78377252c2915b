// SPDX-License-Identifier: Apache-2.0
#include "ImageSurface.h"

#include <algorithm>

namespace ravik {
namespace {

// Converts between the device's 16-bit words and 32-bit QImage pixels, row by row. Words and
// pixels meet in the Colour layout, so each conversion takes two steps. The frame functions build
// new objects, while ImageSurface works directly on the caller's image, which its constructor
// first brings into the 32-bit format that the row casts rely on.
QRgb RgbOfWord(std::uint16_t word)
{
    return RgbFromColour(DeviceToColor(word));
}

std::uint16_t WordOfRgb(QRgb rgb)
{
    return ColorToDevice(ColourFromRgb(rgb));
}

}  // namespace

void ReadPictureRow(const QImage& image, int y, std::span<Colour> row)
{
    // The cast holds only for 32-bit pixels, and the count comes from `row`, which must not be
    // longer than the image is wide.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::transform(line, line + row.size(), row.begin(), ColourFromRgb);
}

Frame FrameOfPicture(const QImage& picture)
{
    const QImage image =
        picture.format() == kPictureFormat ? picture : picture.convertToFormat(kPictureFormat);
    Frame frame(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::transform(line, line + image.width(), frame.Row(y).begin(), WordOfRgb);
    }
    return frame;
}

QImage PictureOfFrame(const Frame& frame)
{
    QImage picture(frame.Width(), frame.Height(), kPictureFormat);
    for (int y = 0; y < frame.Height(); ++y) {
        const std::span<const std::uint16_t> row = frame.Row(y);
        std::transform(row.begin(), row.end(), reinterpret_cast<QRgb*>(picture.scanLine(y)),
                       RgbOfWord);
    }
    return picture;
}

ImageSurface::ImageSurface(QImage& image) : image_(image)
{
    // Converts in place, so the caller's own picture changes format. A null image has height 0, so
    // WriteRow then does nothing and ReadRow gives white.
    if (!image_.isNull() && image_.format() != kPictureFormat)
        image_.convertTo(kPictureFormat);
}

void ImageSurface::WriteRow(int y, std::span<const std::uint16_t> row)
{
    if (y < 0 || y >= image_.height())
        return;
    // A longer row is cut at the right edge; a shorter one leaves the rest of the line as it was.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(image_.width()), row.size());
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::transform(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n), line, RgbOfWord);
}

void ImageSurface::ReadRow(int y, std::span<std::uint16_t> row) const
{
    const bool inside = y >= 0 && y < image_.height();
    const auto n = inside
                       ? std::min<std::size_t>(static_cast<std::size_t>(image_.width()), row.size())
                       : std::size_t{0};
    if (n > 0) {
        const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        std::transform(line, line + n, row.begin(), WordOfRgb);
    }
    // With a picture 600 wide and a row of 640 words, the last 40 become white; with y outside the
    // picture n is 0 and the whole row does.
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.end(), kWhiteWord);
}

}  // namespace ravik
