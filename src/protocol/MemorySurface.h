#pragma once
// A pixel surface held in memory, for tests, benchmarks and tools without a window.

#include "Surfaces.h"

#include <algorithm>
#include <vector>

namespace ravik {

class MemorySurface final : public PixelSurface {
public:
    MemorySurface(int width = kScreenWidth, int height = kScreenHeight, Colour fill = 0xFFFFFF)
        : width_(width), height_(height), fill_(fill),
          pixels_(static_cast<std::size_t>(width) * height, fill)
    {
    }

    // Back to the colour it was made with; nothing to do when nothing was drawn since, so a
    // capture into a fresh surface fills it once.
    void Clear()
    {
        if (drawn_)
            std::fill(pixels_.begin(), pixels_.end(), fill_);
        drawn_ = false;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour Pixel(int x, int y) const
    {
        return Contains(x, y) ? pixels_[Index(x, y)] : kColourOutside;
    }
    void SetPixel(int x, int y, Colour colour)
    {
        if (Contains(x, y))
            pixels_[Index(x, y)] = colour;
        drawn_ = true;
    }

    void WriteRow(int y, std::span<const Colour> row) override
    {
        if (y < 0 || y >= height_)
            return;
        const int n = std::min<int>(width_, static_cast<int>(row.size()));
        std::copy_n(row.begin(), n, pixels_.begin() + Index(0, y));
        drawn_ = true;
    }
    void ReadRow(int y, std::span<Colour> row) const override
    {
        std::fill(row.begin(), row.end(), kColourOutside);
        if (y < 0 || y >= height_)
            return;
        const int n = std::min<int>(width_, static_cast<int>(row.size()));
        std::copy_n(pixels_.begin() + Index(0, y), n, row.begin());
    }

private:
    bool Contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    Colour fill_;
    std::vector<Colour> pixels_;
    bool drawn_ = false;
};

}  // namespace ravik
