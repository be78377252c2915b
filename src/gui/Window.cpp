// SPDX-License-Identifier: Apache-2.0
#include "Window.h"

#include "Main.h"
#include "QtTranslations.h"
#include "SignalClose.h"
#include "UserDialogs.h"

#include <QApplication>

#include <exception>
#include <iostream>

namespace ravik {

int RunMainWindow(int& argc, char** argv, bool fromMenu, const std::string& device,
                  const StopRequest& stop)
{
    QApplication application(argc, argv);
    InstallTranslators();
    if (fromMenu)
        SettingsFolder = MenuSettingsFolder();
    Port.StopWith(stop.Token());
    try {
        TMainForm MainForm;
        const SignalClose signalClose(MainForm, stop);
        MainForm.ShowDevice(QString::fromStdString(device));
        QApplication::setWindowIcon(MainForm.windowIcon());
        MainForm.show();
        // Ask for the focus too: a desktop without a window manager (a bare X server, a
        // kiosk) would otherwise never activate the window, and its first activation is
        // what lays it out and reads the settings.
        MainForm.activateWindow();
        QApplication::exec();
        if (signalClose.Closed()) {
            std::cerr << signalClose.StopLines().toStdString() << std::endl;
            return signalClose.ExitStatus();
        }
    } catch (const std::exception& error) {
        ShowErrorReport(nullptr, QString::fromLocal8Bit(error.what()));
    }
    return 0;
}

}  // namespace ravik
