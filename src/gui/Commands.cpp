#include "Commands.h"

#include "DeviceCommands.h"
#include "ImageSurface.h"
#include "LinkFailure.h"
#include "Main.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "Texts.h"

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

// The caption, and why in plain words as its tooltip.
void ShowMsgLabel(TMainForm& form, const char* caption, bool linkOpened)
{
    form.MsgLabel->setText(QString::fromUtf8(caption));
    form.MsgLabel->setToolTip(
        QString::fromStdString(texts::ReasonLine(LastLinkFailure(), linkOpened,
                                                 texts::ReasonLanguage::Russian)));
    form.MsgLabel->adjustSize();
    form.MsgLabel->show();
}

void ResetProgressBar(TMainForm& form, bool visible)
{
    form.MainProgressBar->setValue(0);
    form.MainProgressBar->setVisible(visible);
}

bool LoadIntoPictureArea(TMainForm& form, const QString& path, QString& error)
{
    if (!LoadPictureFile(path, form.Image->Picture(), error))
        return false;
    form.Image->update();
    return true;
}

}  // namespace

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
    form.MsgLabel->hide();
    form.MsgLabel->setToolTip(QString());
    form.Messages().Clear();
    LetPendingMessagesRun();

    ImageSurface surface(form.Image->Picture());
    const DeviceCommandResult result =
        TakeSnapshot(Port, surface, form.Messages(), &form.Progress(), [&form] {
            ResetProgressBar(form, true);
            // A picture of another size becomes 640 x 480 first, so no received pixel is lost.
            FitPictureToScreen(form.Image->Picture());
        });
    if (result == DeviceCommandResult::NoLink) {
        form.MainProgressBar->hide();
        ShowMsgLabel(form, texts::kLinkFailed, false);
        return;
    }
    form.Image->update();
    if (result == DeviceCommandResult::TransferFailed)
        ShowMsgLabel(form, texts::kTransferFailed, true);
    ResetProgressBar(form, false);
}

void SaveScreenButtonClick(TMainForm& form)
{
    const std::optional<QString> chosen = form.Dialogs().AskSaveFile(
        PathText(Settings.ScreenFileName), SavePictureFilters());
    if (!chosen)
        return;
    Settings.ScreenFileName = PathBytes(*chosen);
    QString error;
    if (!SavePictureFile(*chosen, form.Image->Picture(), error))
        form.Dialogs().ShowError(error);
}

void LogoOpenButtonClick(TMainForm& form)
{
    const std::optional<QString> chosen = form.Dialogs().AskOpenFile(PathText(Settings.LogoFileName));
    if (!chosen)
        return;
    Settings.LogoFileName = PathBytes(*chosen);
    form.Logo_Label->setText(*chosen);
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
    if (!LoadIntoPictureArea(form, PathText(Settings.LogoFileName), error)) {
        form.Messages().Append(texts::CannotOpenLogoLine(Settings.LogoFileName));
        return;
    }
    LetPendingMessagesRun();

    const ImageSurface surface(form.Image->Picture());
    ProgramLogo(Port, surface, form.Messages(), &form.Progress());
}

}  // namespace ravik
