// SPDX-License-Identifier: Apache-2.0
#include "CapturedFrame.h"

#include "JpegEncoder.h"
#include "SnapshotOutput.h"

#include <utility>

namespace ravik::service {
namespace {

// Encodes a captured frame into the picture format asked for and keeps the result with the frame.
// Encoded calls this helper on the first request for a format and hands out the stored bytes
// afterwards; a failed snapshot encoding gives an empty vector.
std::vector<std::uint8_t> Encode(const CapturedFrame& frame, FrameEncoding encoding)
{
    if (encoding == FrameEncoding::Jpeg)
        return EncodeJpeg(frame.Pixels());
    const PictureFormat format = encoding == FrameEncoding::Png   ? PictureFormat::Png
                                 : encoding == FrameEncoding::Bmp ? PictureFormat::Bmp
                                                                  : PictureFormat::Rgb555;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!EncodeSnapshot(frame.Pixels(), {format, 1}, &frame.Record(), bytes, error))
        bytes.clear();
    return bytes;
}

}  // namespace

CapturedFrame::CapturedFrame(std::uint64_t number, Frame pixels, CaptureRecord record,
                             std::chrono::steady_clock::time_point started)
    : number_(number), pixels_(std::move(pixels)), record_(std::move(record)),
      sha256_(FrameSha256(pixels_)), started_(started)
{
}

const std::vector<std::uint8_t>& CapturedFrame::Encoded(FrameEncoding encoding) const
{
    Cached& cached = cached_[static_cast<int>(encoding)];
    // Threads asking for the same format at once wait for a single encoding; an empty result is
    // kept too.
    std::call_once(cached.once, [&] { cached.bytes = Encode(*this, encoding); });
    return cached.bytes;
}

}  // namespace ravik::service
