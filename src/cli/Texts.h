#pragma once
// Every text the window shows or writes, in one place.

#include <string>
#include <string_view>

namespace ravik::texts {

inline constexpr char kCaption[] = "Ravik Display";
inline constexpr char kScreenButton[] = "Снимок";
inline constexpr char kSaveScreenButton[] = "Сохранить";
inline constexpr char kLogoProgButton[] = "Заставка";
inline constexpr char kLogoOpenButton[] = "...";
inline constexpr char kLogoLabel[] = "Logo_Label";
inline constexpr char kMsgLabel[] = "MsgLabel";

// What the user sees after a failed snapshot.
inline constexpr char kLinkFailed[] = "Error 1!";
inline constexpr char kTransferFailed[] = "Error 2!";

// Lines of the logo command in the message list.
inline constexpr std::string_view kNoLogoChosen = "Файл заставки не выбран";
inline constexpr std::string_view kCannotOpenLogoBefore = "Не удается открыть файл '";
inline constexpr std::string_view kCannotOpenLogoAfter = "'";

// The save dialog's filters; the bitmap one comes first and is the default.
inline constexpr char kBitmapFilter[] = "Bitmap (*.bmp)";
inline constexpr char kPngFilter[] = "PNG (*.png)";

// The picture area's context menu (the same actions have the keys Ctrl+C and Ctrl+S).
inline constexpr char kCopyAction[] = "Copy";
inline constexpr char kSaveNowAction[] = "Save now";

// Error reports; %1 is the file name, or the extension without its dot.
inline constexpr char kUnknownExtension[] = "Unknown picture file extension (.%1)";
inline constexpr char kCannotOpenFile[] = "Cannot open file %1";
inline constexpr char kInvalidBitmap[] = "Bitmap image is not valid";
inline constexpr char kCannotCreateFile[] = "Cannot create file %1";

// The message line for a start-up picture that cannot be loaded: no file chosen, or the file
// named in quotes.
inline std::string CannotOpenLogoLine(const std::string& file)
{
    if (file.empty())
        return std::string(kNoLogoChosen);
    return std::string(kCannotOpenLogoBefore) + file + std::string(kCannotOpenLogoAfter);
}

}  // namespace ravik::texts
