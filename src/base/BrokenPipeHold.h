// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing to a pipe, FIFO or socket whose reader has gone must fail the write with EPIPE, not
// end the program: SIGPIPE is held back in this thread while the hold lives, and one raised
// meanwhile is taken and dropped before the signal mask is put back (the write reports the
// error). errno is left as the write left it.

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

namespace ravik {

class BrokenPipeHold {
public:
    BrokenPipeHold()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~BrokenPipeHold()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            const int savedErrno = errno;
            sigtimedwait(&pipe_, nullptr, &now);
            errno = savedErrno;
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    BrokenPipeHold(const BrokenPipeHold&) = delete;
    BrokenPipeHold& operator=(const BrokenPipeHold&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool alreadyPending_ = false;
};

}  // namespace ravik
