// SPDX-License-Identifier: Apache-2.0
// Preparing a start-up picture: where it lands on the frame (as the window sends it, or
// fitted), truncation and dithering to 5 bits a channel, and that uploading the prepared frame
// delivers exactly the frame.

#include "LogoPreparation.h"
#include "FrameFormat.h"
#include "ImageSurface.h"
#include "MessageList.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "Transfers.h"
#include "Uart.h"

#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace ravik {
namespace {

// Runs start-up pictures through PrepareLogoFrame and measures the frame that comes out, then
// sends such frames to a simulated display and compares the words it stored. Solid, Painted and
// ColourCases make the input; PictureOfFrame turns a frame back into a picture whose pixels can be
// counted or averaged. The placement tests use one flat colour the device holds, so that rounding
// cannot disturb the counts. The dither tests compare mean colours or the device words themselves,
// and the upload test takes its picture from ColourCases by position.
constexpr Colour kWhite = 0xFFFFFF;
constexpr QRgb kDeviceRed = qRgb(0xFF, 0x00, 0x00);  // survives 5 bits a channel

QImage Solid(int width, int height, QRgb rgb)
{
    QImage image(width, height, kPictureFormat);
    image.fill(rgb);
    return image;
}

Colour At(const QImage& frame, int x, int y)
{
    return ColourFromRgb(frame.pixel(x, y));
}

// The rectangle of pixels that are not white.
QRect PaintedArea(const QImage& frame)
{
    // The null rectangle takes the first painted pixel as its start, and later ones widen it; an
    // all-white frame gives the null rectangle back. White pixels inside the bounds go unnoticed,
    // which is why FitTest counts colours as well.
    QRect area;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (At(frame, x, y) != kWhite)
                area |= QRect(x, y, 1, 1);
    return area;
}

int CountColour(const QImage& frame, Colour colour)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            count += At(frame, x, y) == colour;
    return count;
}

// --- Where the picture lands ------------------------------------------------------------

struct FitCase {
    QSize picture;
    QRect placed;  // where it lands fitted
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, ScalesToTheLargestSizeThatFitsCentredOnWhite)
{
    // A 100 x 50 picture could grow by 640/100 = 6.4 before its width fills the screen and by
    // 480/50 = 9.6 before its height does. The smaller factor wins: 640 x 320, with (480 - 320) /
    // 2 = 80 white rows above.
    const QImage frame = PictureOfFrame(PrepareLogoFrame(
        Solid(GetParam().picture.width(), GetParam().picture.height(), kDeviceRed), {.fit = true}));
    ASSERT_EQ(frame.size(), QSize(kScreenWidth, kScreenHeight));
    const QRect placed = GetParam().placed;
    EXPECT_EQ(PaintedArea(frame), placed);
    // Red and white together must make up all 307200 pixels, for the 100 x 50 picture 204800 and
    // 102400. A blended pixel along the edge would be missing from one of the counts.
    EXPECT_EQ(CountColour(frame, ColourFromRgb(kDeviceRed)), placed.width() * placed.height());
    EXPECT_EQ(CountColour(frame, kWhite),
              kScreenWidth * kScreenHeight - placed.width() * placed.height());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FitTest,
    ::testing::Values(FitCase{{320, 240}, {0, 0, 640, 480}},   // scaled up
                      FitCase{{1280, 960}, {0, 0, 640, 480}},  // scaled down
                      FitCase{{640, 480}, {0, 0, 640, 480}},   // as it is
                      FitCase{{100, 50}, {0, 80, 640, 320}},   // wide: bands above and below
                      FitCase{{1280, 480}, {0, 120, 640, 240}},
                      FitCase{{480, 960}, {200, 0, 240, 480}},  // tall: bands left and right
                      FitCase{{1, 1}, {80, 0, 480, 480}}));

TEST(PlaceWithoutFit, KeepsThePictureTopLeftWithWhiteOutsideAndCutsWhatOverhangs)
{
    const QImage small = PictureOfFrame(PrepareLogoFrame(Solid(320, 240, kDeviceRed), {}));
    EXPECT_EQ(PaintedArea(small), QRect(0, 0, 320, 240));
    const QImage large = PictureOfFrame(PrepareLogoFrame(Solid(1000, 900, kDeviceRed), {}));
    EXPECT_EQ(CountColour(large, ColourFromRgb(kDeviceRed)), kScreenWidth * kScreenHeight);
}

// --- Colours ----------------------------------------------------------------------------

struct Means {
    std::array<double, 3> channel{};
};

Means MeanColour(const QImage& image)
{
    Means means;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            means.channel[0] += qRed(rgb);
            means.channel[1] += qGreen(rgb);
            means.channel[2] += qBlue(rgb);
        }
    for (double& mean : means.channel)
        mean /= static_cast<double>(image.width()) * image.height();
    return means;
}

// The largest difference of a channel's mean between two pictures.
double MeanDistance(const QImage& a, const QImage& b)
{
    // Just the means are compared, so errors above and below cancel out: this measures a shift of
    // the whole picture's colour, not how far single pixels are off.
    const Means ma = MeanColour(a);
    const Means mb = MeanColour(b);
    double distance = 0;
    for (std::size_t c = 0; c < 3; ++c)
        distance = std::max(distance, std::abs(ma.channel[c] - mb.channel[c]));
    return distance;
}

QImage Painted(const std::function<void(QPainter&)>& paint)
{
    QImage image(kScreenWidth, kScreenHeight, kPictureFormat);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter);
    return image;
}

struct ColourCase {
    const char* name;
    QImage picture;
};

void PrintTo(const ColourCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

std::vector<ColourCase> ColourCases()
{
    // LogoUpload takes the entry at index 2, so the order counts. Each picture needs colours
    // between device levels, or DitherTest's strict comparison with truncation could not hold: red
    // 103 truncates to level 12, which shows as 99.
    return {
        {"FlatMidTone", Solid(kScreenWidth, kScreenHeight, qRgb(103, 150, 61))},
        {"DarkRamp", Painted([](QPainter& p) {
             for (int x = 0; x < kScreenWidth; ++x)
                 p.fillRect(x, 0, 1, kScreenHeight,
                            QColor(x * 40 / kScreenWidth, x * 24 / kScreenWidth, 5));
         })},
        {"RadialGlow", Painted([](QPainter& p) {
             QRadialGradient glow(320, 240, 300);
             glow.setColorAt(0, QColor(250, 200, 120));
             glow.setColorAt(1, QColor(20, 10, 60));
             p.fillRect(0, 0, kScreenWidth, kScreenHeight, glow);
         })},
    };
}

class DitherTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DitherTest, KeepsTheMeanColourCloserThanTruncation)
{
    const QImage& picture = GetParam().picture;
    const double truncated = MeanDistance(PictureOfFrame(PrepareLogoFrame(picture, {})), picture);
    const double dithered =
        MeanDistance(PictureOfFrame(PrepareLogoFrame(picture, {.dither = true})), picture);
    // For FlatMidTone truncation is off by at least the 4 that red loses (103 to 99). The second
    // limit does not depend on truncation: no channel's mean may move by half a step of 255.
    EXPECT_LT(dithered, truncated);
    EXPECT_LT(dithered, 0.5) << "truncation is off by " << truncated;
}

INSTANTIATE_TEST_SUITE_P(Pictures, DitherTest, ::testing::ValuesIn(ColourCases()),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Dither, LeavesColoursTheDeviceHoldsExactlyAsTheyAre)
{
    // Every level of every channel, white and black included: there is no error to spread.
    QImage exact(kScreenWidth, kScreenHeight, kPictureFormat);
    // The low five bits change with each column, the middle five every 20 columns and the top five
    // every 15 rows, so the last two go through 0 to 31 once over the 640 x 480 screen. Pixel (0,
    // 0) gives word 0, black; (634, 467) gives 31 in all three fields, white.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            exact.setPixel(x, y,
                           RgbFromColour(DeviceToColor(static_cast<std::uint16_t>(
                               (x + y * 7) % 32 | (x / 20) % 32 << 5 | (y / 15) % 32 << 10))));
    EXPECT_EQ(DitheredFrame(exact), TruncatedFrame(exact));
    EXPECT_EQ(PictureOfFrame(PrepareLogoFrame(exact, {.dither = true})), exact);
}

TEST(Dither, DiffusesAFlatColourIntoTheTwoNearestLevels)
{
    // 100 lies between the levels 12 (99) and 13 (107): every channel uses just those two.
    const Frame frame = DitheredFrame(Solid(kScreenWidth, kScreenHeight, qRgb(100, 100, 100)));
    std::array<int, 32> used{};
    for (std::uint16_t word : frame.Words())
        for (int channel = 0; channel < 3; ++channel)
            ++used[static_cast<std::size_t>(word >> (5 * channel) & 31)];
    for (int level = 0; level < 32; ++level) {
        if (level != 12 && level != 13) {
            EXPECT_EQ(used[static_cast<std::size_t>(level)], 0) << "level " << level;
        }
    }
    // To keep the mean at 100, about one value in eight has to be 107, since 99 + 8/8 = 100. So
    // level 13 must appear, but far less often than 12.
    EXPECT_GT(used[12], used[13]);  // 100 is nearer 99
    EXPECT_GT(used[13], 0);
}

// --- What an upload delivers ------------------------------------------------------------

std::vector<std::uint16_t> WordsOf(const Frame& frame)
{
    return {frame.Words().begin(), frame.Words().end()};
}

// Uploads `surface` to a simulated display; the words it stored.
std::vector<std::uint16_t> Upload(const PixelSurface& surface)
{
    // This function keeps its own share of the display, so the stored picture can still be read
    // after the port is closed.
    auto display = std::make_shared<sim::SimDisplay>();
    TSerialPort port(sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false}));
    MessageLines messages;
    EXPECT_TRUE(InitConnect(port, kTransferBaudRate, kLogoReadTimeoutMs, 0, 0, messages));
    EXPECT_TRUE(SaveLogo(port, surface, &messages, nullptr));
    port.Close();
    return display->StartupPicture();
}

TEST(LogoUpload, DeliversExactlyThePreparedFrame)
{
    // The picture is 3:2 and smaller than the 4:3 screen, so fitting changes both its size and its
    // place. QImage's scaled ignores the old proportions unless told otherwise and gives exactly
    // 300 x 200.
    const QImage picture = ColourCases()[2].picture.scaled(300, 200);
    for (const LogoPreparation how :
         {LogoPreparation{}, LogoPreparation{.fit = true}, LogoPreparation{.dither = true},
          LogoPreparation{.fit = true, .dither = true}}) {
        SCOPED_TRACE(testing::Message() << "fit " << how.fit << " dither " << how.dither);
        const Frame frame = PrepareLogoFrame(picture, how);
        EXPECT_EQ(Upload(frame), WordsOf(frame));
        // Shown in the window and sent from there, it is still the same frame.
        QImage shown = PictureOfFrame(frame);
        EXPECT_EQ(Upload(ImageSurface(shown)), WordsOf(frame));
    }
    // Unprepared, the window sends the same as the plain preparation.
    QImage unprepared = picture;
    // The picture is only 300 x 200, so equal words also mean that the area outside it is sent
    // just as the plain preparation fills it.
    EXPECT_EQ(Upload(ImageSurface(unprepared)), WordsOf(TruncatedFrame(picture)));
}

}  // namespace
}  // namespace ravik
