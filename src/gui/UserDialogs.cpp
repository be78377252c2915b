// SPDX-License-Identifier: Apache-2.0
#include "UserDialogs.h"

#include "PictureFile.h"
#include "ShownText.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace ravik {
namespace {

std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& preset)
{
    if (!preset.isEmpty())
        dialog.selectFile(preset);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return chosen;
}

}  // namespace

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
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& chosen) {
        dialog->setDefaultSuffix(DefaultSuffixOf(SaveFilterNamed(chosen)));
    });
    return dialog;
}

std::optional<QString> QtUserDialogs::AskOpenFile(const QString& preset)
{
    if (!openDialog_)
        openDialog_ = MakeLogoOpenDialog(parent_);
    return RunFileDialog(*openDialog_, preset);
}

std::optional<SaveChoice> QtUserDialogs::AskSaveFile(const QString& preset, const QString& filters)
{
    if (!saveDialog_)
        saveDialog_ = MakeScreenSaveDialog(parent_, filters);
    saveDialog_->setNameFilter(filters);
    const std::optional<QString> chosen = RunFileDialog(*saveDialog_, preset);
    if (!chosen)
        return std::nullopt;
    return SaveChoice{*chosen, saveDialog_->selectedNameFilter()};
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
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == close;
}

}  // namespace ravik
