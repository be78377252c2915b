// SPDX-License-Identifier: Apache-2.0
#include "TemplateSearch.h"

#include <gtest/gtest.h>

#include <random>

using namespace ravik;

namespace {

// `colours` different words at random, so few colours give many near-matches.
Frame Random(int width, int height, unsigned seed, int colours = 32768)
{
    std::mt19937 random(seed);
    Frame picture(width, height);
    // The words run from 0 to colours - 1. With 2 or 4 colours they differ only in the lowest
    // bits, the levels of red, so a tolerance of 1 already lets many unequal pixels match.
    for (std::uint16_t& word : picture.Words())
        word = static_cast<std::uint16_t>(random() % colours);
    return picture;
}

Frame Flat(int width, int height, std::uint16_t word)
{
    return Frame(width, height, word);
}

TemplateSearchOptions With(int tolerance, bool all = false,
                           std::optional<SearchRect> region = std::nullopt)
{
    TemplateSearchOptions options;
    options.tolerance = tolerance;
    options.all = all;
    options.region = region;
    return options;
}

// Overwrites what is there, so of two overlapping pastes the later one shows whole. `what` must
// fit at (x, y), as nothing is clipped here.
void Paste(Frame& into, const Frame& what, int x, int y)
{
    for (int row = 0; row < what.Height(); ++row)
        for (int col = 0; col < what.Width(); ++col)
            into.SetWord(x + col, y + row, what.Word(col, row));
}

// The search done the slow, obvious way: every place, every pixel.
std::vector<TemplateMatch> EveryPlace(const Frame& screen, const Frame& pattern, int tolerance)
{
    // Places are gathered row by row and from left to right; the choice among equally good ones in
    // the test below relies on this order.
    std::vector<TemplateMatch> places;
    for (int y = 0; y + pattern.Height() <= screen.Height(); ++y)
        for (int x = 0; x + pattern.Width() <= screen.Width(); ++x) {
            long distance = 0;
            bool fits = true;
            for (int row = 0; row < pattern.Height() && fits; ++row)
                for (int col = 0; col < pattern.Width() && fits; ++col) {
                    const int d =
                        WordDistance(pattern.Word(col, row), screen.Word(x + col, y + row));
                    // The tolerance holds for each pixel and not for the sum. The first pixel
                    // beyond it ends both loops, and the sum, then incomplete, is thrown away with
                    // the place.
                    fits = d <= tolerance;
                    distance += d;
                }
            if (fits)
                places.push_back({x, y, distance});
        }
    return places;
}

}  // namespace

TEST(TemplateSearch, FindsAnIconWhereItWasPut)
{
    Frame screen = Random(640, 480, 1);
    const Frame icon = Random(64, 64, 2);
    Paste(screen, icon, 321, 207);
    const TemplateSearchResult found = FindTemplate(screen, icon, {});
    ASSERT_TRUE(found.best.has_value());
    EXPECT_EQ(found.best->x, 321);
    EXPECT_EQ(found.best->y, 207);
    EXPECT_EQ(found.best->distance, 0);

    // The other screen is noise from a seed of its own and never had the icon pasted in, so there
    // is nothing to find.
    const TemplateSearchResult absent = FindTemplate(Random(640, 480, 3), icon, {});
    EXPECT_FALSE(absent.best.has_value());
}

TEST(TemplateSearch, AgreesWithTheObviousSearch)
{
    // Few colours and small templates: many places match, or nearly do.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Seeds 3, 6, 9 and 12 take two colours, and 4, 8 and 12 take tolerance 1. Seed 12 has
        // both: words 0 and 1 are one level apart, so every place fits and only the distance tells
        // them apart.
        const int colours = seed % 3 == 0 ? 2 : 4;
        const int tolerance = static_cast<int>(seed % 4 == 0);
        const Frame screen = Random(37, 23, seed, colours);
        // Widths run from 2 to 4 and heights from 1 to 2; seed 1 gives 3 x 2. Multiplying the seed
        // keeps the pattern from starting with the same random words as its screen.
        const Frame pattern = Random(2 + seed % 3, 1 + seed % 2, seed * 7, colours);
        const std::vector<TemplateMatch> expected = EveryPlace(screen, pattern, tolerance);
        const TemplateSearchResult found = FindTemplate(screen, pattern, With(tolerance));
        ASSERT_EQ(found.best.has_value(), !expected.empty()) << "seed " << seed;
        // Without a match there is no smallest element to read below. The assertion above has
        // already made sure that the search found nothing either.
        if (expected.empty())
            continue;
        // min_element returns the first of equal elements, here the topmost and then leftmost
        // place. The search has to settle ties in the same way to agree on x and y.
        const auto best = std::min_element(expected.begin(), expected.end(),
                                           [](const TemplateMatch& a, const TemplateMatch& b) {
                                               return a.distance < b.distance;
                                           });
        EXPECT_EQ(found.best->x, best->x) << "seed " << seed;
        EXPECT_EQ(found.best->y, best->y) << "seed " << seed;
        EXPECT_EQ(found.best->distance, best->distance) << "seed " << seed;
    }
}

TEST(TemplateSearch, ToleranceAndBestPlace)
{
    Frame screen = Flat(100, 80, 0);
    const Frame icon = Random(8, 8, 5);
    Frame nearly = icon;  // every pixel one level of red off
    // A red level of 31 goes down instead of up, so that no pixel carries into green and ends up
    // further off than one level.
    for (std::uint16_t& word : nearly.Words())
        word = static_cast<std::uint16_t>((word & 31) == 31 ? word - 1 : word + 1);
    Paste(screen, nearly, 10, 10);
    Paste(screen, icon, 60, 50);

    const TemplateSearchResult exact = FindTemplate(screen, icon, {});
    ASSERT_TRUE(exact.best.has_value());
    EXPECT_EQ(exact.best->x, 60);
    // Within one level both places match; the exact one is the best although it comes later.
    const TemplateSearchResult loose = FindTemplate(screen, icon, With(1, true));
    ASSERT_TRUE(loose.best.has_value());
    EXPECT_EQ(loose.best->x, 60);
    EXPECT_EQ(loose.best->y, 50);
    ASSERT_EQ(loose.all.size(), 2u);
    // The list is in order of place, not of distance: the copy at (10, 10) comes first although it
    // is the worse one. Its distance is 64 pixels of one level each.
    EXPECT_EQ(loose.all[0].x, 10);
    EXPECT_EQ(loose.all[0].distance, 64);
    // Only the nearly-equal place lies inside this region.
    const TemplateSearchResult left =
        FindTemplate(screen, icon, With(1, false, SearchRect{0, 0, 50, 80}));
    ASSERT_TRUE(left.best.has_value());
    EXPECT_EQ(left.best->x, 10);
    // A region that cuts the icon off is no place for it.
    EXPECT_FALSE(FindTemplate(screen, icon, With(0, false, SearchRect{61, 50, 39, 30})).best);
}

TEST(TemplateSearch, AllListsPlacesThatDoNotOverlap)
{
    const Frame white = Flat(640, 480, 0x7FFF);
    const TemplateSearchResult tiles = FindTemplate(white, Flat(64, 64, 0x7FFF), With(0, true));
    // Every place on a white screen matches, so the count shows how they are thinned out: 640 / 64
    // gives 10 across, and 480 / 64 gives 7 down with 32 rows left over.
    EXPECT_EQ(tiles.all.size(), 10u * 7u);
    for (std::size_t i = 1; i < tiles.all.size(); ++i) {
        const TemplateMatch& a = tiles.all[i - 1];
        const TemplateMatch& b = tiles.all[i];
        EXPECT_TRUE(b.y > a.y || (b.y == a.y && b.x >= a.x + 64)) << i;
    }
    // Overlapping on the diagonal: the second place starts inside the first.
    Frame screen = Flat(40, 40, 0);
    const Frame dot = Flat(4, 4, 0x1234);
    Paste(screen, dot, 5, 5);
    Paste(screen, dot, 7, 7);
    Paste(screen, dot, 30, 30);
    // A 2 x 2 template fits at nine places in each 4 x 4 dot, most of them overlapping, which
    // gives the search much to leave out.
    const TemplateSearchResult dots = FindTemplate(screen, Flat(2, 2, 0x1234), With(0, true));
    for (const TemplateMatch& a : dots.all)
        for (const TemplateMatch& b : dots.all)
            if (&a != &b) {
                // Two 2 x 2 squares are apart once their corners differ by at least 2 in either
                // direction.
                EXPECT_TRUE(std::abs(a.x - b.x) >= 2 || std::abs(a.y - b.y) >= 2);
            }
    EXPECT_FALSE(FindTemplate(screen, Flat(41, 4, 0), {}).best) << "wider than the screen";
}
