// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's questions to the user and its error report, behind one small interface so
// tests can answer them.

#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace ravik {

// The save dialog's answer: the file name (as bytes) and the filter chosen (one of the filters
// offered).
struct SaveChoice {
    std::string file;
    QString filter;
};

// File names come and go as the bytes they are (Settings.h), the presets included.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The chosen file name, or nothing when the user cancelled.
    virtual std::optional<std::string> AskOpenFile(const std::string& preset) = 0;
    virtual std::optional<SaveChoice> AskSaveFile(const std::string& preset,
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

// The bytes of the name a file dialog chose. Qt's dialogs know names only as text: a folder
// whose name is not UTF-8 (the preset's, the current one) reaches them with U+FFFD in it, and
// comes back so. The part of `chosen` that is one of `known` as Qt shows it is put back as the
// bytes it was (the longest such part); the rest is text the user typed or Qt listed, which is
// UTF-8.
std::string ChosenPathBytes(const QString& chosen, const std::vector<std::string>& known);

// Qt's own dialogs. As is usual for this kind of tool, the chosen file's folder becomes the
// current directory. The save dialog asks before it replaces a file, also one whose name Qt
// could not see.
class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}
    std::optional<std::string> AskOpenFile(const std::string& preset) override;
    std::optional<SaveChoice> AskSaveFile(const std::string& preset,
                                          const QString& filters) override;
    void ShowError(const QString& text) override;
    bool AskCloseWithoutSaving(const QString& text) override;

private:
    bool AskReplace(const std::string& path);

    QWidget* parent_;
    QPointer<QFileDialog> openDialog_;
    QPointer<QFileDialog> saveDialog_;
};

}  // namespace ravik
