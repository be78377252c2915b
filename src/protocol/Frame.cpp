// SPDX-License-Identifier: Apache-2.0
#include "Frame.h"

#include <algorithm>

namespace ravik {

// Builds pixel frames of a given size and copies rows in and out of them, clipped to the picture's
// width and height. Negative sizes become 0, so the word count stays valid once cast to size_t.
Frame::Frame(int width, int height, std::uint16_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      words_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill)
{
}

Frame::Frame(int width, int height, UnsetWords)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      words_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
{
}

Frame::Frame(int width, int height, WordStore store)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), words_(std::move(store))
{
    // Shrinking leaves the words where they are; a store that is too short would grow here by
    // unset words.
    words_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

void Frame::WriteRow(int y, std::span<const std::uint16_t> row)
{
    if (y < 0 || y >= height_)
        return;
    const std::size_t n = std::min(static_cast<std::size_t>(width_), row.size());
    std::copy_n(row.begin(), n, Row(y).begin());
}

void Frame::ReadRow(int y, std::span<std::uint16_t> row) const
{
    // A y outside the picture gives n = 0, so Row(y) is never indexed and the whole row turns
    // white.
    const std::size_t n =
        y >= 0 && y < height_ ? std::min(static_cast<std::size_t>(width_), row.size()) : 0;
    if (n > 0)
        std::copy_n(Row(y).begin(), n, row.begin());
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.end(), kWhiteWord);
}

}  // namespace ravik
