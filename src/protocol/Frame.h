// SPDX-License-Identifier: Apache-2.0
#pragma once
// A picture held as the device holds it: one 15-bit pixel word a pixel, row by row from the
// top-left. The device's screen is a 640 x 480 frame; references, masks and needles compared
// with it may have other sizes. Transfers fill it, picture files are loaded into and saved from
// it, comparison reads it, so the words are converted to colours only where people see them.

#include "FrameFormat.h"
#include "Surfaces.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace ravik {

// Says that a frame's words are to be left unset.
struct UnsetWords {};

inline constexpr std::size_t kFrameWordCount = static_cast<std::size_t>(kScreenWidth) *
                                               kScreenHeight;

class Frame final : public PixelSurface {
public:
    // The device's white 640 x 480 frame.
    Frame() : Frame(kScreenWidth, kScreenHeight) {}
    Frame(int width, int height, std::uint16_t fill = kWhiteWord);
    // Words not set yet: their memory is not touched until they are, so a picture that is
    // then drawn whole pays for no fill. Every word must be set before it is read.
    Frame(int width, int height, UnsetWords);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsScreenSized() const { return width_ == kScreenWidth && height_ == kScreenHeight; }
    bool Contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

    std::uint16_t Word(int x, int y) const { return words_[Index(x, y)]; }
    void SetWord(int x, int y, std::uint16_t word) { words_[Index(x, y)] = word; }
    // The colour the device shows at (x, y); kColourOutside outside the picture.
    Colour Pixel(int x, int y) const
    {
        return Contains(x, y) ? DeviceToColor(Word(x, y)) : kColourOutside;
    }
    // Keeps the colour's upper five bits a channel; nothing outside the picture.
    void SetPixel(int x, int y, Colour colour)
    {
        if (Contains(x, y))
            SetWord(x, y, ColorToDevice(colour));
    }

    std::span<const std::uint16_t> Words() const { return words_; }
    std::span<std::uint16_t> Words() { return words_; }
    std::span<const std::uint16_t> Row(int y) const
    {
        return std::span(words_).subspan(Index(0, y), static_cast<std::size_t>(width_));
    }
    std::span<std::uint16_t> Row(int y)
    {
        return std::span(words_).subspan(Index(0, y), static_cast<std::size_t>(width_));
    }

    // As a surface: the frame's top-left corner meets the device's frame.
    void WriteRow(int y, std::span<const std::uint16_t> row) override;
    void ReadRow(int y, std::span<std::uint16_t> row) const override;

    friend bool operator==(const Frame& a, const Frame& b)
    {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.words_ == b.words_;
    }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    // Gives the words their memory without setting them, unless a value is given.
    template <class T>
    struct WordAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = WordAllocator<U>;
        };
        WordAllocator() = default;
        template <class U>
        WordAllocator(const WordAllocator<U>&) noexcept
        {
        }
        template <class U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Value>
        void construct(U* at, Value&&... value)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Value>(value)...);
        }
    };

public:
    // Memory for words, unset, that a decoder fills with data of its own before the words take
    // its place; the frame made of it keeps its first width * height words (there must be at
    // least that many), in the same memory.
    using WordStore = std::vector<std::uint16_t, WordAllocator<std::uint16_t>>;
    Frame(int width, int height, WordStore store);

private:
    int width_;
    int height_;
    WordStore words_;
};

}  // namespace ravik
