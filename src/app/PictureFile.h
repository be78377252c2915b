#pragma once
// Picture files: loading any file the picture area accepts, and writing the picture area as a
// Windows bitmap. The window and the command line share these.

#include <QImage>
#include <QString>

namespace ravik {

// Loads `path` by its extension (any letter case). On failure returns false, leaves
// `picture` as it was and puts the user's text into `error`: "Unknown picture file extension
// (.%s)", "Cannot open file %s" or "Bitmap image is not valid".
bool LoadPictureFile(const QString& path, QImage& picture, QString& error);

// Writes `picture` as a 24-bit Windows bitmap (rows bottom first, padded to 4 bytes,
// resolution fields 0) under exactly `path`, replacing an existing file only once the new one
// is complete. On failure returns false with the user's text in `error`.
bool SaveBitmapFile(const QString& path, const QImage& picture, QString& error);

}  // namespace ravik
