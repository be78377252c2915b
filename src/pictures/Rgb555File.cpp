// SPDX-License-Identifier: Apache-2.0
#include "Rgb555File.h"

#include <bit>

namespace ravik {

// Turns a frame's 16-bit words into file bytes and back. On a little-endian processor
// Rgb555BytesInPlace exposes the frame's own memory and EncodeRgb555 copies it whole; elsewhere
// the empty span sends EncodeRgb555 to the word-by-word loop.
std::span<const std::uint8_t> Rgb555BytesInPlace(const Frame& frame)
{
    if constexpr (std::endian::native != std::endian::little)
        return {};
    const std::span<const std::uint16_t> words = frame.Words();
    return {reinterpret_cast<const std::uint8_t*>(words.data()), words.size_bytes()};
}

std::vector<std::uint8_t> EncodeRgb555(const Frame& frame)
{
    if (const std::span<const std::uint8_t> bytes = Rgb555BytesInPlace(frame); !bytes.empty())
        return {bytes.begin(), bytes.end()};
    std::vector<std::uint8_t> bytes(frame.Words().size() * 2);
    EncodeRgb555Row(frame.Words(), bytes);
    return bytes;
}

void EncodeRgb555Row(std::span<const std::uint16_t> words, std::span<std::uint8_t> out)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        PutWord(out, i, words[i]);
}

bool DecodeRgb555(std::span<const std::uint8_t> file, Frame& frame)
{
    // The loop below reads two bytes for each word, so the exact size keeps it inside `file`. A
    // refusal leaves `frame` as it was.
    if (file.size() != kRgb555FileBytes)
        return false;
    Frame decoded;
    const std::span<std::uint16_t> words = decoded.Words();
    for (std::size_t i = 0; i < kFrameWordCount; ++i)
        words[i] = WordAt(file, i);
    frame = std::move(decoded);
    return true;
}

}  // namespace ravik
