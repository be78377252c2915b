#include "ImageSurface.h"

#include <algorithm>

namespace ravik {

void ReadPictureRow(const QImage& image, int y, std::span<Colour> row)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::transform(line, line + row.size(), row.begin(), ColourFromRgb);
}

ImageSurface::ImageSurface(QImage& image) : image_(image)
{
    if (!image_.isNull() && image_.format() != kPictureFormat)
        image_.convertTo(kPictureFormat);
}

void ImageSurface::WriteRow(int y, std::span<const Colour> row)
{
    if (y < 0 || y >= image_.height())
        return;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(image_.width()), row.size());
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::transform(row.begin(), row.begin() + n, line, RgbFromColour);
}

void ImageSurface::ReadRow(int y, std::span<Colour> row) const
{
    const bool inside = y >= 0 && y < image_.height();
    const auto n = inside
                       ? std::min<std::size_t>(static_cast<std::size_t>(image_.width()), row.size())
                       : std::size_t{0};
    if (n > 0)
        ReadPictureRow(image_, y, row.first(n));
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.end(), kColourOutside);
}

}  // namespace ravik
