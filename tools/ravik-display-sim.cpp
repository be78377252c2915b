// SPDX-License-Identifier: Apache-2.0
// ravik-display-sim: the simulated display served on a pseudo-terminal, for trying the program
// (or any other client of the device) without the hardware.

#include "BitmapFile.h"
#include "Emulator.h"
#include "EmulatorOptions.h"
#include "FrameFormat.h"
#include "Language.h"
#include "PtyLine.h"
#include "Rgb555File.h"
#include "SimDisplay.h"
#include "Translate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

// The signals that end the emulator are blocked except while it waits, so none slips in
// between a check and the wait.
void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&blocked, signal);
    }
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// True when `text` ends in `end` (lower case) in any letter case.
bool EndsWith(const std::string& text, std::string_view end)
{
    const auto same = [](char lower, char c) {
        return lower == std::tolower(static_cast<unsigned char>(c));
    };
    return text.size() >= end.size() && std::equal(end.rbegin(), end.rend(), text.rbegin(), same);
}

// The most a --screen file is read of: a .rgb555 frame is one frame's words exactly; a bitmap
// of another size than the screen's shows its top-left corner, so it may be larger, but not
// without end (a device such as /dev/zero would be read until memory ran out).
constexpr std::size_t kLargestScreenBitmap = 16 * 1024 * 1024;

// Reads up to `limit` bytes of `path` (any file that can be read, a FIFO or standard input
// too), and one more to tell that there are more. An empty reason when it was read.
std::string ReadScreenFile(const std::string& path, std::size_t limit,
                           std::vector<std::uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        return ravik::Tr("ravik-display-sim", "it is a folder");
    }
    bytes.assign(limit + 1, 0);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string reason = std::strerror(errno);
            close(fd);
            return reason;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(filled);
    return {};
}

// A .rgb555 frame is shown word for word. Of a bitmap the screen shows its top-left 640 x 480;
// where the bitmap is smaller, white. An empty reason when the screen shows the file.
std::string LoadScreen(const std::string& path, ravik::sim::SimDisplay& display)
{
    const bool frame = EndsWith(path, ".rgb555");
    const std::size_t limit = frame ? ravik::kRgb555FileBytes : kLargestScreenBitmap;
    std::vector<std::uint8_t> bytes;
    if (std::string reason = ReadScreenFile(path, limit, bytes); !reason.empty())
        return reason;
    if (bytes.size() > limit)
        return frame ? ravik::Tr("ravik-display-sim", "it is longer than one frame")
                     : ravik::Tr("ravik-display-sim", "it is larger than 16 MiB");
    if (frame) {
        ravik::Frame words;
        if (!ravik::DecodeRgb555(bytes, words))
            return ravik::Tr("ravik-display-sim", "it is not a frame of 614,400 bytes");
        display.SetScreen({words.Words().begin(), words.Words().end()});
        return {};
    }
    ravik::DecodedBitmap bitmap;
    if (!ravik::DecodeBitmap(bytes, bitmap))
        return ravik::Tr("ravik-display-sim", "it is not a 24- or 32-bit bitmap");
    constexpr std::uint16_t kWhite = ravik::ColorToDevice(0xFFFFFF);
    std::vector<std::uint16_t> words(
        static_cast<std::size_t>(ravik::kScreenWidth) * ravik::kScreenHeight, kWhite);
    for (int y = 0; y < std::min(bitmap.height, ravik::kScreenHeight); ++y)
        for (int x = 0; x < std::min(bitmap.width, ravik::kScreenWidth); ++x)
            words[static_cast<std::size_t>(y) * ravik::kScreenWidth + x] =
                ravik::ColorToDevice(bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x]);
    display.SetScreen(std::move(words));
    return {};
}

// An absent device: the path is printed, but the terminal behind it is locked, so opening it
// fails. The pair stays allocated: were it closed, the next pseudo-terminal made on this
// machine could get the same path and a client would reach a device after all.
int ServeAbsentDevice(ravik::sim::PtyLine& line, ravik::sim::Emulator& emulator)
{
    if (!line.LockSlave()) {
        std::cerr << ravik::Fill(ravik::Tr("ravik-display-sim",
                                           "ravik-display-sim: cannot lock %1"),
                                 {line.SlavePath()})
                  << '\n';
        return 1;
    }
    std::cout << line.SlavePath() << std::endl;
    sigset_t unblocked;
    sigemptyset(&unblocked);
    while (!stopRequested)
        ppoll(nullptr, 0, nullptr, &unblocked);
    emulator.WriteLog();
    return 0;
}

// --link: a symbolic link to the pseudo-terminal under a name of the user's choosing, removed
// when the emulator ends, unless by then it names something else.
class PtyLink {
public:
    PtyLink(const std::string& path, const std::string& target) : path_(path), target_(target) {}
    ~PtyLink()
    {
        if (made_ && Target() == target_)
            unlink(path_.c_str());
    }
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Makes the link; an old link at the path (left by a run that was killed) is replaced, any
    // other file is left alone. An empty reason when it is made.
    std::string Make()
    {
        struct stat info {};
        if (lstat(path_.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode))
                return ravik::Tr("ravik-display-sim", "something other than a link is there");
            if (unlink(path_.c_str()) != 0)
                return std::strerror(errno);
        }
        if (symlink(target_.c_str(), path_.c_str()) != 0)
            return std::strerror(errno);
        made_ = true;
        return {};
    }

private:
    std::string Target() const
    {
        char buffer[4096];
        const ssize_t n = readlink(path_.c_str(), buffer, sizeof buffer);
        return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
    }

    std::string path_;
    std::string target_;
    bool made_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    // Every text in the language the locale asks for; the C locale keeps the source's.
    ravik::UseUserLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ravik::sim::EmulatorOptions> options =
        ravik::sim::ParseEmulatorOptions(args, error);
    if (!options) {
        std::cerr << ravik::Fill(ravik::Tr("ravik-display-sim",
                                           "ravik-display-sim: %1; try 'ravik-display-sim --help'"),
                                 {error})
                  << '\n';
        return 64;
    }
    if (options->help) {
        std::cout << ravik::sim::EmulatorUsage();
        return 0;
    }
    if (options->version) {
        std::cout << "ravik-display-sim " << RAVIK_VERSION << '\n';
        return 0;
    }
    if (!ravik::sim::CheckOutputFiles(*options, error)) {
        std::cerr << "ravik-display-sim: " << error << '\n';
        return 64;
    }

    ravik::sim::SimDisplay display;
    display.Faults() = options->faults;
    if (!options->screenFile.empty()) {
        if (const std::string reason = LoadScreen(options->screenFile, display); !reason.empty()) {
            std::cerr << ravik::Fill(ravik::Tr("ravik-display-sim",
                                               "ravik-display-sim: %1: %2; give a 24- or 32-bit "
                                               "bitmap or a .rgb555 frame of 614,400 bytes"),
                                     {options->screenFile, reason})
                      << '\n';
            return 3;
        }
    }

    CatchStopSignals();
    // A paced wire wakes us when a byte's time is over, a microsecond or so after a request;
    // the usual 50 us of timer slack would be added to every such wake.
    prctl(PR_SET_TIMERSLACK, 1UL);
    ravik::sim::PtyLine line;
    if (!line.Open(error)) {
        std::cerr << "ravik-display-sim: " << error << '\n';
        return 1;
    }
    std::optional<PtyLink> link;
    if (!options->linkPath.empty()) {
        link.emplace(options->linkPath, line.SlavePath());
        if (const std::string reason = link->Make(); !reason.empty()) {
            std::cerr << ravik::Fill(ravik::Tr("ravik-display-sim",
                                               "ravik-display-sim: cannot make --link %1 (%2); "
                                               "give a new name in a folder you can write"),
                                     {options->linkPath, reason})
                      << '\n';
            return 64;
        }
    }
    ravik::sim::Emulator emulator(display, line, *options);
    if (options->faults.absent)
        return ServeAbsentDevice(line, emulator);
    std::cout << line.SlavePath() << std::endl;
    return emulator.Serve(stopRequested);
}
