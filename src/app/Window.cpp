/*
 * Runs the Qt application around one main window until its event loop ends, showing a standard
 * exception in a dialog; both ways return 0.
 */
#include "Window.h"

#include "Main.h"
#include "UserDialogs.h"

#include <QApplication>

#include <exception>

namespace ravik {

int RunMainWindow(int& argc, char** argv)
{
    QApplication application(argc, argv);
    try {
        // Declared after the QApplication, which Qt requires before any widget exists.
        TMainForm MainForm;
        QApplication::setWindowIcon(MainForm.windowIcon());
        MainForm.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        ShowErrorReport(nullptr, QString::fromLocal8Bit(error.what()));
    }
    return 0;
}

}  // namespace ravik
