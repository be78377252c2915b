// SPDX-License-Identifier: Apache-2.0
// A probe preloaded into the real ravik-display (LD_PRELOAD) by the start-up benchmark; the
// program itself knows nothing of it. Through Qt's event-notify hook it sees the first paint
// event of the picture area ("Image"); once that paint pass has ended (the next turn of the
// event loop) it writes to the descriptor in RAVIK_PROBE_FD
//     painted <CLOCK_MONOTONIC ns>
// and, with RAVIK_PROBE_SNAPSHOT=1, clicks ScreenButton as a user would, lets the repaint
// run and writes
//     snapshot <1 when no error text is shown, else 0> <VmHWM kB> <VmRSS kB>
// Then the process ends at once (no settings file is written).

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int ProbeFd()
{
    const char* fd = std::getenv("RAVIK_PROBE_FD");
    return fd ? std::atoi(fd) : -1;
}

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void WriteLine(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(ProbeFd(), text.data(), text.size()) < 0)
        std::perror("startup probe");
}

// The kB figure of one /proc/self/status line ("VmHWM:   12345 kB").
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    return -1;
}

QWidget* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("MainForm"))
            return widget;
    return nullptr;
}

void TakeSnapshotAndReport()
{
    QWidget* window = MainWindow();
    auto* button = window ? window->findChild<QPushButton*>(QStringLiteral("ScreenButton"))
                          : nullptr;
    auto* errorLabel = window ? window->findChild<QLabel*>(QStringLiteral("MsgLabel")) : nullptr;
    bool ok = false;
    if (button && errorLabel) {
        button->click();
        QApplication::processEvents();  // the picture area's repaint
        ok = !errorLabel->isVisible();
    }
    WriteLine("snapshot " + std::to_string(ok ? 1 : 0) + " " + std::to_string(StatusKb("VmHWM:")) +
              " " + std::to_string(StatusKb("VmRSS:")));
}

void AfterFirstPaint()
{
    WriteLine("painted " + std::to_string(MonotonicNs()));
    const char* snapshot = std::getenv("RAVIK_PROBE_SNAPSHOT");
    if (snapshot && std::strcmp(snapshot, "1") == 0)
        TakeSnapshotAndReport();
    ::_exit(0);
}

bool OnEvent(void** data)
{
    static bool seen = false;
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    if (!seen && event && event->type() == QEvent::Paint && receiver && receiver->isWidgetType() &&
        receiver->objectName() == QLatin1String("Image")) {
        seen = true;
        QTimer::singleShot(0, AfterFirstPaint);
    }
    return false;  // never swallow the event
}

__attribute__((constructor)) void InstallProbe()
{
    if (ProbeFd() >= 0)
        QInternal::registerCallback(QInternal::EventNotifyCallback, OnEvent);
}

}  // namespace
