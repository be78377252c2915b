// SPDX-License-Identifier: Apache-2.0
#include "LogoPreparation.h"

#include "FrameFormat.h"
#include "ImageSurface.h"
#include "PictureFile.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace ravik {
namespace {

// Turns a picture into a screen frame of 5-bit channels. PrepareLogoFrame first places the
// picture, scaled and centred or at its own size, then brings its colours down by truncation or by
// error diffusion. Both ways fit a copy to the screen, so the caller's picture stays unchanged.
// Diffusion goes through rows from the top and pixels from the left, with one ErrorRows for each
// channel.
constexpr int kChannelLevels = 32;  // 5 bits a channel

// The 8-bit value the device shows for a 5-bit level, as the frame format widens it.
constexpr int WidenedLevel(int level)
{
    // The level goes into the word's lowest five bits, whose channel comes back in the colour's
    // lowest byte; the mask drops the other two.
    return static_cast<int>(DeviceToColor(static_cast<std::uint16_t>(level)) & 0xFFu);
}

// For every 8-bit value, the level whose widened value is nearest.
constexpr std::array<std::uint8_t, 256> NearestLevels()
{
    std::array<std::uint8_t, 256> nearest{};
    for (int value = 0; value < 256; ++value) {
        int best = 0;
        for (int level = 1; level < kChannelLevels; ++level) {
            const int distance = WidenedLevel(level) - value;
            const int bestDistance = WidenedLevel(best) - value;
            // Squares compare distances whatever their sign, and the strict comparison keeps the
            // lower level when two are equally near.
            if (distance * distance < bestDistance * bestDistance)
                best = level;
        }
        nearest[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(best);
    }
    return nearest;
}

// Worked out at compile time, so the dithering loop needs one lookup where it would otherwise
// search 32 levels.
constexpr std::array<std::uint8_t, 256> kNearestLevel = NearestLevels();

// Channel 0 is the lowest byte, as it is the lowest five bits of a word, so one index serves both
// in DitheredFrame.
int Channel(Colour colour, int channel)
{
    return static_cast<int>(colour >> (8 * channel) & 0xFFu);
}

std::vector<Colour> ScreenColours(const QImage& screen)
{
    QImage copy = screen;
    FitPictureToScreen(copy);
    std::vector<Colour> colours(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        ReadPictureRow(copy, y,
                       std::span(colours).subspan(static_cast<std::size_t>(y) * kScreenWidth,
                                                  kScreenWidth));
    return colours;
}

// The diffused error of one channel for the row being quantised and the row below, in
// sixteenths, with a spare column at either end so neighbours need no bounds checks.
class ErrorRows {
public:
    ErrorRows() : current_(kScreenWidth + 2, 0), below_(kScreenWidth + 2, 0) {}
    int TakeAt(int x) const { return current_[static_cast<std::size_t>(x + 1)]; }
    void Spread(int x, int error)
    {
        // Shifted by one for the spare column: at x = 0 the lower-left share lands in index 0,
        // which TakeAt does not read. The shares 7, 3, 5 and 1 add up to 16, so the whole error is
        // passed on.
        const auto i = static_cast<std::size_t>(x + 1);
        current_[i + 1] += error * 7;
        below_[i - 1] += error * 3;
        below_[i] += error * 5;
        below_[i + 1] += error * 1;
    }
    void NextRow()
    {
        // The row below becomes the current one; the used row is cleared to collect errors for the
        // next.
        std::swap(current_, below_);
        std::fill(below_.begin(), below_.end(), 0);
    }

private:
    std::vector<int> current_;
    std::vector<int> below_;
};

}  // namespace

QImage FitToScreenKeepingAspect(const QImage& picture)
{
    QImage fitted = WhiteScreenPicture();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return fitted;
    // For example, 1000 x 500 becomes 640 x 320 and is drawn at (0, 80), with 80 white rows above
    // and below.
    const QSize size = picture.size().scaled(kScreenWidth, kScreenHeight, Qt::KeepAspectRatio);
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&fitted);
    painter.drawImage((kScreenWidth - size.width()) / 2, (kScreenHeight - size.height()) / 2,
                      scaled);
    return fitted;
}

Frame TruncatedFrame(const QImage& screen)
{
    QImage copy = screen;
    FitPictureToScreen(copy);
    return FrameOfPicture(copy);
}

Frame DitheredFrame(const QImage& screen)
{
    const std::vector<Colour> colours = ScreenColours(screen);
    // The words must start at 0, as each channel's level is OR-ed into its place.
    Frame frame(kScreenWidth, kScreenHeight, 0);
    const std::span<std::uint16_t> words = frame.Words();
    std::array<ErrorRows, 3> errors;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const auto i = static_cast<std::size_t>(y) * kScreenWidth + x;
            for (int channel = 0; channel < 3; ++channel) {
                ErrorRows& error = errors[static_cast<std::size_t>(channel)];
                // Rounded to the nearest whole value, halves away from zero.
                const int carried = error.TakeAt(x);
                // A carried 7 adds 0, 8 adds 1 and -8 takes away 1, since integer division cuts
                // toward zero.
                const int wanted = Channel(colours[i], channel) +
                                   (carried >= 0 ? carried + 8 : carried - 8) / 16;
                const int clamped = std::clamp(wanted, 0, 255);
                const int level = kNearestLevel[static_cast<std::size_t>(clamped)];
                // The error is measured from the clamped value: a wanted 260 counts as 255, and
                // the 5 beyond it is not passed on.
                error.Spread(x, clamped - WidenedLevel(level));
                words[i] = static_cast<std::uint16_t>(words[i] | level << (5 * channel));
            }
        }
        for (ErrorRows& error : errors)
            error.NextRow();
    }
    return frame;
}

Frame PrepareLogoFrame(const QImage& picture, LogoPreparation how)
{
    const QImage placed = how.fit ? FitToScreenKeepingAspect(picture) : picture;
    return how.dither ? DitheredFrame(placed) : TruncatedFrame(placed);
}

}  // namespace ravik
