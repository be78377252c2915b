// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's one window and the objects that live for the whole run.

#include "MemoMessageList.h"
#include "ProgressBarIndicator.h"
#include "Settings.h"
#include "Uart.h"
#include "UserDialogs.h"

#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ravik {

class PictureArea;

// Program-wide objects: constructed before the window exists and destroyed after it; the
// port's destruction closes a device left open.
extern TSerialPort Port;
extern ProgramSettings Settings;
// The absolute path of the settings file, as bytes, formed at the first activation: the file
// is written where it was read, whatever directory a dialog changes to.
extern std::string SettingsPath;
// Where the first activation looks for the settings file; the current directory when empty.
extern std::string SettingsFolder;
// True while a device command runs.
extern bool Busy;

// The main window. It lays out the controls and wires them to the commands (Commands.h),
// which do the work.
class TMainForm final : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The controls, named as the window's objects are.
    QPushButton* ScreenButton;
    QPushButton* SaveScreenButton;
    QPushButton* LogoProgButton;
    QPushButton* LogoOpenButton;
    QLabel* Logo_Label;
    QProgressBar* MainProgressBar;
    QLabel* MsgLabel;
    // Under MsgLabel: why the snapshot failed and what to do, in plain words.
    QLabel* ReasonLabel;
    // Above the progress bar: live view's frame count, where a save went or why it failed.
    QLabel* StatusLabel;
    PictureArea* Image;
    QPlainTextEdit* SettingsMemo;
    QPlainTextEdit* MessageMemo;
    // Live view's key (F5) and menu entry, ticked while it runs.
    QAction* LiveViewAction;

    // The hidden MessageMemo as the device routines' message list, MainProgressBar as their
    // progress indicator.
    MemoMessageList& Messages() { return *messages_; }
    ProgressBarIndicator& Progress() { return *progress_; }

    // The dialogs and the error report; Qt's own unless replaced (nullptr restores them).
    UserDialogs& Dialogs() { return *dialogs_; }
    void SetDialogs(UserDialogs* dialogs);

    // Names the device the window works with in its title.
    void ShowDevice(const QString& device);
    // The status line above the progress bar; an empty text hides it.
    void ShowStatus(const QString& text);

    // The first activation's work: layout, settings, white picture.
    void FormActivate();
    bool Activated() const { return activated_; }
    // Writes the settings file; on failure returns false with the user's text in `error`.
    bool FormClose(QString& error);
    // Closes the window without asking anything: the settings written as at any close. Returns
    // why they could not be written, or nothing when they could.
    QString CloseForStop();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void SetDesignedGeometry();
    void SetTabOrder();
    void ConnectCommands();
    void AddPictureActions();
    void ApplyLayout();
    void LoadSettings();
    void ClearPicture();
    void PlaceOnScreen();

    std::unique_ptr<MemoMessageList> messages_;
    std::unique_ptr<ProgressBarIndicator> progress_;
    std::unique_ptr<QtUserDialogs> qtDialogs_;
    UserDialogs* dialogs_ = nullptr;
    bool activated_ = false;
    bool closingForStop_ = false;
    QString stopSettingsError_;
};

}  // namespace ravik
