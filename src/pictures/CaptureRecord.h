// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a saved snapshot says about itself, and the shapes it is written in: the PNG text
// chunks (capture time, program, device, the frame's checksum) and the enlargement for
// manuals.

#include "Frame.h"
#include "PngFile.h"
#include "Sha256.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>

namespace ravik {

struct CaptureRecord {
    std::chrono::system_clock::time_point time;
    std::string device;  // as --device named it
};

// The PNG keywords of the text chunks.
inline constexpr char kPngTimeKey[] = "Creation Time";
inline constexpr char kPngSoftwareKey[] = "Software";
inline constexpr char kPngDeviceKey[] = "Source";
inline constexpr char kPngChecksumKey[] = "Frame SHA-256";

// UTC, e.g. "2026-12-24T06:15:00Z".
std::string Iso8601Utc(std::chrono::system_clock::time_point time);

// SHA-256 of the frame's 614,400 bytes as a .rgb555 file holds them, in lower-case hex: the
// same as `sha256sum` of the frame saved as .rgb555.
std::string FrameSha256(const Frame& frame);

// FrameSha256 worked out as a frame is drawn, row by row from the top.
class FrameSha256InRows {
public:
    // Row y of a frame `width` words wide; a row out of turn (drawn again, or one skipped) ends
    // the work, and the checksum is then worked out from the frame.
    void AddRow(int y, std::span<const std::uint16_t> words);
    // The checksum when exactly the frame's `height` rows came, in turn; else nothing.
    std::optional<std::string> Sum(int height) const;

private:
    Sha256Stream stream_;
    int nextRow_ = 0;  // -1 once a row came out of turn
};

// sBIT 5/5/5 and the four text chunks for a frame the device sent.
PngContent CapturePngContent(const Frame& frame, const CaptureRecord& record);

// Each pixel becomes a `factor` x `factor` square.
Frame ScalePicture(const Frame& picture, int factor);

}  // namespace ravik
