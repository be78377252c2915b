// SPDX-License-Identifier: Apache-2.0
#pragma once
// Why a picture file cannot be read or written, and the picture formats' names in file dialogs.
// Source texts of the translation files (Translate.h).

#include "Translate.h"

namespace ravik::texts {

// The save dialog's filters; the bitmap one comes first and is the default.
inline constexpr TrText kBitmapFilter = TrNoop("PictureTexts", "Bitmap (*.bmp)");
inline constexpr TrText kPngFilter = TrNoop("PictureTexts", "PNG (*.png)");

// Error reports; %1 is the file name, or the extension without its dot.
inline constexpr TrText kUnknownExtension =
    TrNoop("PictureTexts", "Unknown picture file extension (.%1)");
inline constexpr TrText kCannotOpenFile = TrNoop("PictureTexts", "Cannot open file %1");
inline constexpr TrText kInvalidBitmap = TrNoop("PictureTexts", "Bitmap image is not valid");
inline constexpr TrText kCannotCreateFile = TrNoop("PictureTexts", "Cannot create file %1");
// %1 the text above, %2 the system's reason.
inline constexpr char kFileErrorWithReason[] = "%1: %2";
// What the command line adds to a file it could not write.
inline constexpr TrText kChooseAnotherFile =
    TrNoop("PictureTexts", "; choose another name or folder");

// The command line's reasons why a picture file cannot be used; %1 is the file's name.
inline constexpr TrText kPictureUnknownFormat =
    TrNoop("PictureTexts", "%1 is not a picture this program reads; convert it to PNG or BMP");
inline constexpr TrText kPictureCannotRead =
    TrNoop("PictureTexts", "cannot read %1: %2; check its name and permissions");
inline constexpr TrText kPictureEmpty =
    TrNoop("PictureTexts", "%1 is empty; choose a picture file");
inline constexpr TrText kPictureIncomplete = TrNoop(
    "PictureTexts",
    "%1 is damaged or cut short, so only part of it would be sent; use a complete picture file");
// %1 and %2 the picture's width and height.
inline constexpr TrText kPictureTooLarge = TrNoop("PictureTexts", "picture too large (%1 × %2)");
inline constexpr TrText kPictureFileTooLarge = TrNoop("PictureTexts", "picture file too large");
// A .rgb555 file holds one frame, 614,400 bytes, exactly.
inline constexpr TrText kRawFrameTooLong =
    TrNoop("PictureTexts", "%1 is longer than one frame of 614,400 bytes, so it is not a .rgb555 "
                           "frame; check what wrote it");
inline constexpr TrText kScaleItDown = TrNoop("PictureTexts", "; scale it down first");
inline constexpr TrText kTryFit = TrNoop("PictureTexts", "; try --fit, or scale it down first");

}  // namespace ravik::texts
