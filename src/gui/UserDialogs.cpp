// SPDX-License-Identifier: Apache-2.0
#include "UserDialogs.h"

#include "PictureFile.h"
#include "Settings.h"
#include "ShownText.h"
#include "WindowTexts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace ravik {
namespace {

// Asks the user for files and confirmations in modal dialogs, and carries file names between the
// program's bytes and Qt's text. A preset goes in as text; the choice comes back as text and is
// matched against the names the dialog was given, to recover their bytes. The file dialogs are
// made on first use and then kept, while message boxes last for one question. Saving repeats its
// dialog until a name is accepted or the user cancels.
bool Exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// The names as bytes that a dialog may have been shown: the current directory, the preset and
// its folder.
std::vector<std::string> ShownToTheDialog(const std::string& preset)
{
    const std::string current = CurrentFolder();
    std::vector<std::string> known{current};
    if (!preset.empty()) {
        // Made absolute because the chosen path is compared from its first character on.
        const std::string absolute = preset.starts_with('/') ? preset : current + "/" + preset;
        known.push_back(absolute);
        known.push_back(FolderOf(absolute));
    }
    return known;
}

std::optional<std::string> RunFileDialog(QFileDialog& dialog, const std::string& preset)
{
    if (!preset.empty())
        dialog.selectFile(PathText(preset));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Must come before the change of directory below, since the current directory is one of the
    // known names and also completes a relative preset.
    const std::string chosen =
        ChosenPathBytes(dialog.selectedFiles().constFirst(), ShownToTheDialog(preset));
    [[maybe_unused]] const int changed = ::chdir(FolderOf(chosen).c_str());
    return chosen;
}

}  // namespace

std::string ChosenPathBytes(const QString& chosen, const std::vector<std::string>& known)
{
    const std::string* best = nullptr;
    qsizetype bestLength = 0;
    for (const std::string& bytes : known) {
        const QString shown = PathText(bytes);
        // Demanding a longer match than the best so far makes the longest known name win; among
        // equally long ones the first stays.
        if (shown.isEmpty() || shown.size() <= bestLength || !chosen.startsWith(shown))
            continue;
        // The match must end at a folder boundary: a known "/a/b" fits "/a/b" and "/a/b/c" but not
        // "/a/bc".
        if (chosen.size() == shown.size() || shown.endsWith(QLatin1Char('/')) ||
            chosen.at(shown.size()) == QLatin1Char('/')) {
            best = &bytes;
            bestLength = shown.size();
        }
    }
    if (!best)
        return PathBytes(chosen);
    // `bestLength` counts characters of the shown text, not bytes. If a known "/d" plus one
    // non-UTF-8 byte is shown as three characters, a choice below it is cut after the third, and
    // the rest, such as "/x.bmp", is appended to the original bytes.
    return *best + PathBytes(chosen.mid(bestLength));
}

void ShowErrorReport(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

QFileDialog* MakeLogoOpenDialog(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("Logo_OpenDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

QFileDialog* MakeScreenSaveDialog(QWidget* parent, const QString& filter)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("ScreenSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(QString());
    // The suffix has to follow the filter while the dialog is open, or a name typed after
    // switching would get the previous filter's extension.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& chosen) {
        dialog->setDefaultSuffix(DefaultSuffixOf(SaveFilterNamed(chosen)));
    });
    return dialog;
}

std::optional<std::string> QtUserDialogs::AskOpenFile(const std::string& preset)
{
    // A QPointer turns null when its dialog is deleted, so a new one is made then as well.
    if (!openDialog_)
        openDialog_ = MakeLogoOpenDialog(parent_);
    return RunFileDialog(*openDialog_, preset);
}

std::optional<SaveChoice> QtUserDialogs::AskSaveFile(const std::string& preset,
                                                     const QString& filters)
{
    if (!saveDialog_)
        saveDialog_ = MakeScreenSaveDialog(parent_, filters);
    // A dialog kept from an earlier call still has the filters of that call.
    saveDialog_->setNameFilter(filters);
    std::string presetNow = preset;
    for (;;) {
        const std::optional<std::string> chosen = RunFileDialog(*saveDialog_, presetNow);
        if (!chosen)
            return std::nullopt;
        // The dialog asked already when it could see the file; a name that is not UTF-8 it
        // cannot see.
        if (QFileInfo::exists(saveDialog_->selectedFiles().constFirst()) || !Exists(*chosen) ||
            AskReplace(*chosen))
            return SaveChoice{*chosen, saveDialog_->selectedNameFilter()};
        // Reached when the user declined to replace the file: the dialog opens again with the
        // refused name filled in. A dangling link can lead here too, since QFileInfo::exists
        // follows it and finds nothing, while lstat sees the link itself.
        presetNow = *chosen;
    }
}

bool QtUserDialogs::AskReplace(const std::string& path)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    Text(texts::kAskReplace, {PathText(path)}), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setObjectName(QStringLiteral("ReplaceBox"));
    // Pressing Enter without reading must not replace a file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::ShowError(const QString& text)
{
    ShowErrorReport(parent_, text);
}

bool QtUserDialogs::AskCloseWithoutSaving(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("CloseWithoutSavingBox"));
    QPushButton* close =
        box.addButton(Text(texts::kCloseWithoutSaving), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(Text(texts::kKeepWindowOpen), QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    // Escape or closing the box then counts as staying, so leaving without saving takes a click on
    // its own button.
    box.setEscapeButton(stay);
    box.exec();
    // Compares the button itself, because for custom buttons the value exec() returns is not a
    // standard button code.
    return box.clickedButton() == close;
}

}  // namespace ravik
