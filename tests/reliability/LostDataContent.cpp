// SPDX-License-Identifier: Apache-2.0
#include "LostDataContent.h"

#include "BitmapFile.h"

#include <algorithm>

namespace ravik::reliability {

// Builds fixed old and new contents, so a test can compare a file byte for byte after an
// interrupted save. The settings bytes are formatted from the same values the settings functions
// return, so the two cannot drift apart.
ProgramSettings OldSettings()
{
    ProgramSettings s;
    s.LogoFileName = "/home/user/old/" + std::string(3000, 'o') + "/logo.bmp";
    s.ScreenFileName = "/home/user/old/screen.bmp";
    return s;
}

ProgramSettings NewSettings()
{
    ProgramSettings s;
    s.LogoFileName = "/srv/new/logo.png";
    s.ScreenFileName = "/srv/new/" + std::string(4000, 'n') + "/shot.bmp";
    return s;
}

std::string OldSettingsBytes()
{
    return FormatSettings(OldSettings());
}

std::string NewSettingsBytes()
{
    return FormatSettings(NewSettings());
}

std::string OldBitmapBytes()
{
    const std::vector<std::uint8_t> bytes =
        EncodeBitmap24(kScreenWidth, kScreenHeight, [](int, std::span<Colour> row) {
            // All three channels are equal, so their order in the file makes no difference.
            std::fill(row.begin(), row.end(), 0x808080);
        });
    return {bytes.begin(), bytes.end()};
}

QImage NewPicture()
{
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    // Each channel wraps at 256: pixel (300, 10) gets red 44, green 10, blue 54.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
    return picture;
}

}  // namespace ravik::reliability
