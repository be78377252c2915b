// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's end when Ctrl+C, SIGTERM, SIGHUP or SIGQUIT comes (the window started from a
// terminal, stopped by a test farm or a session ending). SignalStop turns them into a stop
// request on a thread of its own, which also stops the program-wide Port at once: a transfer
// under way in the window's thread ends within one read's slice. The window's thread hears of
// the request through an eventfd its event loop watches, and closes the window there as a user's
// close does (the settings written when they changed, the link closed), without a question to
// answer; then every event loop ends, a dialog's included.

#include "StopRequest.h"
#include "UniqueFd.h"

#include <QObject>
#include <QString>

#include <optional>
#include <stop_token>

class QSocketNotifier;

namespace ravik {

class TMainForm;

class SignalClose final : public QObject {
    Q_OBJECT
public:
    SignalClose(TMainForm& form, const StopRequest& stop);
    ~SignalClose() override;
    SignalClose(const SignalClose&) = delete;
    SignalClose& operator=(const SignalClose&) = delete;

    // True once a stop request closed the window.
    bool Closed() const { return closed_; }
    // The program's exit status then, as the command line's for the same signal.
    int ExitStatus() const;
    // What standard error says then: which signal ended the window and what became of the work,
    // and why the settings could not be written if they could not.
    QString StopLines() const;

private:
    struct Wake {
        int fd;
        void operator()() const noexcept;
    };

    void CloseForStop();

    TMainForm& form_;
    const StopRequest& stop_;
    UniqueFd wake_;  // an eventfd: readable once the stop was asked for
    QSocketNotifier* notifier_ = nullptr;
    bool closed_ = false;
    QString settingsError_;
    std::optional<std::stop_callback<Wake>> callback_;  // last: gone before what it uses
};

}  // namespace ravik
