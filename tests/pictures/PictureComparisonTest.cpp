// SPDX-License-Identifier: Apache-2.0
#include "PictureComparison.h"

#include "ImageSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

using namespace ravik;

namespace {

// A small picture with a colour ramp, so every pixel differs from its neighbours.
Frame Ramp(int width = 16, int height = 8)
{
    Frame picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y,
                             DeviceToColor(static_cast<std::uint16_t>((x * 2 + y * 64) | 0x4000)));
    return picture;
}

// Widening the device's five bits to eight as some other programs do.
Colour Widened(Colour colour, const std::function<int(int)>& widen)
{
    const std::uint16_t w = ColorToDevice(colour);
    return static_cast<Colour>(widen(w & 31) | widen((w >> 5) & 31) << 8 |
                               widen((w >> 10) & 31) << 16);
}

// The picture as another program saves it, loaded back as a frame.
Frame Rewidened(const Frame& picture, const std::function<int(int)>& widen)
{
    QImage saved(picture.Width(), picture.Height(), kPictureFormat);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            saved.setPixel(x, y, RgbFromColour(Widened(picture.Pixel(x, y), widen)));
    return FrameOfPicture(saved);
}

}  // namespace

TEST(PictureComparison, CasesInTheDevicesFifteenBitSpace)
{
    const Frame reference = Ramp();
    Frame oneLevelOff = reference;
    const Colour at = reference.Pixel(5, 3);
    oneLevelOff.SetPixel(5, 3, DeviceToColor(static_cast<std::uint16_t>(ColorToDevice(at) + 1)));
    Frame twoLevelsOff = reference;
    twoLevelsOff.SetPixel(5, 3, DeviceToColor(static_cast<std::uint16_t>(ColorToDevice(at) + 2)));
    Frame maskHidingIt(16, 8);
    maskHidingIt.SetPixel(5, 3, 0x000000);
    Frame maskElsewhere(16, 8);
    maskElsewhere.SetPixel(6, 3, 0x070707);  // black as the device sees it
    const Frame shifted = Rewidened(reference, [](int x) { return x << 3; });
    const Frame replicated = Rewidened(reference, [](int x) { return x << 3 | x >> 2; });
    const Frame rounded = Rewidened(reference, [](int x) { return (x * 255 + 15) / 31; });

    struct Case {
        const char* name;
        const Frame& expected;
        const Frame& actual;
        const Frame* mask;
        int tolerance;
        long differing;
    };
    const Case cases[] = {
        {"identical", reference, reference, nullptr, 0, 0},
        {"one level off", reference, oneLevelOff, nullptr, 0, 1},
        {"one level off, tolerance 1", reference, oneLevelOff, nullptr, 1, 0},
        {"two levels off, tolerance 1", reference, twoLevelsOff, nullptr, 1, 1},
        {"difference under the mask", reference, oneLevelOff, &maskHidingIt, 0, 0},
        {"mask elsewhere", reference, oneLevelOff, &maskElsewhere, 0, 1},
        {"shifts against bit replication", shifted, replicated, nullptr, 0, 0},
        {"rounding against shifts", rounded, shifted, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        const Comparison result = ComparePictures(c.expected, c.actual, c.mask, c.tolerance);
        EXPECT_TRUE(result.sizesMatch) << c.name;
        EXPECT_EQ(result.differing, c.differing) << c.name;
        EXPECT_EQ(result.Passes({}), c.differing == 0) << c.name;
    }
}

// Rows where the pictures agree are passed over many words at a time: the count, box and first
// pixel are those of looking at every pixel, wherever the differences fall against those runs
// (a row's first and last word, runs cut at any place), with a tolerance, a mask and words that
// differ only in the bit the device ignores.
TEST(PictureComparison, EveryDifferenceIsFoundBetweenTheRunsThatAgree)
{
    std::mt19937 random(20261226);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + pick(70);
        const int height = 1 + pick(5);
        Frame expected(width, height);
        for (std::uint16_t& word : expected.Words())
            word = static_cast<std::uint16_t>(pick(4) == 0 ? random() & 0x7FFF : 0x1234);
        Frame actual = expected;
        Frame mask(width, height);
        const int changes = pick(6);
        for (int c = 0; c < changes; ++c) {
            std::uint16_t& word = actual.Words()[static_cast<std::size_t>(pick(width * height))];
            switch (pick(3)) {
            case 0: word ^= 0x8000; break;  // the ignored bit only
            case 1: word = static_cast<std::uint16_t>(word ^ (1 << pick(15))); break;
            default: word = static_cast<std::uint16_t>(random() & 0x7FFF); break;
            }
            mask.Words()[static_cast<std::size_t>(pick(width * height))] = 0;
        }
        const bool masked = pick(2) == 0;
        const int tolerance = pick(3);
        Comparison naive;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint16_t e = expected.Row(y)[static_cast<std::size_t>(x)];
                const std::uint16_t a = actual.Row(y)[static_cast<std::size_t>(x)];
                if ((masked && MaskIgnores(mask.Row(y)[static_cast<std::size_t>(x)])) ||
                    !WordsDiffer(e, a, tolerance))
                    continue;
                if (naive.differing++ == 0) {
                    naive.box = PixelBox{x, y, x, y};
                    naive.firstX = x;
                    naive.firstY = y;
                }
                naive.box->left = std::min(naive.box->left, x);
                naive.box->right = std::max(naive.box->right, x);
                naive.box->bottom = y;
            }
        const Comparison fast =
            ComparePictures(expected, actual, masked ? &mask : nullptr, tolerance);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << width << " x " << height);
        ASSERT_EQ(fast.differing, naive.differing);
        ASSERT_EQ(fast.box.has_value(), naive.box.has_value());
        if (!naive.box)
            continue;
        EXPECT_EQ(fast.firstX, naive.firstX);
        EXPECT_EQ(fast.firstY, naive.firstY);
        EXPECT_EQ(fast.box->left, naive.box->left);
        EXPECT_EQ(fast.box->right, naive.box->right);
        EXPECT_EQ(fast.box->top, naive.box->top);
        EXPECT_EQ(fast.box->bottom, naive.box->bottom);
    }
}

TEST(PictureComparison, ResultLineNamesCountBoxAndFirstPixel)
{
    const Frame reference(20, 10);
    Frame actual = reference;
    actual.SetPixel(12, 7, 0x0000F8);
    actual.SetPixel(3, 2, 0x00FF00);
    actual.SetPixel(9, 5, 0xFFFFF8);  // the same white to the device
    const Comparison result = ComparePictures(reference, actual, nullptr, 0);
    EXPECT_EQ(result.differing, 2);
    EXPECT_EQ(ComparisonLine(result, {}),
              "2 pixels differ, in x 3-12, y 2-7; first at x 3, y 2: expected #ffffff, "
              "actual #00ff00");
    EXPECT_TRUE(result.Passes({0, 2}));
    EXPECT_FALSE(result.Passes({31, 1}));
    EXPECT_EQ(ComparisonLine(result, {0, 1}).substr(0, 28), "2 pixels differ (1 allowed),");
}

TEST(PictureComparison, SizeMismatchSaysBothSizes)
{
    const Comparison result = ComparePictures(Frame(640, 480), Frame(320, 240), nullptr, 0);
    EXPECT_FALSE(result.Passes({31, 1'000'000}));
    EXPECT_EQ(ComparisonLine(result, {}),
              "the sizes differ: the reference is 640 x 480, the picture 320 x 240");
}

TEST(PictureComparison, DiffShowsTheActualDimmedAndDifferencesInRed)
{
    const Frame reference(4, 2);
    Frame actual = reference;
    actual.SetPixel(1, 1, 0x000000);
    const Frame diff = DiffPicture(reference, actual, nullptr, 0);
    EXPECT_EQ(diff.Pixel(1, 1), 0x0000FFu);
    EXPECT_EQ(diff.Pixel(0, 0), 0x393939u);  // level 7 of 31
    EXPECT_EQ(ColourText(0x123456), "#563412");
}

// Given where the comparison found the differences, the picture is the same as when every pixel
// is looked through again: equal pictures, scattered differences, a mask, a tolerance.
TEST(PictureComparison, DiffWithinTheComparisonsBoxIsTheWholeDiff)
{
    const Frame reference(9, 7, ColorToDevice(0x808080));
    Frame scattered = reference;
    scattered.SetPixel(2, 1, 0x000000);
    scattered.SetPixel(7, 5, 0xF0F0F0);
    scattered.SetPixel(0, 6, 0x888888);  // within a tolerance of 1
    Frame mask(9, 7);
    mask.SetPixel(7, 5, 0x000000);  // the mask's black: ignored
    struct Case {
        const Frame* actual;
        const Frame* mask;
        int tolerance;
    };
    const Case cases[] = {{&reference, nullptr, 0},
                          {&scattered, nullptr, 0},
                          {&scattered, nullptr, 1},
                          {&scattered, &mask, 0}};
    for (const Case& c : cases) {
        const Comparison comparison = ComparePictures(reference, *c.actual, c.mask, c.tolerance);
        const Frame whole = DiffPicture(reference, *c.actual, c.mask, c.tolerance);
        EXPECT_TRUE(DiffPicture(reference, *c.actual, c.mask, c.tolerance, comparison.box) == whole)
            << comparison.differing << " differing, tolerance " << c.tolerance;
        // Pixel by pixel: red where the comparison counts a difference, else dimmed.
        long red = 0;
        for (int y = 0; y < reference.Height(); ++y)
            for (int x = 0; x < reference.Width(); ++x) {
                const bool differs =
                    !(c.mask && MaskIgnores(c.mask->Word(x, y))) &&
                    WordsDiffer(reference.Word(x, y), c.actual->Word(x, y), c.tolerance);
                red += differs;
                EXPECT_EQ(whole.Word(x, y), differs ? kDiffRed : DimmedWord(c.actual->Word(x, y)))
                    << x << "," << y;
            }
        EXPECT_EQ(red, comparison.differing);
        // Made in the actual picture's own memory when it is handed over, the same picture.
        Frame spare = *c.actual;
        const std::uint16_t* const memory = spare.Words().data();
        const Frame inPlace =
            DiffPicture(reference, std::move(spare), c.mask, c.tolerance, comparison.box);
        EXPECT_TRUE(inPlace == whole);
        EXPECT_EQ(inPlace.Words().data(), memory);
    }
}
