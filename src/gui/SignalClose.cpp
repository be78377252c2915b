// SPDX-License-Identifier: Apache-2.0
#include "SignalClose.h"

#include "Commands.h"
#include "ExitStatus.h"
#include "Main.h"
#include "ShownText.h"
#include "WindowTexts.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdint>

namespace ravik {

void SignalClose::Wake::operator()() const noexcept
{
    // Called on the thread that asked for the stop; all it may do is wake the window's thread.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

SignalClose::SignalClose(TMainForm& form, const StopRequest& stop)
    : form_(form), stop_(stop), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!wake_.Valid())
        return;
    notifier_ = new QSocketNotifier(wake_.Get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalClose::CloseForStop);
    // Runs at once, here, when the stop was asked for before the window existed.
    callback_.emplace(stop.Token(), Wake{wake_.Get()});
}

SignalClose::~SignalClose()
{
    callback_.reset();
}

void SignalClose::CloseForStop()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(wake_.Get(), &count, sizeof count);
    notifier_->setEnabled(false);
    if (closed_)
        return;
    closed_ = true;
    settingsError_ = form_.CloseForStop();
    // Ends the main loop and any inside it: a dialog that is open returns as cancelled, and a
    // device command under way, its port stopped, runs out to its end first.
    QCoreApplication::exit(ExitStatus());
}

int SignalClose::ExitStatus() const
{
    return StoppedExitStatus(stop_.Signal());
}

QString SignalClose::StopLines() const
{
    const QString signal = Text(texts::StopSignalName(stop_.Signal()));
    QString lines = Text(
        LogoProgrammingStopped() ? texts::kWindowLogoStopped : texts::kWindowStopped, {signal});
    if (!settingsError_.isEmpty())
        lines += QLatin1Char('\n') + settingsError_;
    return lines;
}

}  // namespace ravik
