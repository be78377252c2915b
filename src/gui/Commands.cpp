// SPDX-License-Identifier: Apache-2.0
#include "Commands.h"

#include "CommandTexts.h"
#include "DeviceCommands.h"
#include "ImageSurface.h"
#include "LinkFailure.h"
#include "Main.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "PictureFill.h"
#include "ShownText.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace ravik {
namespace {

// Holds the busy guard of one device command and ends the command on every way out.
class DeviceOperation {
public:
    DeviceOperation() : begun_(TryBeginOperation()) {}
    ~DeviceOperation()
    {
        if (begun_)
            EndOperation();
    }
    DeviceOperation(const DeviceOperation&) = delete;
    DeviceOperation& operator=(const DeviceOperation&) = delete;

    bool Begun() const { return begun_; }

private:
    bool begun_;
};

// The one place where a running device command lets other window messages run.
void LetPendingMessagesRun()
{
    QCoreApplication::processEvents();
}

// Live view's state: running, and asked to stop after the frame under way.
bool liveViewRunning = false;
bool liveViewStopRequested = false;

bool logoProgrammingStopped = false;

// Marks live view as running for one run, and shows it on its menu entry.
class LiveViewRun {
public:
    explicit LiveViewRun(TMainForm& form) : form_(form)
    {
        liveViewRunning = true;
        liveViewStopRequested = false;
        form_.LiveViewAction->setChecked(true);
        form_.ShowStatus(Text(texts::kLiveViewFrame, {QStringLiteral("0")}));
    }
    ~LiveViewRun()
    {
        liveViewRunning = false;
        liveViewStopRequested = false;
        form_.LiveViewAction->setChecked(false);
        form_.ShowStatus(QString());
    }
    LiveViewRun(const LiveViewRun&) = delete;
    LiveViewRun& operator=(const LiveViewRun&) = delete;

private:
    TMainForm& form_;
};

// The caption, and under it why in plain words (also the caption's tooltip).
void ShowMsgLabel(TMainForm& form, const char* caption, bool linkOpened)
{
    const QString reason = QString::fromStdString(
        texts::ReasonLine(Port.Failure(), linkOpened, texts::kWindowReasons));
    form.MsgLabel->setText(QString::fromUtf8(caption));
    form.MsgLabel->setToolTip(reason);
    form.MsgLabel->adjustSize();
    form.MsgLabel->show();
    form.ReasonLabel->setText(reason);
    form.ReasonLabel->show();
}

void HideMsgLabel(TMainForm& form)
{
    form.MsgLabel->hide();
    form.MsgLabel->setToolTip(QString());
    form.ReasonLabel->hide();
    form.ReasonLabel->clear();
}

void ResetProgressBar(TMainForm& form, bool visible)
{
    form.MainProgressBar->setValue(0);
    form.MainProgressBar->setVisible(visible);
}

bool LoadIntoPictureArea(TMainForm& form, const std::string& path, QString& error)
{
    if (!LoadPictureFile(path, form.Image->Picture(), error))
        return false;
    form.Image->ClearArrivalMark();
    form.Image->update();
    return true;
}

// One frame of the device's screen into the picture area, painted block by block as it
// arrives, the progress bar shown and moving; "Error 1!" or "Error 2!" when it fails. The
// caller holds the busy guard and hides the progress bar when it is done.
DeviceCommandResult ReceiveSnapshotFrame(TMainForm& form)
{
    PictureFill fill(*form.Image, form.Progress());
    const DeviceCommandResult result = TakeSnapshot(Port, fill, form.Messages(), &fill, [&form] {
        ResetProgressBar(form, true);
        // A picture of another size becomes 640 x 480 first, so no received pixel is lost.
        FitPictureToScreen(form.Image->Picture());
        form.Image->MarkArrivedRows(0, false);
    });
    if (result == DeviceCommandResult::NoLink) {
        form.MainProgressBar->hide();
        ShowMsgLabel(form, texts::kLinkFailed, false);
        return result;
    }
    form.Image->update();
    if (result == DeviceCommandResult::TransferFailed) {
        form.Image->MarkArrivedRows(fill.ArrivedRows(), true);
        ShowMsgLabel(form, texts::kTransferFailed, true);
    } else {
        form.Image->ClearArrivalMark();
    }
    return result;
}

}  // namespace

void ShowSaved(TMainForm& form, const QString& path)
{
    form.ShowStatus(Text(texts::kSavedTo, {path}));
}

void ShowNotSaved(TMainForm& form, const QString& error)
{
    form.ShowStatus(Text(texts::kNotSaved, {error}));
    form.Dialogs().ShowError(error);
}

bool TryBeginOperation()
{
    if (Busy)
        return false;
    Busy = true;
    return true;
}

void EndOperation()
{
    Busy = false;
    Port.Close();
}

void ScreenButtonClick(TMainForm& form)
{
    const DeviceOperation operation;
    if (!operation.Begun())
        return;
    HideMsgLabel(form);
    form.ShowStatus(QString());
    form.Messages().Clear();
    LetPendingMessagesRun();
    if (ReceiveSnapshotFrame(form) != DeviceCommandResult::NoLink)
        ResetProgressBar(form, false);
}

void SaveScreenButtonClick(TMainForm& form)
{
    const std::optional<SaveChoice> chosen =
        form.Dialogs().AskSaveFile(Settings.ScreenFileName, SavePictureFilters());
    if (!chosen)
        return;
    Settings.ScreenFileName = chosen->file;
    QString error;
    if (SavePictureFile(chosen->file, form.Image->Picture(), error,
                        SaveFilterNamed(chosen->filter)))
        ShowSaved(form, PathText(chosen->file));
    else
        ShowNotSaved(form, error);
}

void LogoOpenButtonClick(TMainForm& form)
{
    const std::optional<std::string> chosen = form.Dialogs().AskOpenFile(Settings.LogoFileName);
    if (!chosen)
        return;
    Settings.LogoFileName = *chosen;
    form.Logo_Label->setText(PathText(*chosen));
    form.Logo_Label->adjustSize();
    QString error;
    if (!LoadIntoPictureArea(form, *chosen, error))
        form.Dialogs().ShowError(error);
}

void LogoProgButtonClick(TMainForm& form)
{
    const DeviceOperation operation;
    if (!operation.Begun())
        return;
    form.Messages().Clear();
    LetPendingMessagesRun();

    QString error;
    if (!LoadIntoPictureArea(form, Settings.LogoFileName, error)) {
        form.Messages().Append(texts::CannotOpenLogoLine(Settings.LogoFileName));
        return;
    }
    LetPendingMessagesRun();

    const ImageSurface surface(form.Image->Picture());
    if (ProgramLogo(Port, surface, form.Messages(), &form.Progress()) !=
            DeviceCommandResult::Done &&
        Port.StopRequested())
        logoProgrammingStopped = true;
}

bool LogoProgrammingStopped()
{
    return logoProgrammingStopped;
}

bool LiveViewRunning()
{
    return liveViewRunning;
}

void LiveViewClick(TMainForm& form)
{
    if (liveViewRunning) {
        liveViewStopRequested = true;
        return;
    }
    const DeviceOperation operation;
    if (!operation.Begun()) {
        form.LiveViewAction->setChecked(false);  // triggering it ticked it
        return;
    }
    const LiveViewRun run(form);
    HideMsgLabel(form);
    int frames = 0;
    // A close request handled between frames writes the settings and hides the window; live
    // view then ends, the frame under way having finished.
    for (;;) {
        form.Messages().Clear();
        LetPendingMessagesRun();
        if (liveViewStopRequested || !form.isVisible())
            break;
        const DeviceCommandResult result = ReceiveSnapshotFrame(form);
        if (result == DeviceCommandResult::NoLink)
            return;
        if (result == DeviceCommandResult::TransferFailed)
            break;
        form.ShowStatus(Text(texts::kLiveViewFrame, {QString::number(++frames)}));
    }
    ResetProgressBar(form, false);
}

}  // namespace ravik
