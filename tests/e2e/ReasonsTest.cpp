// SPDX-License-Identifier: Apache-2.0
// Why a link failed, in plain words: ravik-display's command line against paths and
// pseudo-terminals that fail in each way a user meets, and --verbose's account of the link.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Given to setpriv as both user and group id; the expected NoPermission text names this user as
// nobody.
constexpr uid_t kNobody = 65534;

// The search goes on after the inserted text, so a replacement that contains `what` is not
// replaced again: X to XX in aXbX gives aXXbXX. `what` must not be empty, or the loop would not
// end.
std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// `text` with every DEVICE replaced by `device`, and OWNER and GROUP by the names of its owner
// and group, which differ from one system to the next.
std::string WithDevice(std::string text, const std::string& device)
{
    struct stat status {};
    // A device that is already gone, such as the unplugged terminal, skips this step, and DEVICE
    // alone is filled in.
    if (::stat(device.c_str(), &status) == 0) {
        const passwd* owner = ::getpwuid(status.st_uid);
        const group* members = ::getgrgid(status.st_gid);
        text = Replaced(text, "OWNER", owner ? owner->pw_name : std::to_string(status.st_uid));
        text = Replaced(text, "GROUP", members ? members->gr_name : std::to_string(status.st_gid));
    }
    // DEVICE comes last so that the path put in is not itself searched for OWNER or GROUP.
    return Replaced(text, "DEVICE", device);
}

// A pseudo-terminal whose master the test holds; the program opens the slave's path.
class Pty {
public:
    Pty()
    {
        // Non-blocking, so that a read with nothing waiting gives EAGAIN. If a step fails, path_
        // stays empty, which NoPermission takes as a reason to skip.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = ::ptsname(master_);
    }
    ~Pty()
    {
        // The thread uses master_ and may close it, so it has to end before CloseMaster runs here.
        // Destroying a std::thread that is still joinable would also terminate the test program.
        if (device_.joinable())
            device_.join();
        CloseMaster();
    }
    const std::string& Path() const { return path_; }

    // Plays a device that answers the snapshot request, sends part of group 0 and is then
    // unplugged: the master side closes.
    void BreakInTheFirstGroup()
    {
        device_ = std::thread([this] {
            if (!WaitForByte('w'))
                return;
            WriteAll(std::string("4"));
            if (!WaitForByte('A'))
                return;
            WriteAll(std::string(100, '\x11'));
            // Gives the program time to read the 100 bytes before the hang-up, so that the break
            // falls inside the group and not before it.
            std::this_thread::sleep_for(50ms);
            CloseMaster();
        });
    }

private:
    // Reads a byte at a time and throws away those before `wanted`. The 5 seconds are per poll, so
    // a program that keeps sending other bytes extends the wait.
    bool WaitForByte(char wanted)
    {
        for (;;) {
            pollfd entry{master_, POLLIN, 0};
            if (::poll(&entry, 1, 5000) != 1)
                return false;
            char byte = 0;
            const ssize_t n = ::read(master_, &byte, 1);
            if (n == 1 && byte == wanted)
                return true;
            // EAGAIN means there was nothing to read after all, so it polls again; another error,
            // such as the slave side having been closed, gives up.
            if (n < 0 && errno != EAGAIN)
                return false;
        }
    }
    void WriteAll(const std::string& bytes)
    {
        std::size_t sent = 0;
        // The non-blocking master may take part of the bytes or none; `sent` marks where the next
        // try starts.
        while (sent < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else
                std::this_thread::sleep_for(1ms);
        }
    }
    void CloseMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        // Both the device thread and the destructor call this; without the reset the second call
        // would close a number that may belong to another file by then.
        master_ = -1;
    }

    int master_ = -1;
    std::string path_;
    std::thread device_;
};

// What one case sets up: the --device value, and whatever must live while the program runs.
struct LinkPath {
    std::string device;
    std::vector<std::string> runAs;  // put before the program (setpriv), or empty
    // An owner of no stated type: a Pty, or a locked descriptor together with its Pty. Letting go
    // of it ends the condition that the case set up.
    std::shared_ptr<void> keep;
};

struct Reason {
    const char* name;
    std::function<std::optional<LinkPath>(const ScratchDirectory&)> setUp;  // none: skipped
    int exitCode;
    std::string err;  // DEVICE stands for the --device value
};

// GoogleTest calls this to show the parameter in its messages, in place of a dump of the struct's
// bytes.
void PrintTo(const Reason& c, std::ostream* os)
{
    *os << c.name;
}

std::optional<LinkPath> RegularFile(const ScratchDirectory& dir)
{
    std::ofstream(dir / "notes.txt") << "not a device";
    return LinkPath{(dir / "notes.txt").string(), {}, nullptr};
}

std::optional<LinkPath> DevNull(const ScratchDirectory&)
{
    // A character device that is no terminal, so terminal requests on it fail with ENOTTY, whose
    // text the table expects.
    return LinkPath{"/dev/null", {}, nullptr};
}

// A line that nobody, in no group, may open: the program runs as nobody, which takes root.
std::optional<LinkPath> NoPermission(const ScratchDirectory&)
{
    const std::optional<fs::path> setpriv = FindProgram("setpriv");
    if (::geteuid() != 0 || !setpriv)
        return std::nullopt;
    auto pty = std::make_shared<Pty>();
    // Mode 0 produces the c--------- in the expected text. Root would get past such a mode, hence
    // the change to nobody.
    if (pty->Path().empty() || ::chmod(pty->Path().c_str(), 0) != 0)
        return std::nullopt;
    // --clear-groups drops root's supplementary groups, so that none of them can grant access; --
    // ends setpriv's own options ahead of the program's.
    const std::vector<std::string> runAs = {setpriv->string(), "--reuid=" + std::to_string(kNobody),
                                            "--regid=" + std::to_string(kNobody), "--clear-groups",
                                            "--"};
    return LinkPath{pty->Path(), runAs, pty};
}

// Another program has the line open and locked, as a second ravik-display would.
std::optional<LinkPath> HeldByAnother(const ScratchDirectory&)
{
    auto pty = std::make_shared<Pty>();
    const int holder = ::open(pty->Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // An flock belongs to the open file and not to the path's user, so it conflicts with a lock
    // the program asks for through its own open.
    if (holder < 0 || ::flock(holder, LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    // The deleter closes the descriptor, which releases the lock, and its captured pty keeps the
    // master open until then.
    std::shared_ptr<void> keep(new int(holder), [pty](void* fd) {
        ::close(*static_cast<int*>(fd));
        delete static_cast<int*>(fd);
    });
    return LinkPath{pty->Path(), {}, keep};
}

std::optional<LinkPath> UnpluggedMidFrame(const ScratchDirectory&)
{
    auto pty = std::make_shared<Pty>();
    pty->BreakInTheFirstGroup();
    return LinkPath{pty->Path(), {}, pty};
}

// Starts the expected text of the table's cases that exit with 1; the unplugged case exits with 2
// and has its own first lines.
const std::string kNoLink = "InitConnect: Не удается создать порт!\nError 1!\n";
const std::string kNotSerial =
    "; give --device a serial port such as /dev/ttyUSB0, or usb, or sim.\n";

class LinkReason : public ::testing::TestWithParam<Reason> {};

TEST_P(LinkReason, FollowsTheDevicesLinesWithWhyAndWhatToDo)
{
    const Reason& c = GetParam();
    ScratchDirectory dir;
    const std::optional<LinkPath> setup = c.setUp(dir);
    if (!setup)
        GTEST_SKIP() << "cannot set this case up here";
    // runAs goes first, so that setpriv starts the program; when it is empty the program itself is
    // argv[0].
    std::vector<std::string> argv = setup->runAs;
    argv.insert(argv.end(), {DisplayProgram(), "snapshot", "--device", setup->device,
                             (dir / "shot.bmp").string()});
    const ProcessResult run = RunProcess(argv);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, WithDevice(c.err, setup->device));
    EXPECT_FALSE(fs::exists(dir / "shot.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LinkReason,
    ::testing::Values(
        Reason{"RegularFile", RegularFile, 1,
               kNoLink +
                   "This is not a serial device (DEVICE: not a device but a file or "
                   "folder)" +
                   kNotSerial},
        Reason{"DevNull", DevNull, 1,
               kNoLink + "This is not a serial device (DEVICE: Inappropriate ioctl for device)" +
                   kNotSerial},
        // Who may open it, and the one thing to do: a pseudo-terminal is its maker's to give.
        Reason{"NoPermission", NoPermission, 1,
               kNoLink + "No permission to open the device (DEVICE: Permission denied); DEVICE "
                         "is OWNER:GROUP, mode c---------; you (nobody) are not in GROUP; it is "
                         "a pseudo-terminal, which no udev or seat rule covers; run the command "
                         "as OWNER, or have OWNER give you access to DEVICE.\n"},
        Reason{"HeldByAnother", HeldByAnother, 1,
               kNoLink + "The device is held by the kernel driver or another program (DEVICE: "
                         "another program has it open and locked); close the other program (or "
                         "detach the driver) and try again.\n"},
        Reason{"UnpluggedMidFrame", UnpluggedMidFrame, 2,
               "ReceiveImage: Ошибка приема данных в группе строк: 0\nError 2!\nThe link broke "
               "in the middle (DEVICE: the line hung up); check the cable and that the device "
               "stays switched on, then run the command again.\n"}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(Verbose, PrintsEachStepOfTheLinkWithItsResult)
{
    ScratchDirectory dir;
    Emulator sim({});
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult good = RunDisplay(
        {"snapshot", "--verbose", "--device", sim.Device(), (dir / "shot.bmp").string()});
    EXPECT_EQ(good.exitCode, 0);
    // Compares the whole text, so an added, missing or reordered step fails the test.
    EXPECT_EQ(good.err, "link: list devices: 1 found\n"
                        "link: open device 0: ok\n"
                        "link: reset: ok\n"
                        "link: line settings 8 data bits, 1 stop bit, no parity: ok\n"
                        "link: time-outs read 300 ms, write none: ok\n"
                        "link: baud rate 8000000: ok\n"
                        "link: drain the transmit queue: empty\n"
                        "link: drop received bytes: 0 dropped\n"
                        "link: close: ok\n");

    const std::string missing = (dir / "no-such-tty").string();
    const ProcessResult bad =
        RunDisplay({"snapshot", "--verbose", "--device", missing, (dir / "bad.bmp").string()});
    EXPECT_EQ(bad.exitCode, 1);
    // The step lines come before the plain message. Listing finds nothing, yet the open is still
    // tried and supplies the reason.
    EXPECT_EQ(bad.err, "link: list devices: 0 found\n"
                       "link: open device 0: failed (status 3; " +
                           missing +
                           ": No such file or directory)\n"
                           "InitConnect: Не удается создать порт!\n"
                           "Error 1!\n"
                           "No device found (" +
                           missing +
                           ": No such file or directory); plug the display in and check its "
                           "cable, or try --device sim for the simulated display.\n");
}

}  // namespace
}  // namespace ravik::e2e
