// SPDX-License-Identifier: Apache-2.0
#include "CaptureRecord.h"

#include "Rgb555File.h"
#include "Sha256.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <vector>

namespace ravik {

// Prepares what goes with a saved capture: its time in UTC, a checksum of its device words and the
// PNG texts that carry both; it also enlarges pictures. The checksum comes from a whole Frame at
// once or from FrameSha256InRows as rows arrive, and both hash the words as little-endian bytes.
// Rows must be added in unbroken order before Sum is asked for.
std::string Iso8601Utc(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string FrameSha256(const Frame& frame)
{
    // The words as a .rgb555 file holds them, little-endian: on such a processor, their memory.
    if constexpr (std::endian::native == std::endian::little) {
        const std::span<const std::uint16_t> words = frame.Words();
        return Sha256Hex({reinterpret_cast<const std::uint8_t*>(words.data()), words.size_bytes()});
    } else {
        return Sha256Hex(EncodeRgb555(frame));
    }
}

void FrameSha256InRows::AddRow(int y, std::span<const std::uint16_t> words)
{
    // A skipped or repeated row spoils the sum for good: at -1 no later row from 0 up matches, and
    // Sum gives nothing.
    if (y != nextRow_) {
        nextRow_ = -1;
        return;
    }
    ++nextRow_;
    if constexpr (std::endian::native == std::endian::little) {
        stream_.Add({reinterpret_cast<const std::uint8_t*>(words.data()), words.size_bytes()});
    } else {
        std::vector<std::uint8_t> bytes(words.size_bytes());
        EncodeRgb555Row(words, bytes);
        stream_.Add(bytes);
    }
}

std::optional<std::string> FrameSha256InRows::Sum(int height) const
{
    // Too few rows are refused as well as a broken order, so a partial picture never gets a
    // checksum.
    if (nextRow_ != height)
        return std::nullopt;
    return HexDigits(stream_.Digest());
}

PngContent CapturePngContent(const Frame& frame, const CaptureRecord& record)
{
    PngContent content;
    content.deviceBits = true;
    // The checksum covers the frame passed in; one enlarged by ScalePicture first gets the sum of
    // the enlarged words.
    content.texts = {
        {kPngTimeKey, Iso8601Utc(record.time)},
        {kPngSoftwareKey, std::string("ravik-display ") + RAVIK_VERSION},
        {kPngDeviceKey, record.device},
        {kPngChecksumKey, FrameSha256(frame)},
    };
    return content;
}

Frame ScalePicture(const Frame& picture, int factor)
{
    // Zero and negative factors also give back an unchanged copy.
    if (factor <= 1)
        return picture;
    Frame scaled(picture.Width() * factor, picture.Height() * factor);
    for (int y = 0; y < picture.Height(); ++y) {
        const std::span<const std::uint16_t> source = picture.Row(y);
        // Only the first of each `factor` rows is built by pixel, the others copy it. At factor 3,
        // pixel (2, 1) fills columns 6 to 8 of row 3, then rows 4 and 5 repeat it.
        const std::span<std::uint16_t> row = scaled.Row(y * factor);
        for (int x = 0; x < picture.Width(); ++x)
            std::fill_n(row.begin() + static_cast<long>(x) * factor, factor, source[x]);
        for (int i = 1; i < factor; ++i)
            std::copy(row.begin(), row.end(), scaled.Row(y * factor + i).begin());
    }
    return scaled;
}

}  // namespace ravik
