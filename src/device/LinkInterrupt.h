#pragma once
// Ctrl+C (SIGINT) and SIGTERM while a device command runs. Killing the program in the middle of
// a transfer would skip closing the link: the tty's line settings would stay changed and the
// usb backend would never hand the chip back to the kernel's driver. So while a hold is in
// force the two signals are blocked (in this thread and in every thread started meanwhile) and
// stay pending until the command asks for them; the command then ends the normal way.

#include <chrono>
#include <csignal>

namespace ravik {

class InterruptHold {
public:
    enum class Transfers {
        Stop,    // the port's next read, write or queue query fails, so the transfer ends
        Finish,  // transfers run to their end; the caller asks between them
    };

    // One hold at a time, on the thread that runs the commands.
    explicit InterruptHold(Transfers transfers);
    // Takes a signal still pending, so it ends the command and not the program, and puts the
    // signal mask back.
    ~InterruptHold();
    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;

    // The signal that came (SIGINT or SIGTERM), 0 while none did. Never waits.
    int Signal();
    // Waits for one until `deadline`; true as soon as one came (or had come before).
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    sigset_t previous_{};
};

// The signal that asks the running command to stop its transfer: non-zero only under a hold
// that stops transfers. The port asks before each operation.
int TransferInterrupted();

// The exit code of a command ended by `signal`, as a shell reports one killed by it.
inline constexpr int InterruptedExitCode(int signal)
{
    return 128 + signal;
}

}  // namespace ravik
