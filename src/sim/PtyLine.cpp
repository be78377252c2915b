// SPDX-License-Identifier: Apache-2.0
#include "PtyLine.h"

// termios2 with arbitrary rates comes from the kernel's headers; <termios.h> must stay out of
// this file because its struct termios clashes with them.
#include <asm/termbits.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravik::sim {
namespace {

// The rate of the classic Bnnn codes, for clients that do not use BOTHER.
std::uint32_t RateOfCode(unsigned code)
{
    // B0 and an unknown code both give 0, so the caller cannot tell them apart.
    switch (code) {
    case B0: return 0;
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B500000: return 500000;
    case B576000: return 576000;
    case B921600: return 921600;
    case B1000000: return 1000000;
    case B1152000: return 1152000;
    case B1500000: return 1500000;
    case B2000000: return 2000000;
    case B2500000: return 2500000;
    case B3000000: return 3000000;
    case B3500000: return 3500000;
    case B4000000: return 4000000;
    default: return 0;
    }
}

std::string SystemError(const char* what)
{
    // Reads errno, so Open builds its message before calling Close, whose own calls could change
    // it.
    return std::string(what) + ": " + std::strerror(errno);
}

bool MakeRaw(int fd)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    // With these flags cleared there is no echo, line editing, signal character or newline
    // translation, so bytes pass unchanged.
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // Only the rate bits survive from the old flags; CLOCAL makes the line ignore modem control
    // signals.
    t.c_cflag = (t.c_cflag & CBAUD) | CS8 | CREAD | CLOCAL;
    // A blocking read returns as soon as one byte is there, with no timer.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace

PtyLine::~PtyLine()
{
    Close();
}

bool PtyLine::Open(std::string& error)
{
    // Opening again first releases the earlier pair, so no descriptor leaks.
    Close();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    // The slave side cannot be opened until it has been unlocked.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = SystemError("grantpt/unlockpt");
        Close();
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error = SystemError("ptsname");
        Close();
        return false;
    }
    slavePath_ = name;
    // Keeping a slave descriptor here means the master does not see a hang-up when a client closes
    // its own.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0 || !MakeRaw(slave_)) {
        error = SystemError(slavePath_.c_str());
        Close();
        return false;
    }
    return true;
}

void PtyLine::Close()
{
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
    // The -1 makes a second Close, such as the destructor's, do nothing.
    slave_ = master_ = -1;
}

// Gives up the line's own slave descriptor, then locks the pair so that new opens of the slave
// path fail; descriptors a client already holds stay open. Returns false when the master is not
// open.
bool PtyLine::LockSlave()
{
    if (slave_ >= 0)
        close(slave_);
    slave_ = -1;
    int locked = 1;
    return master_ >= 0 && ioctl(master_, TIOCSPTLCK, &locked) == 0;
}

std::optional<LineSettings> PtyLine::Settings() const
{
    termios2 t{};
    // On Linux this request on the master reports the slave's settings, so it shows what a client
    // has set and still works after LockSlave.
    if (master_ < 0 || ioctl(master_, TCGETS2, &t) != 0)
        return std::nullopt;
    LineSettings settings;
    // BOTHER means the rate stands as a plain number in c_ospeed; otherwise the bits are a code to
    // look up.
    settings.baud = (t.c_cflag & CBAUD) == BOTHER ? t.c_ospeed : RateOfCode(t.c_cflag & CBAUD);
    settings.inputFlags = t.c_iflag;
    settings.outputFlags = t.c_oflag;
    settings.controlFlags = t.c_cflag;
    settings.localFlags = t.c_lflag;
    return settings;
}

bool PtyLine::TakeExclusiveClaim()
{
    // The exclusive mark belongs to the terminal, not to one descriptor, so a client's claim can
    // be seen through slave_. Clearing it lets later opens succeed, and the next call returns
    // false until a new claim is made.
    int exclusive = 0;
    if (slave_ < 0 || ioctl(slave_, TIOCGEXCL, &exclusive) != 0 || !exclusive)
        return false;
    ioctl(slave_, TIOCNXCL);
    return true;
}

}  // namespace ravik::sim
