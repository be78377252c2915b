/*
 * Turns a picture into the device's words a row at a time: one buffer of colours is filled by each
 * ReadRow, then converted into that row's place in the array.
 */
#include "WordPicture.h"

namespace ravik {

WordPicture ToWords(const MemorySurface& picture)
{
    WordPicture words{picture.Width(), picture.Height(), {}};
    words.words.resize(static_cast<std::size_t>(words.width) * words.height);
    std::vector<Colour> row(static_cast<std::size_t>(words.width));
    for (int y = 0; y < words.height; ++y) {
        picture.ReadRow(y, row);
        std::uint16_t* out = words.words.data() + static_cast<std::size_t>(y) * words.width;
        for (int x = 0; x < words.width; ++x)
            out[x] = ColorToDevice(row[x]);
    }
    return words;
}

}  // namespace ravik
