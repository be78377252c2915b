#pragma once
// The window's own captions, menu entries and dialog buttons.

namespace ravik::texts {

inline constexpr char kCaption[] = "Ravik Display";
inline constexpr char kScreenButton[] = "Снимок";
inline constexpr char kSaveScreenButton[] = "Сохранить";
inline constexpr char kLogoProgButton[] = "Заставка";
inline constexpr char kLogoOpenButton[] = "...";
inline constexpr char kLogoLabel[] = "Logo_Label";
inline constexpr char kMsgLabel[] = "MsgLabel";

// The picture area's context menu (the same actions have the keys Ctrl+C, Ctrl+S and F5).
inline constexpr char kCopyAction[] = "Копировать";
inline constexpr char kSaveNowAction[] = "Сохранить сейчас";
inline constexpr char kLiveViewAction[] = "Живой просмотр";

// The buttons of the error report when the settings cannot be written at close.
inline constexpr char kCloseWithoutSaving[] = "Закрыть без сохранения";
inline constexpr char kKeepWindowOpen[] = "Не закрывать";

}  // namespace ravik::texts
