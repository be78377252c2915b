// SPDX-License-Identifier: Apache-2.0
#pragma once
// Picture files: loading any file the picture area accepts, and writing the picture area as a
// Windows bitmap. The window and the command line share these.

#include "Frame.h"
#include "PictureFileCore.h"
#include "PictureRead.h"
#include "QtPictureForms.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace ravik {

// The extensions (lower case, without the dot) whose files load into the picture area, as far
// as this Qt has a reader for them, and .rgb555, the device's raw frame.
QStringList PictureFileExtensions();

// How a picture's bytes are decoded.
struct PictureDecoding {
    QByteArray format;      // the one decoder to use ("bmp", ...); empty: the content decides
    QByteArray formatHint;  // when the content decides, the decoder tried first
    QSize fitInto;          // when valid, a larger picture is decoded scaled down to fit in it
};

// Decodes a whole picture: one that would decode only in part (a file cut short, a bitmap
// without all the pixels its header promises, a JPEG without its end) is Invalid, never a
// picture with a black or grey rest. `picture` comes in the picture area's format,
// transparent parts over white, and is left alone on failure.
PictureOutcome DecodePicture(const QByteArray& bytes, const PictureDecoding& how, QImage& picture);

// Loads `path` (or standard input for "-") as the command line does: the content decides the
// format, the extension is only tried first; with `fit` a large picture is decoded scaled to
// fit the screen. On failure `reason` holds a line for the command line.
bool LoadPictureByContent(const std::string& path, bool fit, QImage& picture, QString& reason);
bool LoadPictureByContent(const QString& path, bool fit, QImage& picture, QString& reason);

// Loads `path` by its extension (any letter case), as the window does; a name given as bytes is
// opened as exactly those bytes, whatever the locale makes of them. On failure returns
// false, leaves `picture` as it was and puts the user's text into `error`: "Unknown picture
// file extension (.%s)", "Cannot open file %s" or "Bitmap image is not valid". A loaded
// picture keeps its own size and comes in the picture area's format, transparent parts over
// white.
bool LoadPictureFile(const std::string& path, QImage& picture, QString& error);
bool LoadPictureFile(const QString& path, QImage& picture, QString& error);

// Writes `picture` as a 24-bit Windows bitmap (rows bottom first, padded to 4 bytes,
// resolution fields 0) under exactly `path`, replacing an existing file only once the new one
// is complete. On failure returns false with the user's text in `error`.
bool SaveBitmapFile(const std::string& path, const QImage& picture, QString& error);
bool SaveBitmapFile(const QString& path, const QImage& picture, QString& error);

// Writes `picture` as PNG (lossless, 8 bits a channel) under exactly `path`, replacing an
// existing file only once the new one is complete; errors as SaveBitmapFile.
bool SavePngFile(const QString& path, const QImage& picture, QString& error);

// The format a picture is written in under `path`: "bmp" (the exact 24-bit bitmap above) for
// ".bmp" or no extension, otherwise the extension (any case) when Qt has a writer for it, and
// nothing for an extension no writer knows.
std::optional<QByteArray> OutputFormatFor(const QString& path);

// Writes `picture` encoded by Qt's writer for `format` under exactly `path`; errors as
// SaveBitmapFile.
bool SaveEncodedFile(const QString& path, const QImage& picture, const QByteArray& format,
                     QString& error);
bool SaveEncodedFile(const std::string& path, const QImage& picture, const QByteArray& format,
                     QString& error);

// What the save dialog's filter chose: the format of a name that does not say.
enum class SaveFilter { Bitmap, Png };

// Writes PNG when `path` ends in ".png", a Windows bitmap when it ends in ".bmp" (any case),
// and otherwise the format of `filter`, under exactly `path`.
bool SavePictureFile(const std::string& path, const QImage& picture, QString& error,
                     SaveFilter filter = SaveFilter::Bitmap);
bool SavePictureFile(const QString& path, const QImage& picture, QString& error,
                     SaveFilter filter = SaveFilter::Bitmap);

// The save dialog's filters, in Qt's notation: the bitmap one first, so it is the default.
QString SavePictureFilters();
// The filter that one of SavePictureFilters() names.
SaveFilter SaveFilterNamed(const QString& filter);
// The extension the dialog adds to a name typed without one: "png" for the PNG filter, none for
// the bitmap one (a name is used as typed).
QString DefaultSuffixOf(SaveFilter filter);

// The white 640 x 480 picture the window starts with.
QImage WhiteScreenPicture();

// Makes `picture` 640 x 480 in the picture area's format: what it showed stays in the
// top-left corner, the rest is white.
void FitPictureToScreen(QImage& picture);

}  // namespace ravik
