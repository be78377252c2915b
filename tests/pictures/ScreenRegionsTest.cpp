// SPDX-License-Identifier: Apache-2.0
#include "ScreenRegions.h"

#include <gtest/gtest.h>

#include <random>

using namespace ravik;

namespace {

// Noise in the device's words, so content moved by a pixel never matches where it was.
Frame Noise(int width, int height, unsigned seed)
{
    // The standard fixes what mt19937 yields for a seed, so each run compares the same pictures;
    // the mask below keeps bit 15 clear.
    std::mt19937 random(seed);
    Frame picture(width, height);
    for (std::uint16_t& word : picture.Words())
        word = static_cast<std::uint16_t>(random() & 0x7FFF);
    return picture;
}

void Set(Frame& picture, int x, int y, std::uint16_t word)
{
    picture.SetWord(x, y, word);
}

// `picture` with the block at (x, y, width, height) moved by (dx, dy); what it uncovers keeps
// its old pixels.
Frame Moved(const Frame& picture, ScreenArea block, int dx, int dy)
{
    // Pixels are read from `picture` and written to the copy, so a move shorter than the block
    // does not read pixels it has already overwritten. Nothing is clipped here: the caller keeps
    // both the block and its new place inside the picture.
    Frame moved = picture;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x)
            Set(moved, block.x + x + dx, block.y + y + dy, picture.Word(block.x + x, block.y + y));
    return moved;
}

// Changes only the channel in the low five bits, by one level. At 31 it steps down, because 0x001F
// + 1 would carry into the next channel and give 0x0020, a change in two channels.
std::uint16_t OneLevelUp(std::uint16_t word)
{
    return static_cast<std::uint16_t>((word & 31) == 31 ? word - 1 : word + 1);
}

}  // namespace

TEST(ScreenRegions, AreasDecideWhatMustMatch)
{
    const Frame reference = Noise(64, 48, 1);
    Frame onePixelOff = reference;  // in the match area below
    Set(onePixelOff, 12, 12, OneLevelUp(reference.Word(12, 12)));
    Frame offOutside = reference;  // outside it
    Set(offOutside, 40, 40, OneLevelUp(reference.Word(40, 40)));
    const ScreenArea match{10, 10, 10, 10};
    ScreenArea match99 = match;
    // The area has 10 x 10 pixels, so a single differing one leaves exactly 99 % equal, just
    // enough.
    match99.matchLevel = 99;
    const ScreenArea excludeIt{12, 12, 1, 1, AreaKind::Exclude};
    // Covers x and y from 30 to 34 and so neither of the changed pixels; it shows that exclude
    // areas alone leave the rest of the picture to be compared.
    const ScreenArea excludeElsewhere{30, 30, 5, 5, AreaKind::Exclude};

    struct Case {
        const char* name;
        const Frame& actual;
        std::vector<ScreenArea> areas;
        int tolerance;
        bool passes;
        long differing;
    };
    // `differing` counts pixels beyond the tolerance that lie in a match area and under no exclude
    // area. With tolerance 1 the changed pixel no longer counts, while the 99 % area passes with
    // its one pixel still counted.
    const Case cases[] = {
        {"identical", reference, {match}, 0, true, 0},
        {"one pixel off in a full-level area", onePixelOff, {match}, 0, false, 1},
        {"one pixel in a hundred allowed", onePixelOff, {match99}, 0, true, 1},
        {"within the tolerance", onePixelOff, {match}, 1, true, 0},
        {"off outside every match area", offOutside, {match}, 0, true, 0},
        {"off under an exclude area", onePixelOff, {match, excludeIt}, 0, true, 0},
        {"no match area: the whole picture", offOutside, {excludeElsewhere}, 0, false, 1},
        {"no match area, the pixel excluded", onePixelOff, {excludeIt}, 0, true, 0},
        {"an area wholly excluded", onePixelOff, {{12, 12, 1, 1}, excludeIt}, 0, true, 0},
    };
    for (const Case& c : cases) {
        const RegionComparison result = CompareRegions(reference, c.areas, c.actual, c.tolerance);
        EXPECT_EQ(result.Passes(), c.passes) << c.name;
        EXPECT_EQ(result.Differing(), c.differing) << c.name;
        // The box follows the count and not the verdict: the 99 % case passes and still has a box.
        EXPECT_EQ(result.box.has_value(), c.differing > 0) << c.name;
    }
}

TEST(ScreenRegions, MarginFindsContentThatMoved)
{
    const Frame reference = Noise(80, 60, 2);
    const ScreenArea block{30, 20, 12, 10};
    // The block goes from (30, 20) to (33, 18). The larger of the two shifts decides which margin
    // is enough: 2 covers the 2 rows up but not the 3 columns to the right.
    const Frame moved = Moved(reference, block, 3, -2);
    struct Case {
        const char* name;
        int margin;
        bool passes;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"no margin", 0, false, 0, 0},
        {"margin short of the move", 2, false, 0, 0},
        {"margin just enough", 3, true, 3, -2},
        {"margin to spare", 6, true, 3, -2},
    };
    for (const Case& c : cases) {
        ScreenArea area = block;
        area.margin = c.margin;
        const RegionComparison result = CompareRegions(reference, {&area, 1}, moved, 0);
        EXPECT_EQ(result.Passes(), c.passes) << c.name;
        ASSERT_EQ(result.areas.size(), 1u) << c.name;
        // The offsets of a failing case are not compared; its zeros only fill the table.
        if (c.passes) {
            EXPECT_EQ(result.areas[0].dx, c.dx) << c.name;
            EXPECT_EQ(result.areas[0].dy, c.dy) << c.name;
            EXPECT_EQ(result.Differing(), 0) << c.name;
        }
    }
    // Content left where it was stays there, even where a margin would let it go elsewhere.
    ScreenArea still = block;
    still.margin = 5;
    const RegionComparison unmoved = CompareRegions(reference, {&still, 1}, reference, 0);
    EXPECT_EQ(unmoved.areas[0].dx, 0);
    EXPECT_EQ(unmoved.areas[0].dy, 0);
}

TEST(ScreenRegions, MarginNearTheEdgeStaysInsideThePicture)
{
    const Frame reference = Noise(40, 30, 3);
    // After the kind come the match level, 100, and the margin, 10. From the corner, a shift to
    // the left or upwards would leave the picture.
    const ScreenArea corner{0, 0, 8, 8, AreaKind::Match, 100, 10};
    const RegionComparison result = CompareRegions(reference, {&corner, 1}, reference, 0);
    EXPECT_TRUE(result.Passes());
    // An area as large as the picture fits only unmoved, whatever its margin.
    const ScreenArea whole{0, 0, 40, 30, AreaKind::Match, 100, 3};
    EXPECT_TRUE(CompareRegions(reference, {&whole, 1}, reference, 0).Passes());
}

TEST(ScreenRegions, LinesSayWhichAreaFailsAndWhere)
{
    const Frame reference = Noise(64, 48, 4);
    Frame actual = reference;
    // Ten pixels of row 25, x 20 to 29, change. They are 10 of the 100 pixels of the second area,
    // which leaves 90 % where 96 % is asked; the first area is untouched.
    for (int x = 20; x < 30; ++x)
        Set(actual, x, 25, OneLevelUp(reference.Word(x, 25)));
    const ScreenArea areas[] = {
        {0, 0, 10, 10},
        {20, 20, 10, 10, AreaKind::Match, 96},
    };
    const RegionComparison result = CompareRegions(reference, areas, actual, 0);
    EXPECT_FALSE(result.Passes());
    // The line counts areas from 1, so areas[1] reads as area 2.
    EXPECT_EQ(RegionComparisonLine(result),
              "areas matching: 1 of 2; area 2 (x 20, y 20, 10 x 10) is 90 % equal, 96 % needed");
    ASSERT_TRUE(result.box.has_value());
    // The box's edges are inclusive: ten columns from 20 end at 29, and a single row has the same
    // top and bottom.
    EXPECT_EQ(result.box->left, 20);
    EXPECT_EQ(result.box->right, 29);
    EXPECT_EQ(result.box->top, 25);
    EXPECT_EQ(result.box->bottom, 25);
    EXPECT_EQ(RegionComparisonLine(CompareRegions(reference, areas, reference, 0)),
              "every area matches (2 of 2)");
    // Both areas end at x 29 and would fit into 32 columns, yet the narrower picture does not
    // pass.
    const Frame smaller = Noise(32, 48, 4);
    EXPECT_FALSE(CompareRegions(reference, areas, smaller, 0).Passes());
}

TEST(ScreenRegions, ShareIsNeverRoundedUpToAPass)
{
    // The counts are set by hand to get a share just below the default level: 9,999 of 10,000 is
    // 99.99 %, which rounding to one decimal would show as 100.0. Cutting it off gives 99.9, so
    // the shown share agrees with the failure.
    AreaMatch nearly{{0, 0, 100, 100}};
    nearly.pixels = 10000;
    nearly.differing = 1;
    EXPECT_FALSE(nearly.Passes());
    EXPECT_EQ(nearly.EqualPercent(), 99.9);
}
