// SPDX-License-Identifier: Apache-2.0
#include "GuiTestSupport.h"

#include "ImageSurface.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace ravik::test {

// Gives the window's tests scripted dialog answers, a form that lives on the simulated display,
// and pixel comparison. A dialog call records what it was asked before it runs the test's
// callback, so the record is there even when the answer is a cancel. OpenForm hands the dialogs
// over before it activates the window, and program state is reset both before and after a test.
std::optional<std::string> ScriptedDialogs::AskOpenFile(const std::string& preset)
{
    openPresets.push_back(preset);
    return openAnswer();
}

std::optional<SaveChoice> ScriptedDialogs::AskSaveFile(const std::string& preset,
                                                       const QString& filter)
{
    savePresets.push_back(preset);
    saveFilters << filter;
    const std::optional<std::string> file = saveAnswer();
    if (!file)
        return std::nullopt;
    // With no saveFilterAnswer the first entry counts as chosen: "Bitmap (*.bmp);;PNG (*.png)"
    // gives "Bitmap (*.bmp)".
    return SaveChoice{*file, saveFilterAnswer.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0)
                                                        : saveFilterAnswer};
}

void ActivateForm(TMainForm& form)
{
    form.show();
    form.activateWindow();
    const QDeadlineTimer deadline(5000);
    // The deadline turns a window that is never activated into a failed test instead of a hang.
    while (!form.Activated() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(form.Activated()) << "the window was never activated";
    QCoreApplication::processEvents();
}

FormOnSimulator::FormOnSimulator()
{
    ResetProgramState();
}

FormOnSimulator::~FormOnSimulator()
{
    // The form goes while the dialogs, link and display still exist, and before the state is
    // reset.
    form.reset();
    ResetProgramState();
}

TMainForm& FormOnSimulator::OpenForm()
{
    form = std::make_unique<TMainForm>();
    form->SetDialogs(&dialogs);
    ActivateForm(*form);
    return *form;
}

Colour ScreenColour(const sim::SimDisplay& display, int x, int y)
{
    return DeviceToColor(display.Screen()[static_cast<std::size_t>(y) * kScreenWidth + x]);
}

int CountDifferences(const QImage& picture, int firstRow, int endRow, int width,
                     const std::function<Colour(int x, int y)>& expected)
{
    int differences = 0;
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < width; ++x)
            differences += ColourFromRgb(picture.pixel(x, y)) != expected(x, y);
    return differences;
}

}  // namespace ravik::test
