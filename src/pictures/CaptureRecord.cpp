#include "CaptureRecord.h"

#include "Rgb555File.h"

#include <QCryptographicHash>

#include <ctime>

namespace ravik {

std::string Iso8601Utc(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string FrameSha256(const MemorySurface& frame)
{
    std::vector<Colour> colours(static_cast<std::size_t>(frame.Width()) * frame.Height());
    for (int y = 0; y < frame.Height(); ++y)
        frame.ReadRow(y, std::span<Colour>(colours).subspan(
                             static_cast<std::size_t>(y) * frame.Width(), frame.Width()));
    const std::vector<std::uint8_t> bytes = EncodeRgb555(colours);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

PngContent CapturePngContent(const MemorySurface& frame, const CaptureRecord& record)
{
    PngContent content;
    content.deviceBits = true;
    content.texts = {
        {kPngTimeKey, Iso8601Utc(record.time)},
        {kPngSoftwareKey, std::string("ravik-display ") + RAVIK_VERSION},
        {kPngDeviceKey, record.device},
        {kPngChecksumKey, FrameSha256(frame)},
    };
    return content;
}

MemorySurface ScalePicture(const MemorySurface& picture, int factor)
{
    if (factor <= 1)
        return picture;
    MemorySurface scaled(picture.Width() * factor, picture.Height() * factor);
    std::vector<Colour> source(picture.Width());
    std::vector<Colour> row(static_cast<std::size_t>(picture.Width()) * factor);
    for (int y = 0; y < picture.Height(); ++y) {
        picture.ReadRow(y, source);
        for (int x = 0; x < picture.Width(); ++x)
            std::fill_n(row.begin() + static_cast<long>(x) * factor, factor, source[x]);
        for (int i = 0; i < factor; ++i)
            scaled.WriteRow(y * factor + i, row);
    }
    return scaled;
}

}  // namespace ravik
