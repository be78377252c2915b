// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's edge for Ctrl+C (SIGINT), SIGTERM, SIGHUP (the terminal closed, an SSH session
// dropped) and SIGQUIT: while a device command runs they do not kill the program, which would
// skip closing the link (the tty's line settings left changed, the usb chip never handed back
// to the kernel's driver, a claimed file left empty). Each becomes a stop request instead, which
// the command passes to its ports; the command then ends the normal way and says so.

#include "StopRequest.h"

#include <signal.h>

#include <thread>

namespace ravik {

class SignalStop {
public:
    // Blocks the four signals in the calling thread, and so in every thread started after, and
    // watches for them on a thread of its own. Made before any other thread starts.
    SignalStop();
    // Takes a signal still pending, so it ends the command and not the program, and puts the
    // signal mask back.
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    const StopRequest& Request() const { return request_; }

private:
    void Watch();
    void TakePending();

    sigset_t previous_{};
    int signals_ = -1;  // signalfd of the four
    int wake_ = -1;     // eventfd that ends the watch
    StopRequest request_;
    std::thread watcher_;
};

}  // namespace ravik
