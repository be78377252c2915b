#pragma once
// Why a picture file cannot be read or written, and the picture formats' names in file dialogs.

namespace ravik::texts {

// The save dialog's filters; the bitmap one comes first and is the default.
inline constexpr char kBitmapFilter[] = "Bitmap (*.bmp)";
inline constexpr char kPngFilter[] = "PNG (*.png)";

// Error reports; %1 is the file name, or the extension without its dot.
inline constexpr char kUnknownExtension[] = "Unknown picture file extension (.%1)";
inline constexpr char kCannotOpenFile[] = "Cannot open file %1";
inline constexpr char kInvalidBitmap[] = "Bitmap image is not valid";
inline constexpr char kCannotCreateFile[] = "Cannot create file %1";
// %1 the text above, %2 the system's reason.
inline constexpr char kFileErrorWithReason[] = "%1: %2";
// What the command line adds to a file it could not write.
inline constexpr char kChooseAnotherFile[] = "; choose another name or folder";

// The command line's reasons why a picture file cannot be used; %1 is the file's name.
inline constexpr char kPictureUnknownFormat[] =
    "%1 is not a picture this program reads; convert it to PNG or BMP";
inline constexpr char kPictureCannotRead[] = "cannot read %1: %2; check its name and permissions";
inline constexpr char kPictureEmpty[] = "%1 is empty; choose a picture file";
inline constexpr char kPictureIncomplete[] =
    "%1 is damaged or cut short, so only part of it would be sent; use a complete picture file";
// %1 and %2 the picture's width and height.
inline constexpr char kPictureTooLarge[] = "picture too large (%1 × %2)";
inline constexpr char kPictureFileTooLarge[] = "picture file too large";
// A .rgb555 file holds one frame, 614,400 bytes, exactly.
inline constexpr char kRawFrameTooLong[] =
    "%1 is longer than one frame of 614,400 bytes, so it is not a .rgb555 frame; check what "
    "wrote it";
inline constexpr char kScaleItDown[] = "; scale it down first";
inline constexpr char kTryFit[] = "; try --fit, or scale it down first";

}  // namespace ravik::texts
