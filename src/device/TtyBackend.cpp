// SPDX-License-Identifier: Apache-2.0
// The kernel's serial driver behind one device path. The line is set up with termios2 so any
// baud rate can be asked for; <termios.h> must stay out of this file, its definitions clash
// with the kernel's <asm/termbits.h>.

#include "BaudRate.h"
#include "ClockTime.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "Translate.h"
#include "UniqueFd.h"
#include "WireTime.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace ravik {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// One read() takes up to this much; what the caller did not ask for waits for the next Read.
constexpr std::size_t kReadChunkSize = 65536;
// Why a path that opened is not ours to use; the advisory lock leaves no errno text worth showing.
constexpr TrText kLockedByAnother = TrNoop("TtyBackend", "another program has it open and locked");
constexpr TrText kClaimedByAnother = TrNoop("TtyBackend", "another program holds it for itself");
constexpr TrText kNotADevice = TrNoop("TtyBackend", "not a device but a file or folder");
constexpr TrText kHungUp = TrNoop("TtyBackend", "the line hung up");

Deadline DeadlineAfter(std::uint32_t timeoutMs)
{
    if (timeoutMs == 0)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

bool Expired(const Deadline& deadline)
{
    return deadline && Clock::now() >= *deadline;
}

constexpr int kWaitFailed = -1;
constexpr int kWaitStopped = -2;

// Waits for `events` until the deadline, or until `stopEvent` (an eventfd) is signalled.
// Returns the poll events that happened, 0 when the deadline passed, kWaitStopped when the stop
// came first, kWaitFailed on a poll failure.
int WaitFor(int fd, short events, const Deadline& deadline, int stopEvent)
{
    for (;;) {
        timespec remaining{};
        timespec* limit = nullptr;
        if (deadline) {
            remaining = ToTimespec(*deadline - Clock::now());
            limit = &remaining;
        }
        pollfd entries[] = {{fd, events, 0}, {stopEvent, POLLIN, 0}};
        const int result = ::ppoll(entries, stopEvent >= 0 ? 2 : 1, limit, nullptr);
        if (result > 0 && entries[1].revents)
            return kWaitStopped;
        if (result > 0)
            return entries[0].revents;
        if (result == 0)
            return 0;
        if (errno != EINTR)
            return kWaitFailed;
    }
}

// An eventfd that becomes readable once `stop` is requested, for as long as it lives.
class StopEvent {
public:
    explicit StopEvent(std::stop_token stop)
        : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), signal_(std::move(stop), Signal{fd_.Get()})
    {
    }
    int Get() const { return fd_.Get(); }

private:
    struct Signal {
        int fd;
        void operator()() const
        {
            const std::uint64_t one = 1;
            if (fd >= 0) [[maybe_unused]]
                const ssize_t written = ::write(fd, &one, sizeof one);
        }
    };
    UniqueFd fd_;
    std::stop_callback<Signal> signal_;  // after the fd: unregistered before it closes
};

bool GetLine(int fd, termios2& line)
{
    return ::ioctl(fd, TCGETS2, &line) == 0;
}

bool SetLine(int fd, const termios2& line)
{
    return ::ioctl(fd, TCSETS2, &line) == 0;
}

// Raw bytes both ways, 8 data bits, 1 stop bit, no parity, no flow control, reads that never
// wait inside the kernel (waiting is done with poll).
bool MakeRaw(int fd)
{
    termios2 line{};
    if (!GetLine(fd, line))
        return false;
    line.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    line.c_oflag &= ~OPOST;
    line.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    line.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CREAD | CLOCAL;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    return SetLine(fd, line);
}

std::optional<tcflag_t> WordLengthFlags(std::uint8_t wordLength)
{
    switch (wordLength) {
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
    }
}

// The kernel has no one-and-a-half stop bits.
std::optional<tcflag_t> StopBitFlags(std::uint8_t code)
{
    switch (code) {
    case 0: return 0;
    case 2: return CSTOPB;
    default: return std::nullopt;
    }
}

std::optional<tcflag_t> ParityFlags(std::uint8_t code)
{
    switch (code) {
    case 0: return 0;
    case 1: return PARENB | PARODD;
    case 2: return PARENB;
    case 3: return PARENB | CMSPAR | PARODD;
    case 4: return PARENB | CMSPAR;
    default: return std::nullopt;
    }
}

// What an errno from opening or setting up the path says about it.
LinkFailureKind OpenFailureKind(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO:  // a device that is going away, or a locked pseudo-terminal
        return LinkFailureKind::NoDevice;
    case EACCES:
    case EPERM: return LinkFailureKind::NoPermission;
    case EBUSY:
    case EWOULDBLOCK: return LinkFailureKind::InUse;
    case ENOTTY:
    case EISDIR:
    case EINVAL: return LinkFailureKind::NotSerial;
    default: return LinkFailureKind::Other;
    }
}

std::string ErrnoText(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

// Notes why the path failed, from the errno the failing call left; false for convenience.
// A refusal names the node, so whoever explains it can show who may open it.
bool NoteFailure(LinkContext& link, const std::string& path, LinkFailureKind kind, int error)
{
    const bool refused = kind == LinkFailureKind::NoPermission || kind == LinkFailureKind::InUse;
    link.NoteFailure(kind, ErrnoText(path, error), refused ? path : std::string());
    return false;
}

class TtyDevice final : public LinkDevice {
public:
    // Opens the path for this program alone, in raw mode; null when that fails. An advisory
    // lock keeps out other instances even when they run as root (which TIOCEXCL lets
    // through), TIOCEXCL keeps out everyone else.
    static std::unique_ptr<LinkDevice> Open(const std::string& path, LinkContext& link)
    {
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!fd.Valid())
            return NoteOpenFailure(link, path, errno);
        if (!IsCharacterDevice(fd.Get())) {
            link.NoteFailure(LinkFailureKind::NotSerial, path + ": " + Tr(kNotADevice));
            return nullptr;
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return NoteOpenFailure(link, path, errno);
            link.NoteFailure(LinkFailureKind::InUse, path + ": " + Tr(kLockedByAnother), path);
            return nullptr;
        }
        // Root opens a tty that another program holds for itself (TIOCEXCL) all the same: that
        // claim is theirs, so the line is in use, and it is left as it is.
        if (int claimed = 0; ::ioctl(fd.Get(), TIOCGEXCL, &claimed) == 0 && claimed != 0) {
            link.NoteFailure(LinkFailureKind::InUse, path + ": " + Tr(kClaimedByAnother), path);
            return nullptr;
        }
        if (::ioctl(fd.Get(), TIOCEXCL) != 0)
            return NoteOpenFailure(link, path, errno);
        termios2 found{};
        if (!GetLine(fd.Get(), found))
            return NoteOpenFailure(link, path, errno);
        // From here on the device's Close undoes the exclusive mode and puts the line settings
        // back as they were found, on every way out.
        std::unique_ptr<TtyDevice> device(new TtyDevice(std::move(fd), path, found, link));
        if (!MakeRaw(device->fd_.Get()))
            return NoteOpenFailure(link, path, errno);
        return device;
    }

    ~TtyDevice() override { Close(); }

    bool Reset() override
    {
        DropPending();
        return ::ioctl(fd_.Get(), TCFLSH, TCIOFLUSH) == 0 || NoteBroken(errno);
    }

    bool SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                std::uint8_t parity) override
    {
        const auto size = WordLengthFlags(wordLength);
        const auto stop = StopBitFlags(stopBits);
        const auto par = ParityFlags(parity);
        termios2 line{};
        if (!size || !stop || !par || !GetLine(fd_.Get(), line))
            return false;
        line.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
        line.c_cflag |= *size | *stop | *par;
        return SetLine(fd_.Get(), line) || NoteFailure(link_, path_, LinkFailureKind::Other, errno);
    }

    bool SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override
    {
        readTimeoutMs_ = readMs;
        writeTimeoutMs_ = writeMs;
        return true;
    }

    bool SetBaudRate(std::uint32_t baudRate) override
    {
        termios2 line{};
        if (baudRate == 0)
            return false;
        if (!GetLine(fd_.Get(), line))
            return NoteBroken(errno);
        // Input speed bits left at zero mean "same as output".
        line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
        line.c_cflag |= BOTHER;
        line.c_ispeed = baudRate;
        line.c_ospeed = baudRate;
        if (!SetLine(fd_.Get(), line)) {
            const int error = errno;
            return NoteFailure(link_, path_,
                               error == EINVAL ? LinkFailureKind::BaudUnsupported
                                               : LinkFailureKind::Broken,
                               error);
        }
        if (!GetLine(fd_.Get(), line))
            return NoteBroken(errno);
        // A driver that cannot make the rate silently picks another one.
        if (BaudCloseEnough(baudRate, line.c_ospeed)) {
            baudRate_ = baudRate;
            return true;
        }
        link_.NoteFailure(LinkFailureKind::BaudUnsupported,
                          Fill(Tr("TtyBackend", "%1: asked for %2 baud, the driver set %3"),
                               {path_, std::to_string(baudRate), std::to_string(line.c_ospeed)}));
        return false;
    }

    bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
    {
        got = 0;
        const Deadline deadline = DeadlineAfter(readTimeoutMs_);
        for (;;) {
            got += TakePending(buffer + got, count - got);
            if (got == count)
                return true;
            const int events = WaitFor(fd_.Get(), POLLIN, deadline, stopEvent_.Get());
            if (events == 0)
                return true;  // time-out: fewer bytes
            if (events == kWaitStopped)
                return NoteStopped();
            if (events < 0)
                return NoteBroken(errno);
            const auto filled = FillPending(events);
            if (!filled)
                return false;
            if (*filled == 0 && Expired(deadline))
                return true;  // ready but empty: do not spin past the deadline
        }
    }

    bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override
    {
        written = 0;
        const Deadline deadline = DeadlineAfter(WriteTimeoutMs(count));
        while (written < count) {
            const ssize_t sent = ::write(fd_.Get(), buffer + written, count - written);
            if (sent > 0) {
                written += static_cast<std::uint32_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && errno != EAGAIN)
                return NoteBroken(errno);
            if (Expired(deadline))
                return true;  // time-out: fewer bytes
            const int events = WaitFor(fd_.Get(), POLLOUT, deadline, stopEvent_.Get());
            if (events == 0)
                return true;  // time-out: fewer bytes
            if (events == kWaitStopped)
                return NoteStopped();
            if (events < 0)
                return NoteBroken(errno);
            if (events & (POLLHUP | POLLERR | POLLNVAL))
                return NoteHangUp();
        }
        return true;
    }

    // "No write time-out" still ends: the line has no flow control, so a healthy port takes
    // the bytes at the baud rate, and one that stops taking them (a device or emulator that
    // hangs) must not hang the program with it.
    std::uint32_t WriteTimeoutMs(std::uint32_t count) const
    {
        if (writeTimeoutMs_ != 0)
            return writeTimeoutMs_;
        constexpr auto kGrace = std::chrono::seconds(1);
        const auto wire =
            std::chrono::ceil<std::chrono::milliseconds>(WireByteTime(baudRate_) * count);
        return static_cast<std::uint32_t>((kGrace + 2 * wire).count());
    }

    bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) override
    {
        int waiting = 0;
        int unsent = 0;
        if (::ioctl(fd_.Get(), FIONREAD, &waiting) != 0 ||
            ::ioctl(fd_.Get(), TIOCOUTQ, &unsent) != 0)
            return NoteBroken(errno);
        rxBytes = static_cast<std::uint32_t>(PendingSize() + static_cast<std::size_t>(waiting));
        txBytes = static_cast<std::uint32_t>(unsent);
        return true;
    }

    bool Close() override
    {
        if (!fd_.Valid())
            return true;
        DropPending();
        // The line settings and the exclusive flag belong to the tty, not to our descriptor:
        // left as we set them, a terminal would stay without echo and, on a pseudo-terminal
        // whose other side stays open, the flag would lock out the next open. At once, not
        // after the output drained: a device that stopped reading would hold us here.
        SetLine(fd_.Get(), found_);
        ::ioctl(fd_.Get(), TIOCNXCL);
        return fd_.Close() || errno == EINTR;  // after EINTR the descriptor is gone on Linux
    }

private:
    TtyDevice(UniqueFd fd, std::string path, const termios2& found, LinkContext& link)
        : fd_(std::move(fd)), path_(std::move(path)), found_(found), link_(link),
          stopEvent_(link.StopToken())
    {
    }

    static std::unique_ptr<LinkDevice> NoteOpenFailure(LinkContext& link, const std::string& path,
                                                       int error)
    {
        NoteFailure(link, path, OpenFailureKind(error), error);
        return nullptr;
    }

    static bool IsCharacterDevice(int fd)
    {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
    }

    // The link broke while in use: unplugged, hung up, an I/O error.
    bool NoteBroken(int error) const
    {
        return NoteFailure(link_, path_, LinkFailureKind::Broken, error);
    }
    bool NoteHangUp() const
    {
        link_.NoteFailure(LinkFailureKind::Broken, path_ + ": " + Tr(kHungUp));
        return false;
    }
    bool NoteStopped() const
    {
        link_.NoteFailure(LinkFailureKind::Stopped, path_ + ": " + Tr(kStoppedDetail));
        return false;
    }

    std::size_t PendingSize() const { return pendingEnd_ - pendingBegin_; }

    void DropPending() { pendingBegin_ = pendingEnd_ = 0; }

    std::uint32_t TakePending(std::uint8_t* dest, std::uint32_t wanted)
    {
        const auto taken = static_cast<std::uint32_t>(std::min<std::size_t>(PendingSize(), wanted));
        if (taken > 0)
            std::memcpy(dest, pending_.data() + pendingBegin_, taken);
        pendingBegin_ += taken;
        if (pendingBegin_ == pendingEnd_)
            DropPending();
        return taken;
    }

    // Called with the pending buffer empty, once poll reported `events`. Reads as much as the
    // kernel has and returns the count; nothing when the device is gone or failed.
    std::optional<std::size_t> FillPending(int events)
    {
        if (events & POLLNVAL) {
            NoteHangUp();
            return std::nullopt;
        }
        for (;;) {
            const ssize_t got = ::read(fd_.Get(), pending_.data(), pending_.size());
            if (got > 0) {
                pendingBegin_ = 0;
                pendingEnd_ = static_cast<std::size_t>(got);
                return pendingEnd_;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // Nothing to read although poll said so: fine unless it said the line hung up.
            if (got < 0 && errno == EAGAIN && !(events & (POLLHUP | POLLERR)))
                return 0;
            // End of file, hang-up or an I/O error (EIO: device gone).
            if (got < 0 && errno != EAGAIN)
                NoteBroken(errno);
            else
                NoteHangUp();
            return std::nullopt;
        }
    }

    UniqueFd fd_;
    std::string path_;
    termios2 found_;  // the line settings before we changed them
    LinkContext& link_;
    StopEvent stopEvent_;  // wakes a wait when the port is asked to stop
    std::uint32_t readTimeoutMs_ = 0;
    std::uint32_t writeTimeoutMs_ = 0;
    std::uint32_t baudRate_ = 9600;  // until SetBaudRate: the slowest rate a port starts at
    std::array<std::uint8_t, kReadChunkSize> pending_{};
    std::size_t pendingBegin_ = 0;
    std::size_t pendingEnd_ = 0;
};

class TtyBackend final : public LinkBackend {
public:
    explicit TtyBackend(std::string path) : path_(std::move(path)) {}

    bool CountDevices(std::uint32_t& count, LinkContext& /*link*/) override
    {
        struct stat info {};
        count = ::stat(path_.c_str(), &info) == 0 ? 1 : 0;
        return true;
    }

    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& link) override
    {
        return index == 0 ? TtyDevice::Open(path_, link) : nullptr;
    }

private:
    std::string path_;
};

}  // namespace

std::shared_ptr<LinkBackend> MakeTtyBackend(std::string path)
{
    return std::make_shared<TtyBackend>(std::move(path));
}

}  // namespace ravik
