// SPDX-License-Identifier: Apache-2.0
#include "WindowRig.h"

#include "Commands.h"
#include "FrameFormat.h"
#include "ImageSurface.h"
#include "PictureArea.h"
#include "ProgramState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>

namespace ravik::reliability {
namespace {

// No dialog is expected during a device command; an error report would be a finding.
class NoDialogs final : public UserDialogs {
public:
    std::optional<std::string> AskOpenFile(const std::string&) override { return std::nullopt; }
    std::optional<SaveChoice> AskSaveFile(const std::string&, const QString&) override
    {
        return std::nullopt;
    }
    void ShowError(const QString& text) override { errors << text; }
    bool AskCloseWithoutSaving(const QString& text) override
    {
        errors << text;
        return false;
    }
    QStringList errors;
};

}  // namespace

WindowRig::WindowRig(std::shared_ptr<LinkBackend> backend) : link_(Port, std::move(backend))
{
    test::ResetProgramState();
    dialogs_ = std::make_unique<NoDialogs>();
    form_ = std::make_unique<TMainForm>();
    form_->SetDialogs(dialogs_.get());
    form_->show();
    form_->activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!form_->Activated() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!form_->Activated())
        form_->FormActivate();
}

WindowRig::~WindowRig()
{
    form_.reset();
    test::ResetProgramState();
}

CommandOutcome WindowRig::Snapshot()
{
    ScreenButtonClick(*form_);
    return Outcome();
}

CommandOutcome WindowRig::Logo(const std::string& path)
{
    Settings.LogoFileName = path;
    LogoProgButtonClick(*form_);
    return Outcome();
}

const QImage& WindowRig::Picture() const
{
    return form_->Image->Picture();
}

CommandOutcome WindowRig::Outcome() const
{
    CommandOutcome outcome;
    outcome.busy = Busy;
    outcome.portOpen = Port.IsOpen();
    outcome.lines = form_->Messages().Lines();
    if (!form_->MsgLabel->isHidden())
        outcome.label = form_->MsgLabel->text();
    return outcome;
}

int DifferencesFromScreen(const QImage& picture, const std::vector<std::uint16_t>& words)
{
    if (picture.width() != kScreenWidth || picture.height() != kScreenHeight)
        return kScreenWidth * kScreenHeight;
    int differences = 0;
    std::vector<Colour> row(kScreenWidth);
    for (int y = 0; y < kScreenHeight; ++y) {
        ReadPictureRow(picture, y, row);
        for (int x = 0; x < kScreenWidth; ++x)
            if (row[x] != DeviceToColor(words[static_cast<std::size_t>(y) * kScreenWidth + x]))
                ++differences;
    }
    return differences;
}

}  // namespace ravik::reliability
