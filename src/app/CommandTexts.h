// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a device command says when it fails or is stopped: the short error texts, the reason
// lines and the logo command's message lines, shared by the command line and the window.
// Texts marked TrNoop are source texts of the translation files and are shown through Tr().

#include "LinkFailure.h"
#include "PermissionAdvice.h"
#include "Translate.h"

#include <csignal>
#include <span>
#include <string>
#include <string_view>

namespace ravik::texts {

// What the user sees after a failed snapshot, in every language.
inline constexpr char kLinkFailed[] = "Error 1!";
inline constexpr char kTransferFailed[] = "Error 2!";

// Why the link failed and what to do, as one line after "Error 1!" or "Error 2!" on the command
// line. The window words its own (WindowTexts.h).
struct LinkReason {
    LinkFailureKind kind;
    TrText cause;
    TrText whatToDo;
};
inline constexpr TrText kCheckNetwork =
    TrNoop("LinkReason", "check host and port in --device, and that ser2net is running there");
inline constexpr LinkReason kLinkReasons[] = {
    {LinkFailureKind::NoDevice, TrNoop("LinkReason", "No device found"),
     TrNoop("LinkReason", "plug the display in and check its cable, or try --device sim for the "
                          "simulated display")},
    {LinkFailureKind::NoPermission, TrNoop("LinkReason", "No permission to open the device"),
     TrNoop("LinkReason", "install the udev rule (see the README), then plug the device in "
                          "again")},
    {LinkFailureKind::InUse,
     TrNoop("LinkReason", "The device is held by the kernel driver or another program"),
     TrNoop("LinkReason", "close the other program (or detach the driver) and try again")},
    {LinkFailureKind::BaudUnsupported,
     TrNoop("LinkReason", "The port cannot run at the baud rate the display needs"),
     TrNoop("LinkReason", "a full-speed FTDI chip cannot do 8,000,000 baud; connect the display "
                          "through a high-speed chip such as the FT232H")},
    {LinkFailureKind::NotSerial, TrNoop("LinkReason", "This is not a serial device"),
     TrNoop("LinkReason", "give --device a serial port such as /dev/ttyUSB0, or usb, or sim")},
    {LinkFailureKind::Broken, TrNoop("LinkReason", "The link broke in the middle"),
     TrNoop("LinkReason", "check the cable and that the device stays switched on, then run the "
                          "command again")},
    {LinkFailureKind::ConnectionRefused, TrNoop("LinkReason", "Nothing accepted the connection"),
     kCheckNetwork},
    {LinkFailureKind::NameUnknown, TrNoop("LinkReason", "The host name is not known"),
     kCheckNetwork},
    {LinkFailureKind::TimedOut, TrNoop("LinkReason", "The connection timed out"), kCheckNetwork},
    {LinkFailureKind::LibraryMissing, TrNoop("LinkReason", "The USB library could not be loaded"),
     TrNoop("LinkReason", "install the package libftdi1-2, then run the command again")},
    {LinkFailureKind::Other, TrNoop("LinkReason", "The link failed"),
     TrNoop("LinkReason", "check the device and its cable, then try again; --verbose shows each "
                          "step")},
};
// When no reason was noted: the link did not open, or the device did not complete the transfer.
inline constexpr LinkReason kNoLinkReason{
    LinkFailureKind::None, TrNoop("LinkReason", "The link could not be opened"),
    TrNoop("LinkReason", "check that the device is plugged in and switched on, then try again; "
                         "--verbose shows each step")};
inline constexpr LinkReason kDeviceReason{
    LinkFailureKind::None, TrNoop("LinkReason", "The device did not answer as it should"),
    TrNoop("LinkReason", "switch it off and on again, then run the command again")};

// A node this user may not open, explained (PermissionAdvice.h).
inline constexpr PermissionTexts kPermissionTexts{
    TrNoop("PermissionAdvice", "%1 is %2:%3, mode %4"),
    TrNoop("PermissionAdvice", "you (%1) are in %2"),
    TrNoop("PermissionAdvice",
           "you (%1) are in %2, but this session started before you were added"),
    TrNoop("PermissionAdvice", "you (%1) are not in %2"),
    TrNoop("PermissionAdvice", "a seat rule gives it to whoever is logged in at this machine, "
                               "which this session is not"),
    TrNoop("PermissionAdvice", "no seat rule gives it to you"),
    TrNoop("PermissionAdvice", "it is a pseudo-terminal, which no udev or seat rule covers"),
    TrNoop("PermissionAdvice", "log out and in again (or run newgrp %1) so the group counts"),
    TrNoop("PermissionAdvice", "add yourself to %1 (sudo usermod -aG %1 %2), then log in again"),
    TrNoop("PermissionAdvice", "install the udev rule (see the README), then plug the device in "
                               "again"),
    TrNoop("PermissionAdvice", "run the command as %1, or have %1 give you access to %2"),
    TrNoop("PermissionAdvice", "give yourself read and write access (chmod u+rw %1)"),
    TrNoop("PermissionAdvice", "its mode lets you in, so something else refuses (a security "
                               "module, a container); check those"),
};

// One way of saying the reasons: the command line's (here) or the window's (WindowTexts.h).
struct ReasonTable {
    std::span<const LinkReason> known;
    LinkReason noLink;
    LinkReason device;
    const PermissionTexts* permission;
};
inline constexpr ReasonTable kCommandLineReasons{kLinkReasons, kNoLinkReason, kDeviceReason,
                                                 &kPermissionTexts};

// The reason noted for `kind`, or the general one for a link that did not open or a device that
// did not complete the transfer.
inline LinkReason ReasonFor(LinkFailureKind kind, bool linkOpened, const ReasonTable& table)
{
    for (const LinkReason& known : table.known)
        if (known.kind == kind && kind != LinkFailureKind::None)
            return known;
    return linkOpened ? table.device : table.noLink;
}

// "Cause (the system's words); what to do.", each part as `translate` gives it.
template <typename Translate>
std::string ReasonLineBy(const LinkFailure& failure, bool linkOpened, const ReasonTable& table,
                         Translate translate)
{
    const LinkReason reason = ReasonFor(failure.kind, linkOpened, table);
    const std::string cause = translate(reason.cause);
    std::string whatToDo = translate(reason.whatToDo);
    // A refused node: who may open it, and what this user can do.
    PermissionFacts facts;
    if (failure.kind == LinkFailureKind::NoPermission && table.permission &&
        !failure.node.empty() && ReadPermissionFacts(failure.node, facts))
        whatToDo = PermissionAdvice(facts, *table.permission, translate);
    if (!failure.detail.empty() && failure.kind != LinkFailureKind::None)
        return Fill("%1 (%2); %3.", {cause, failure.detail, whatToDo});
    return Fill("%1; %2.", {cause, whatToDo});
}

// In the user's language.
inline std::string ReasonLine(const LinkFailure& failure, bool linkOpened,
                              const ReasonTable& table = kCommandLineReasons)
{
    return ReasonLineBy(failure, linkOpened, table, [](const TrText& text) { return Tr(text); });
}

// In the language a client asked for, whatever the user's.
enum class ReasonLanguage { English, Russian };
inline std::string ReasonLine(const LinkFailure& failure, bool linkOpened, ReasonLanguage language)
{
    const char* name = language == ReasonLanguage::Russian ? "ru" : "en";
    return ReasonLineBy(failure, linkOpened, kCommandLineReasons,
                        [name](const TrText& text) { return TrIn(name, text); });
}

// The command line's line when Ctrl+C, SIGTERM, SIGHUP or SIGQUIT stopped a device command: %1
// names the signal.
inline constexpr char kCtrlC[] = "Ctrl+C";
inline constexpr char kSigterm[] = "SIGTERM";
inline constexpr char kSighup[] = "SIGHUP";
inline constexpr char kSigquit[] = "SIGQUIT";

inline const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return kCtrlC;
    case SIGHUP: return kSighup;
    case SIGQUIT: return kSigquit;
    default: return kSigterm;
    }
}
inline constexpr TrText kSnapshotStopped =
    TrNoop("CommandTexts", "Stopped by %1: the link is closed and no file was written; run the "
                           "command again to take the snapshot.");
inline constexpr TrText kLogoStopped =
    TrNoop("CommandTexts", "Stopped by %1: the link is closed and the start-up picture was not "
                           "programmed; run the command again to program it.");

// The command line's line when the picture went over but the closing 2,400-baud command could
// not be written.
inline constexpr TrText kKbCommandNotWritten =
    TrNoop("CommandTexts",
           "ravik-display: the picture went over, but the closing command (3 bytes at "
           "2,400 baud) could not be written, so the device may not keep it; check the "
           "cable and run logo again");

// The logo command's refusal of a picture that is not the screen's size; %1 the file, %2 and %3
// its width and height.
inline constexpr TrText kLogoNotScreenSized =
    TrNoop("CommandTexts",
           "ravik-display: %1 is %2 x %3, not 640 x 480; give --fit to scale it to the "
           "screen or --crop to send its top-left corner as it is");

// Lines of the logo command in the message list: no file chosen, or the file named in quotes.
inline constexpr TrText kNoLogoChosen = TrNoop("CommandTexts", "Файл заставки не выбран");
inline constexpr TrText kCannotOpenLogo = TrNoop("CommandTexts", "Не удается открыть файл '%1'");

inline std::string CannotOpenLogoLine(const std::string& file)
{
    if (file.empty())
        return Tr(kNoLogoChosen);
    return Fill(Tr(kCannotOpenLogo), {file});
}

}  // namespace ravik::texts
