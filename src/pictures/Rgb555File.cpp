#include "Rgb555File.h"

namespace ravik {

std::vector<std::uint8_t> EncodeRgb555(std::span<const Colour> colours)
{
    std::vector<std::uint8_t> bytes(colours.size() * 2);
    for (std::size_t i = 0; i < colours.size(); ++i)
        PutWord(bytes, i, ColorToDevice(colours[i]));
    return bytes;
}

bool DecodeRgb555(std::span<const std::uint8_t> file, std::vector<std::uint16_t>& words)
{
    if (file.size() != kRgb555FileBytes)
        return false;
    words.resize(kFrameWordCount);
    for (std::size_t i = 0; i < kFrameWordCount; ++i)
        words[i] = WordAt(file, i);
    return true;
}

}  // namespace ravik
