#pragma once
// Every text the window shows or writes, in one place.

#include "LinkFailure.h"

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

// Why the link failed and what to do, as one line: after "Error 1!" or "Error 2!" on the command
// line, and as the tooltip of the window's error label.
struct LinkReason {
    LinkFailureKind kind;
    std::string_view cause;
    std::string_view whatToDo;
};
inline constexpr std::string_view kCheckNetwork =
    "check host and port in --device, and that ser2net is running there";
inline constexpr LinkReason kLinkReasons[] = {
    {LinkFailureKind::NoDevice, "No device found",
     "plug the display in and check its cable, or try --device sim for the simulated display"},
    {LinkFailureKind::NoPermission, "No permission to open the device",
     "install the udev rule (see the README), then plug the device in again"},
    {LinkFailureKind::InUse, "The device is held by the kernel driver or another program",
     "close the other program (or detach the driver) and try again"},
    {LinkFailureKind::BaudUnsupported, "The port cannot run at the baud rate the display needs",
     "a full-speed FTDI chip cannot do 8,000,000 baud; connect the display through a "
     "high-speed chip such as the FT232H"},
    {LinkFailureKind::NotSerial, "This is not a serial device",
     "give --device a serial port such as /dev/ttyUSB0, or usb, or sim"},
    {LinkFailureKind::Broken, "The link broke in the middle",
     "check the cable and that the device stays switched on, then run the command again"},
    {LinkFailureKind::ConnectionRefused, "Nothing accepted the connection", kCheckNetwork},
    {LinkFailureKind::NameUnknown, "The host name is not known", kCheckNetwork},
    {LinkFailureKind::TimedOut, "The connection timed out", kCheckNetwork},
    {LinkFailureKind::Other, "The link failed",
     "check the device and its cable, then try again; --verbose shows each step"},
};
// When no reason was noted: the link did not open, or the device did not complete the transfer.
inline constexpr LinkReason kNoLinkReason{
    LinkFailureKind::None, "The link could not be opened",
    "check that the device is plugged in and switched on, then try again; --verbose shows each "
    "step"};
inline constexpr LinkReason kDeviceReason{
    LinkFailureKind::None, "The device did not answer as it should",
    "switch it off and on again, then run the command again"};

// "Cause (the system's words); what to do."
inline std::string ReasonLine(const LinkFailure& failure, bool linkOpened)
{
    LinkReason reason = linkOpened ? kDeviceReason : kNoLinkReason;
    for (const LinkReason& known : kLinkReasons)
        if (known.kind == failure.kind)
            reason = known;
    std::string line(reason.cause);
    if (!failure.detail.empty() && failure.kind != LinkFailureKind::None)
        line += " (" + failure.detail + ")";
    return line + "; " + std::string(reason.whatToDo) + ".";
}

// The command line's line when Ctrl+C or SIGTERM stopped a device command: the first part
// names the signal, the second what became of the command.
inline constexpr std::string_view kStoppedBySigint = "Stopped by Ctrl+C";
inline constexpr std::string_view kStoppedBySigterm = "Stopped by SIGTERM";
inline constexpr std::string_view kSnapshotStopped =
    ": the link is closed and no file was written; run the command again to take the snapshot.";
inline constexpr std::string_view kLogoStopped =
    ": the link is closed and the start-up picture was not programmed; run the command again "
    "to program it.";

// Lines of the logo command in the message list.
inline constexpr std::string_view kNoLogoChosen = "Файл заставки не выбран";
inline constexpr std::string_view kCannotOpenLogoBefore = "Не удается открыть файл '";
inline constexpr std::string_view kCannotOpenLogoAfter = "'";

// The save dialog's filters; the bitmap one comes first and is the default.
inline constexpr char kBitmapFilter[] = "Bitmap (*.bmp)";
inline constexpr char kPngFilter[] = "PNG (*.png)";

// The picture area's context menu (the same actions have the keys Ctrl+C, Ctrl+S and F5).
inline constexpr char kCopyAction[] = "Копировать";
inline constexpr char kSaveNowAction[] = "Сохранить сейчас";
inline constexpr char kLiveViewAction[] = "Живой просмотр";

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
