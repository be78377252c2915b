// SPDX-License-Identifier: Apache-2.0
#include "JpegEncoder.h"

#include <turbojpeg.h>

#include <memory>

namespace ravik::service {
namespace {

// Unpacks a frame's device words into packed RGB bytes and has libjpeg-turbo compress them, with
// the library's handle and buffer owned by smart pointers so that each return path releases them.
struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct TjBufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Frame& frame, int quality)
{
    const int width = frame.Width();
    const int height = frame.Height();
    // Colour is 0x00BBGGRR: red in the low byte.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    unsigned char* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        for (const std::uint16_t word : frame.Row(y)) {
            const Colour colour = DeviceToColor(word);
            *out++ = static_cast<unsigned char>(colour & 0xFF);
            *out++ = static_cast<unsigned char>((colour >> 8) & 0xFF);
            *out++ = static_cast<unsigned char>((colour >> 16) & 0xFF);
        }
    }
    const std::unique_ptr<void, TjFree> handle(tjInitCompress());
    if (!handle)
        return {};
    // Null with size 0 makes the library allocate the output itself; it must then be released with
    // tjFree, not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The 0 is the row pitch and means tightly packed: a 640-pixel row takes 1920 bytes.
    const int result = tjCompress2(handle.get(), rgb.data(), width, 0, height, TJPF_RGB, &buffer,
                                   &size, TJSAMP_444, quality, TJFLAG_FASTDCT);
    // Takes ownership before the result is checked, so a failed compression frees its buffer too.
    const std::unique_ptr<unsigned char, TjBufferFree> owned(buffer);
    if (result != 0 || !buffer)
        return {};
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

}  // namespace ravik::service
