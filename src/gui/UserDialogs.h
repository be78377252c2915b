// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's questions to the user and its error report, behind one small interface so
// tests can answer them.

#include <QPointer>
#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace ravik {

// The save dialog's answer: the file name and the filter chosen (one of the filters offered).
struct SaveChoice {
    QString file;
    QString filter;
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<QString> AskOpenFile(const QString& preset) = 0;
    virtual std::optional<SaveChoice> AskSaveFile(const QString& preset,
                                                  const QString& filters) = 0;
    // The standard error report.
    virtual void ShowError(const QString& text) = 0;
    // The error report of a close whose settings could not be written: true when the user
    // chose to close without saving them; the default answer keeps the window open.
    virtual bool AskCloseWithoutSaving(const QString& text) = 0;
};

// The standard error report: the text, an error icon and OK, titled with the application's
// name (the executable's file name).
void ShowErrorReport(QWidget* parent, const QString& text);

// The window's two file dialogs with their settings: no filter on the open dialog, which also
// accepts names of files that do not exist; one filter and no default extension on the save
// dialog for the bitmap filter (the PNG filter adds .png to a name typed without an extension),
// which asks before it replaces a file.
QFileDialog* MakeLogoOpenDialog(QWidget* parent);
QFileDialog* MakeScreenSaveDialog(QWidget* parent, const QString& filter);

// Qt's own dialogs. As is usual for this kind of tool, the chosen file's folder becomes the
// current directory.
class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}
    std::optional<QString> AskOpenFile(const QString& preset) override;
    std::optional<SaveChoice> AskSaveFile(const QString& preset, const QString& filters) override;
    void ShowError(const QString& text) override;
    bool AskCloseWithoutSaving(const QString& text) override;

private:
    QWidget* parent_;
    QPointer<QFileDialog> openDialog_;
    QPointer<QFileDialog> saveDialog_;
};

}  // namespace ravik
