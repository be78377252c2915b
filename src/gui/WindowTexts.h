// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's own captions, menu entries, status lines and dialog buttons. Each is a source
// text of the translation files (Translate.h); the window shows it through Text().

#include "CommandTexts.h"
#include "Translate.h"

namespace ravik::texts {

inline constexpr char kCaption[] = "Ravik Display";
inline constexpr TrText kScreenButton = TrNoop("TMainForm", "Снимок");
inline constexpr TrText kSaveScreenButton = TrNoop("TMainForm", "Сохранить");
inline constexpr TrText kLogoProgButton = TrNoop("TMainForm", "Заставка");
inline constexpr char kLogoOpenButton[] = "...";
inline constexpr char kLogoLabel[] = "Logo_Label";
inline constexpr char kMsgLabel[] = "MsgLabel";

// The picture area's context menu (the same actions have the keys Ctrl+C, Ctrl+S and F5).
inline constexpr TrText kCopyAction = TrNoop("TMainForm", "Копировать");
inline constexpr TrText kSaveNowAction = TrNoop("TMainForm", "Сохранить сейчас");
inline constexpr TrText kLiveViewAction = TrNoop("TMainForm", "Живой просмотр");

// The status line above the progress bar: live view's frame count, where a save went, why it
// failed (%1 the error report's text).
inline constexpr TrText kLiveViewFrame = TrNoop("TMainForm", "Живой просмотр: кадр %1");
inline constexpr TrText kSavedTo = TrNoop("TMainForm", "Сохранено в %1");
inline constexpr TrText kNotSaved = TrNoop("TMainForm", "Не сохранено: %1");

// The question before a save replaces a file whose name the save dialog could not see (one
// that is not UTF-8); %1 the file.
inline constexpr TrText kAskReplace = TrNoop("TMainForm", "%1 уже существует.\nЗаменить его?");

// The buttons of the error report when the settings cannot be written at close.
inline constexpr TrText kCloseWithoutSaving = TrNoop("TMainForm", "Закрыть без сохранения");
inline constexpr TrText kKeepWindowOpen = TrNoop("TMainForm", "Не закрывать");

// Standard error's line when Ctrl+C, SIGTERM, SIGHUP or SIGQUIT ended the window; %1 names the
// signal, as the command line's lines do.
inline constexpr TrText kWindowStopped =
    TrNoop("WindowStop", "Stopped by %1: the window is closed and the link with it; start "
                         "ravik-display again to go on.");
inline constexpr TrText kWindowLogoStopped =
    TrNoop("WindowStop", "Stopped by %1: the window is closed and the start-up picture was not "
                         "programmed; start ravik-display again to program it.");

// Why a snapshot failed, as the window says it under "Error 1!" or "Error 2!": what to do there.
inline constexpr TrText kWindowCheckNetwork =
    TrNoop("WindowReason", "проверьте узел и порт устройства и что там запущен ser2net");
inline constexpr LinkReason kWindowLinkReasons[] = {
    {LinkFailureKind::NoDevice, TrNoop("WindowReason", "Устройство не найдено"),
     TrNoop("WindowReason", "подключите дисплей, проверьте кабель и нажмите «Снимок» снова")},
    {LinkFailureKind::NoPermission, TrNoop("WindowReason", "Нет прав на открытие устройства"),
     TrNoop("WindowReason", "установите правило udev (см. README) и подключите устройство "
                            "заново")},
    {LinkFailureKind::InUse,
     TrNoop("WindowReason", "Устройство занято драйвером ядра или другой программой"),
     TrNoop("WindowReason", "закройте другую программу и нажмите «Снимок» снова")},
    {LinkFailureKind::BaudUnsupported,
     TrNoop("WindowReason", "Порт не может работать на нужной дисплею скорости"),
     TrNoop("WindowReason", "микросхема FTDI Full Speed не работает на 8 000 000 бод; подключите "
                            "дисплей через микросхему High Speed, например FT232H")},
    {LinkFailureKind::NotSerial, TrNoop("WindowReason", "Это не последовательный порт"),
     TrNoop("WindowReason", "запустите программу с последовательным портом, например "
                            "/dev/ttyUSB0")},
    {LinkFailureKind::Broken, TrNoop("WindowReason", "Связь прервалась посреди передачи"),
     TrNoop("WindowReason", "проверьте кабель и питание устройства и нажмите «Снимок» снова")},
    {LinkFailureKind::ConnectionRefused, TrNoop("WindowReason", "Соединение не принято"),
     kWindowCheckNetwork},
    {LinkFailureKind::NameUnknown, TrNoop("WindowReason", "Имя узла неизвестно"),
     kWindowCheckNetwork},
    {LinkFailureKind::TimedOut, TrNoop("WindowReason", "Время ожидания соединения истекло"),
     kWindowCheckNetwork},
    {LinkFailureKind::LibraryMissing, TrNoop("WindowReason", "Не удалось загрузить библиотеку USB"),
     TrNoop("WindowReason", "установите пакет libftdi1-2 и нажмите «Снимок» снова")},
    {LinkFailureKind::Other, TrNoop("WindowReason", "Сбой связи"),
     TrNoop("WindowReason", "проверьте устройство и кабель и нажмите «Снимок» снова")},
};
inline constexpr PermissionTexts kWindowPermissionTexts{
    TrNoop("WindowPermission", "%1 принадлежит %2:%3, права %4"),
    TrNoop("WindowPermission", "вы (%1) входите в группу %2"),
    TrNoop("WindowPermission",
           "вы (%1) входите в группу %2, но этот сеанс начат раньше, чем вас добавили"),
    TrNoop("WindowPermission", "вы (%1) не входите в группу %2"),
    TrNoop("WindowPermission", "правило рабочего места дает доступ тому, кто вошел в систему за "
                               "этой машиной, а это не ваш сеанс"),
    TrNoop("WindowPermission", "правило рабочего места доступа вам не дает"),
    TrNoop("WindowPermission",
           "это псевдотерминал, на него не действуют правила udev и рабочего места"),
    TrNoop("WindowPermission", "выйдите из системы и войдите снова (или выполните newgrp %1), "
                               "чтобы группа действовала"),
    TrNoop("WindowPermission",
           "добавьте себя в группу %1 (sudo usermod -aG %1 %2) и войдите в систему снова"),
    TrNoop("WindowPermission",
           "установите правило udev (см. README) и подключите устройство заново"),
    TrNoop("WindowPermission",
           "запустите программу от имени %1 или попросите %1 дать вам доступ к %2"),
    TrNoop("WindowPermission", "дайте себе права на чтение и запись (chmod u+rw %1)"),
    TrNoop("WindowPermission", "права пускают вас, значит, отказывает что-то другое (модуль "
                               "безопасности, контейнер); проверьте их"),
};
inline constexpr ReasonTable kWindowReasons{
    kWindowLinkReasons,
    {LinkFailureKind::None, TrNoop("WindowReason", "Не удалось открыть связь"),
     TrNoop("WindowReason", "проверьте, что устройство подключено и включено, и нажмите «Снимок» "
                            "снова")},
    {LinkFailureKind::None, TrNoop("WindowReason", "Устройство ответило не так, как должно"),
     TrNoop("WindowReason", "выключите и снова включите его, затем нажмите «Снимок» снова")},
    &kWindowPermissionTexts};

}  // namespace ravik::texts
