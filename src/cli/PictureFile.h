#pragma once
// Picture files: loading any file the picture area accepts, and writing the picture area as a
// Windows bitmap. The window and the command line share these.

#include "PictureFileCore.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace ravik {

// The extensions (lower case, without the dot) whose files load into the picture area, as far
// as this Qt has a reader for them.
QStringList PictureFileExtensions();

// Loads `path` by its extension (any letter case). On failure returns false, leaves
// `picture` as it was and puts the user's text into `error`: "Unknown picture file extension
// (.%s)", "Cannot open file %s" or "Bitmap image is not valid". A loaded picture keeps its own
// size and comes in the picture area's format, transparent parts over white.
bool LoadPictureFile(const QString& path, QImage& picture, QString& error);

// Writes `picture` as a 24-bit Windows bitmap (rows bottom first, padded to 4 bytes,
// resolution fields 0) under exactly `path`, replacing an existing file only once the new one
// is complete. On failure returns false with the user's text in `error`.
bool SaveBitmapFile(const QString& path, const QImage& picture, QString& error);

// Writes `picture` as PNG (lossless, 8 bits a channel) under exactly `path`, replacing an
// existing file only once the new one is complete; errors as SaveBitmapFile.
bool SavePngFile(const QString& path, const QImage& picture, QString& error);

// Writes PNG when `path` ends in ".png" (any case) and a Windows bitmap otherwise.
bool SavePictureFile(const QString& path, const QImage& picture, QString& error);

// The save dialog's filters, in Qt's notation: the bitmap one first, so it is the default.
QString SavePictureFilters();

// The white 640 x 480 picture the window starts with.
QImage WhiteScreenPicture();

// Makes `picture` 640 x 480 in the picture area's format: what it showed stays in the
// top-left corner, the rest is white.
void FitPictureToScreen(QImage& picture);

}  // namespace ravik
