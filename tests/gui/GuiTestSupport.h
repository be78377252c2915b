// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the window's tests share: dialogs the test answers and a window on the simulated
// display, in a scratch working directory.

#include "LinkBackendGuard.h"
#include "Main.h"
#include "ProgramState.h"
#include "QtSupport.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "UserDialogs.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravik::test {

// Answers the window's questions as the test says and records what it was asked.
class ScriptedDialogs final : public UserDialogs {
public:
    std::optional<std::string> AskOpenFile(const std::string& preset) override;
    std::optional<SaveChoice> AskSaveFile(const std::string& preset,
                                          const QString& filters) override;
    void ShowError(const QString& text) override { errors << text; }
    bool AskCloseWithoutSaving(const QString& text) override
    {
        errors << text;
        return closeWithoutSaving;
    }

    // File names as bytes, as the window keeps them.
    std::function<std::optional<std::string>()> openAnswer = [] { return std::nullopt; };
    std::function<std::optional<std::string>()> saveAnswer = [] { return std::nullopt; };
    QString saveFilterAnswer;  // the filter chosen with saveAnswer's name; empty: the first
    std::vector<std::string> openPresets;
    std::vector<std::string> savePresets;
    QStringList saveFilters;
    QStringList errors;
    bool closeWithoutSaving = false;  // the answer when the settings cannot be written at close
};

// A dialog's answer: the name as the bytes the window keeps.
inline std::optional<std::string> Chosen(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Shows the window and waits for its first activation.
void ActivateForm(TMainForm& form);

// A window on an unpaced simulated display, in a scratch directory.
class FormOnSimulator {
public:
    FormOnSimulator();
    ~FormOnSimulator();

    // Creates, shows and activates the window (settings are read from the scratch directory).
    TMainForm& OpenForm();

    ScratchWorkingDirectory directory;
    std::shared_ptr<sim::SimDisplay> display = std::make_shared<sim::SimDisplay>();
    LinkBackendGuard link{Port,
                          sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false})};
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};

// The colour the picture should show for the display's pixel (x, y).
Colour ScreenColour(const sim::SimDisplay& display, int x, int y);
// How many pixels of rows [firstRow, endRow) of `picture` differ from `expected(x, y)`.
int CountDifferences(const QImage& picture, int firstRow, int endRow, int width,
                     const std::function<Colour(int x, int y)>& expected);

}  // namespace ravik::test
