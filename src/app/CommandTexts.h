#pragma once
// What a device command says when it fails or is stopped: the short error texts, the reason
// lines and the logo command's message lines, shared by the command line and the window.

#include "LinkFailure.h"

#include <csignal>
#include <string>
#include <string_view>

namespace ravik::texts {

// What the user sees after a failed snapshot.
inline constexpr char kLinkFailed[] = "Error 1!";
inline constexpr char kTransferFailed[] = "Error 2!";

// Why the link failed and what to do, as one line: after "Error 1!" or "Error 2!" on the command
// line, and (in Russian) as the tooltip of the window's error label.
// The window's tooltip says the same in Russian, like the window's captions.
struct LinkReason {
    LinkFailureKind kind;
    std::string_view cause;
    std::string_view whatToDo;
    std::string_view causeRu;
    std::string_view whatToDoRu;
};
inline constexpr std::string_view kCheckNetwork =
    "check host and port in --device, and that ser2net is running there";
inline constexpr std::string_view kCheckNetworkRu =
    "проверьте узел и порт в --device и что там запущен ser2net";
inline constexpr LinkReason kLinkReasons[] = {
    {LinkFailureKind::NoDevice, "No device found",
     "plug the display in and check its cable, or try --device sim for the simulated display",
     "Устройство не найдено",
     "подключите дисплей и проверьте кабель или запустите с --device sim для имитации дисплея"},
    {LinkFailureKind::NoPermission, "No permission to open the device",
     "install the udev rule (see the README), then plug the device in again",
     "Нет прав на открытие устройства",
     "установите правило udev (см. README) и подключите устройство заново"},
    {LinkFailureKind::InUse, "The device is held by the kernel driver or another program",
     "close the other program (or detach the driver) and try again",
     "Устройство занято драйвером ядра или другой программой",
     "закройте другую программу (или отключите драйвер) и повторите"},
    {LinkFailureKind::BaudUnsupported, "The port cannot run at the baud rate the display needs",
     "a full-speed FTDI chip cannot do 8,000,000 baud; connect the display through a "
     "high-speed chip such as the FT232H",
     "Порт не может работать на нужной дисплею скорости",
     "микросхема FTDI Full Speed не работает на 8 000 000 бод; подключите дисплей через микросхему High Speed, например FT232H"},
    {LinkFailureKind::NotSerial, "This is not a serial device",
     "give --device a serial port such as /dev/ttyUSB0, or usb, or sim",
     "Это не последовательный порт",
     "укажите в --device последовательный порт, например /dev/ttyUSB0, либо usb или sim"},
    {LinkFailureKind::Broken, "The link broke in the middle",
     "check the cable and that the device stays switched on, then run the command again",
     "Связь прервалась посреди передачи",
     "проверьте кабель и питание устройства и повторите команду"},
    {LinkFailureKind::ConnectionRefused, "Nothing accepted the connection", kCheckNetwork,
     "Соединение не принято", kCheckNetworkRu},
    {LinkFailureKind::NameUnknown, "The host name is not known", kCheckNetwork,
     "Имя узла неизвестно", kCheckNetworkRu},
    {LinkFailureKind::TimedOut, "The connection timed out", kCheckNetwork,
     "Время ожидания соединения истекло", kCheckNetworkRu},
    {LinkFailureKind::Other, "The link failed",
     "check the device and its cable, then try again; --verbose shows each step", "Сбой связи",
     "проверьте устройство и кабель и повторите; --verbose показывает каждый шаг"},
};
// When no reason was noted: the link did not open, or the device did not complete the transfer.
inline constexpr LinkReason kNoLinkReason{
    LinkFailureKind::None, "The link could not be opened",
    "check that the device is plugged in and switched on, then try again; --verbose shows each "
    "step",
    "Не удалось открыть связь",
    "проверьте, что устройство подключено и включено, и повторите; --verbose показывает каждый шаг"};
inline constexpr LinkReason kDeviceReason{
    LinkFailureKind::None, "The device did not answer as it should",
    "switch it off and on again, then run the command again",
    "Устройство ответило не так, как должно",
    "выключите и снова включите его, затем повторите команду"};

// "Cause (the system's words); what to do."
enum class ReasonLanguage { English, Russian };

inline std::string ReasonLine(const LinkFailure& failure, bool linkOpened,
                              ReasonLanguage language = ReasonLanguage::English)
{
    LinkReason reason = linkOpened ? kDeviceReason : kNoLinkReason;
    for (const LinkReason& known : kLinkReasons)
        if (known.kind == failure.kind)
            reason = known;
    const bool russian = language == ReasonLanguage::Russian;
    std::string line(russian ? reason.causeRu : reason.cause);
    if (!failure.detail.empty() && failure.kind != LinkFailureKind::None)
        line += " (" + failure.detail + ")";
    return line + "; " + std::string(russian ? reason.whatToDoRu : reason.whatToDo) + ".";
}

// The command line's line when Ctrl+C or SIGTERM stopped a device command: the first part
// names the signal, the second what became of the command.
inline constexpr std::string_view kStoppedBySigint = "Stopped by Ctrl+C";
inline constexpr std::string_view kStoppedBySigterm = "Stopped by SIGTERM";
inline constexpr std::string_view kStoppedBySighup = "Stopped by SIGHUP";
inline constexpr std::string_view kStoppedBySigquit = "Stopped by SIGQUIT";

// The first part of that line for `signal`; a stop no signal asked for reads as SIGTERM's, the
// way a service manager stops a program.
inline std::string_view StoppedBy(int signal)
{
    switch (signal) {
    case SIGINT: return kStoppedBySigint;
    case SIGHUP: return kStoppedBySighup;
    case SIGQUIT: return kStoppedBySigquit;
    default: return kStoppedBySigterm;
    }
}
inline constexpr std::string_view kSnapshotStopped =
    ": the link is closed and no file was written; run the command again to take the snapshot.";
inline constexpr std::string_view kLogoStopped =
    ": the link is closed and the start-up picture was not programmed; run the command again "
    "to program it.";

// The command line's line when the picture went over but the closing 2,400-baud command could
// not be written.
inline constexpr std::string_view kKbCommandNotWritten =
    "ravik-display: the picture went over, but the closing command (3 bytes at 2,400 baud) "
    "could not be written, so the device may not keep it; check the cable and run logo again";

// Lines of the logo command in the message list.
inline constexpr std::string_view kNoLogoChosen = "Файл заставки не выбран";
inline constexpr std::string_view kCannotOpenLogoBefore = "Не удается открыть файл '";
inline constexpr std::string_view kCannotOpenLogoAfter = "'";

// The message line for a start-up picture that cannot be loaded: no file chosen, or the file
// named in quotes.
inline std::string CannotOpenLogoLine(const std::string& file)
{
    if (file.empty())
        return std::string(kNoLogoChosen);
    return std::string(kCannotOpenLogoBefore) + file + std::string(kCannotOpenLogoAfter);
}

}  // namespace ravik::texts
