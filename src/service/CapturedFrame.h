// SPDX-License-Identifier: Apache-2.0
#pragma once
// One whole frame the device sent, with what clients ask of it: its number, checksum and time,
// and its encodings, each made once on first use and then shared by every client.

#include "CaptureRecord.h"
#include "Frame.h"
#include "LinkFailure.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ravik::service {

// Why the last attempt failed, as the loop saw it.
struct LinkFailureNote {
    LinkFailure failure;
    bool linkOpened = false;  // the link opened, the transfer failed
    std::chrono::system_clock::time_point time{};
};

enum class FrameEncoding { Png, Bmp, Rgb555, Jpeg };

class CapturedFrame {
public:
    // `started`: when its transfer began, so a client can ask for a frame taken wholly after
    // it asked.
    CapturedFrame(std::uint64_t number, Frame pixels, CaptureRecord record,
                  std::chrono::steady_clock::time_point started);

    std::uint64_t Number() const { return number_; }
    const std::string& Sha256() const { return sha256_; }
    const CaptureRecord& Record() const { return record_; }
    const Frame& Pixels() const { return pixels_; }
    std::chrono::steady_clock::time_point Started() const { return started_; }

    // The frame's bytes in `encoding`: made by the first caller, shared after. Empty only when
    // the encoder failed, which a whole 640 x 480 frame never makes it do.
    const std::vector<std::uint8_t>& Encoded(FrameEncoding encoding) const;

private:
    struct Cached {
        std::once_flag once;
        std::vector<std::uint8_t> bytes;
    };

    std::uint64_t number_;
    Frame pixels_;
    CaptureRecord record_;
    std::string sha256_;
    std::chrono::steady_clock::time_point started_;
    mutable Cached cached_[4];
};

}  // namespace ravik::service
