// SPDX-License-Identifier: Apache-2.0
#include "EmulatorOptions.h"

#include "FrameFormat.h"
#include "NumberText.h"
#include "Translate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>

namespace ravik::sim {
namespace {

// A fault of the fault plan that only the in-process backend can show.
constexpr std::string_view kInProcessOnlyFault = "close-fails";

// Decimal, or hexadecimal with 0x.
std::optional<long> ParseNumber(std::string_view text)
{
    // Accepts the whole range of long and leaves narrower limits to the callers, so text that is
    // no number and a number out of range end in the same message there. For example, 0x10 gives
    // 16.
    return ParseWholeNumber(text, std::numeric_limits<long>::min(),
                            std::numeric_limits<long>::max(), NumberBase::DecimalOrHex);
}

// One kind of fault as the command line names it. The same table serves ApplyFault, which looks
// names up in it, and EmulatorUsage, which prints it, so a new entry is parsed and documented at
// once.
struct FaultKind {
    std::string_view name;
    std::string_view argument;  // empty: the fault takes no value
    // Merely marked for translation in the table; EmulatorUsage translates it when it writes the
    // help.
    TrText description;
    // Both limits are inclusive, and both are 0 for a fault without a value.
    long min;
    long max;
    // Gets a value that ApplyFault has already held against min and max, so the narrowing casts in
    // the table lose nothing. An entry whose limits are wider than its field would break that. A
    // fault without a value gets 0 and ignores it.
    std::function<void(FaultPlan&, long)> apply;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// good. Its order is the order in the help text.
const std::vector<FaultKind>& FaultKinds()
{
    // Groups count from 0 and end at kGroupCount - 1, while upload packets count from 1 and end at
    // kGroupCount. The upper limit of pause-after is one less than a group with its sum, so at
    // least one byte is left to send after the stall.
    static const std::vector<FaultKind> kinds = {
        {"absent", "",
         TrNoop("ravik-display-sim", "the device cannot be opened (its path refuses every open)"),
         0, 0, [](FaultPlan& f, long) { f.absent = true; }},
        {"silent", "", TrNoop("ravik-display-sim", "the device never answers"), 0, 0,
         [](FaultPlan& f, long) { f.silent = true; }},
        {"first-answer", "BYTE",
         TrNoop("ravik-display-sim", "this byte instead of '4' after a request"), 0, 255,
         [](FaultPlan& f, long v) { f.firstAnswer = static_cast<std::uint8_t>(v); }},
        {"closing-answer", "BYTE",
         TrNoop("ravik-display-sim", "this byte instead of the closing '4'"), 0, 255,
         [](FaultPlan& f, long v) { f.closingAnswer = static_cast<std::uint8_t>(v); }},
        {"bad-sum", "GROUP", TrNoop("ravik-display-sim", "this group's sum is off by one"), 0,
         kGroupCount - 1, [](FaultPlan& f, long v) { f.badSumGroup = static_cast<int>(v); }},
        {"short-group", "GROUP",
         TrNoop("ravik-display-sim", "this group lacks its last bytes (see short-missing)"), 0,
         kGroupCount - 1, [](FaultPlan& f, long v) { f.shortGroup = static_cast<int>(v); }},
        {"short-missing", "BYTES",
         TrNoop("ravik-display-sim", "bytes short-group leaves out (default 2)"), 1, kGroupBytes,
         [](FaultPlan& f, long v) { f.shortGroupMissing = static_cast<int>(v); }},
        {"pause-group", "GROUP",
         TrNoop("ravik-display-sim", "this group stalls for --pause-ms (see pause-after)"), 0,
         kGroupCount - 1, [](FaultPlan& f, long v) { f.pauseGroup = static_cast<int>(v); }},
        {"pause-after", "BYTES",
         TrNoop("ravik-display-sim", "bytes of pause-group sent before the stall (default 4000)"),
         0, kGroupBytes + kSumBytes - 1,
         [](FaultPlan& f, long v) { f.pauseAfterBytes = static_cast<int>(v); }},
        {"stop-after", "GROUP",
         TrNoop("ravik-display-sim", "fall silent once this group is sent or received"), 0,
         kGroupCount - 1, [](FaultPlan& f, long v) { f.stopAfterGroup = static_cast<int>(v); }},
        {"no-go-ahead", "PACKET",
         TrNoop("ravik-display-sim", "fall silent instead of asking for this upload packet"), 1,
         kGroupCount, [](FaultPlan& f, long v) { f.noGoAheadPacket = static_cast<int>(v); }},
        {"wrong-go-ahead", "PACKET",
         TrNoop("ravik-display-sim", "ask for this packet with wrong-go-ahead-byte"), 1,
         kGroupCount, [](FaultPlan& f, long v) { f.wrongGoAheadPacket = static_cast<int>(v); }},
        {"wrong-go-ahead-byte", "BYTE",
         TrNoop("ravik-display-sim", "the byte sent instead of 'G' (default 0)"), 0, 255,
         [](FaultPlan& f, long v) { f.wrongGoAheadByte = static_cast<std::uint8_t>(v); }},
        {"pending", "BYTES",
         TrNoop("ravik-display-sim", "bytes waiting for the host when it opens the line"), 1,
         1 << 20, [](FaultPlan& f, long v) { f.pendingBytes = static_cast<std::size_t>(v); }},
    };
    return kinds;
}

// Takes one NAME or NAME=N and sets its field in the plan. Calls add up, so different faults can
// be combined, and naming the same one again replaces its value. On false the plan is unchanged
// and error holds the reason.
bool ApplyFault(std::string_view spec, FaultPlan& faults, std::string& error)
{
    // For bad-sum=3 the sign is at 7, which gives the name bad-sum and the value 3. Without a sign
    // find returns npos, and substr then yields the whole text as the name.
    const std::size_t eq = spec.find('=');
    const std::string_view name = spec.substr(0, eq);
    for (const FaultKind& kind : FaultKinds()) {
        if (kind.name != name)
            continue;
        if (kind.argument.empty()) {
            // Tests for the sign rather than for a value, so silent= is refused as well as
            // silent=1.
            if (eq != std::string_view::npos) {
                error = Fill(Tr("ravik-display-sim", "--fault %1 takes no value"), {name});
                return false;
            }
            kind.apply(faults, 0);
            return true;
        }
        // A missing value becomes nullopt just like unreadable text, so a bare bad-sum gets the
        // message that states the range.
        const std::optional<long> value =
            eq == std::string_view::npos ? std::nullopt : ParseNumber(spec.substr(eq + 1));
        if (!value || *value < kind.min || *value > kind.max) {
            error = Fill(Tr("ravik-display-sim", "--fault %1=%2 needs a number from %3 to %4"),
                         {name, kind.argument, std::to_string(kind.min), std::to_string(kind.max)});
            return false;
        }
        kind.apply(faults, *value);
        return true;
    }
    // This name is a real fault elsewhere, so the user is told why it does not apply here instead
    // of being told that it is unknown.
    if (name == kInProcessOnlyFault)
        error = Fill(Tr("ravik-display-sim",
                        "--fault %1 cannot happen here: closing a pseudo-terminal always succeeds"),
                     {name});
    else
        error = Fill(Tr("ravik-display-sim", "unknown fault '%1'"), {name});
    return false;
}

// Why `path` cannot be written, or empty. Looks without creating or changing anything: an
// existing file is opened for writing (not truncated), a new one needs a folder we may write.
std::string WhyNotWritable(const std::string& path)
{
    // stat follows symbolic links, so a link to an existing file is judged by the file it points
    // to.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return std::strerror(EISDIR);
        // Opening a pipe for writing without waiting fails while nobody reads it, which says
        // nothing about later, so a pipe is accepted without a trial.
        if (S_ISFIFO(info.st_mode))
            return {};  // written when there is something to write, by whoever reads then
        // Without O_CREAT or O_TRUNC the trial leaves the file as it was. O_NONBLOCK keeps a
        // device from holding up the start, and O_NOCTTY keeps a terminal from becoming the
        // controlling one.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return std::strerror(errno);
        close(fd);
        return {};
    }
    // Just a missing file leads on to the folder check. Another error, such as a folder on the way
    // that may not be searched, is already the answer.
    if (errno != ENOENT)
        return std::strerror(errno);
    // A bare name such as log.json has an empty parent and belongs to the current folder, while
    // out/log.json gives out.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    if (stat(folder.c_str(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return std::strerror(ENOTDIR);
    // Creating a file takes both write and search permission on its folder. AT_EACCESS asks for
    // the effective user, the one a later open is judged by, where the plain call would ask for
    // the real one.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return std::strerror(errno);
    return {};
}

// Reads a whole number from min up to a thousand million, which fits an int, so the cast below is
// exact. On failure out keeps its old value and error names the option.
bool ParseCount(std::string_view option, std::string_view text, int min, int& out,
                std::string& error)
{
    const std::optional<long> value = ParseNumber(text);
    if (!value || *value < min || *value > 1'000'000'000) {
        error = Fill(Tr("ravik-display-sim", "%1 needs a number of at least %2"),
                     {option, std::to_string(min)});
        return false;
    }
    out = static_cast<int>(*value);
    return true;
}

}  // namespace

// Reports the first output file that cannot be written, so that a bad path shows before the run
// and not when there is something to save. The option parser does not call this; its caller has to
// do so once parsing has succeeded.
bool CheckOutputFiles(const EmulatorOptions& options, std::string& error)
{
    const std::pair<std::string_view, const std::string*> files[] = {
        {"--log", &options.logFile},
        {"--logo-out", &options.logoOutFile},
    };
    for (const auto& [option, path] : files) {
        // An empty path means that the option was not given.
        if (path->empty())
            continue;
        const std::string reason = WhyNotWritable(*path);
        if (!reason.empty()) {
            error = Fill(Tr("ravik-display-sim",
                            "cannot write %1 %2 (%3); give a file in a folder you can write"),
                         {option, *path, reason});
            return false;
        }
    }
    return true;
}

// Builds the help from separately translated pieces. The fault list in the middle comes from
// FaultKinds, and the text around it is written by hand, so a change to an option must be made
// there too.
std::string EmulatorUsage()
{
    std::string text =
        Tr("ravik-display-sim",
           "Usage: ravik-display-sim [OPTION]...\n"
           "Serves the simulated Ravik display on a pseudo-terminal. The first line on standard\n"
           "output is the terminal's path; open it like a serial port, e.g.\n"
           "  ravik-display snapshot --device /dev/pts/N shot.bmp\n"
           "The device answers its protocol only at 8,000,000 baud and the 3-byte command only\n"
           "at 2,400 baud; bytes at any other rate are logged as noise.\n");
    text += "\n";
    text += Tr("ravik-display-sim",
               "  --screen FILE     what the screen shows: a 24- or 32-bit BMP (other sizes: its\n"
               "                    top-left corner, white elsewhere) or a .rgb555 frame (the\n"
               "                    device's words as they are); default a test pattern\n"
               "  --changing N      a screen still changing: after each of the first N frames "
               "sent,\n"
               "                    one 64 x 64 square of it is inverted (another each time), so\n"
               "                    frame N + 1 and every later one are the same\n"
               "  --logo-out FILE   write each start-up picture received as a 640 x 480 BMP\n"
               "  --pace            hold the wire to 10 bits a byte at the rate in force\n"
               "  --pause-ms MS     how long a pause-group stall lasts (default 500, longer than\n"
               "                    the host's 300 ms snapshot time-out)\n"
               "  --fault KIND[=N]  make the device misbehave (repeatable); KIND is one of:\n");
    for (const FaultKind& kind : FaultKinds()) {
        std::string line = "      " + std::string(kind.name);
        if (!kind.argument.empty())
            line += "=" + std::string(kind.argument);
        // Pads to column 33, where the descriptions begin. The longest entry,
        // wrong-go-ahead-byte=BYTE, is 30 characters with its indent and gets three spaces. A line
        // of 33 or more would still get one space, so the resize never cuts a name.
        line.resize(std::max<std::size_t>(line.size() + 1, 33), ' ');
        text += line + Tr(kind.description) + "\n";
    }
    text +=
        Tr("ravik-display-sim",
           "                    GROUP counts from 0, PACKET from 1; BYTE is 0-255 (0x.. allowed)\n"
           "  --faulty-links N  the faults hold for the first N links the host opens; from the\n"
           "                    next one on the device behaves (default: they always hold)\n"
           "  --link PATH       also make PATH a symbolic link to the pseudo-terminal, a name\n"
           "                    that stays the same from run to run (an old link there is\n"
           "                    replaced, nothing else is); removed at exit\n"
           "  --log FILE        the counters and the latest bytes each way (at least the last\n"
           "                    whole exchange) as JSON, rewritten after each exchange and on\n"
           "                    exit; it stays a few megabytes however long the run\n"
           "  --exit-after N    serve N exchanges (snapshots, uploads, 2,400-baud commands),\n"
           "                    answer no request after them, and exit\n"
           "  --help            this text\n"
           "  --version         the program's version\n");
    text += "\n";
    text +=
        Tr("ravik-display-sim",
           "The device starts its protocol afresh whenever a client opens the line. A pseudo-\n"
           "terminal does not report opens, so an open is noticed when the client claims the\n"
           "line with TIOCEXCL (the emulator then releases that claim, so the next client can\n"
           "open it after this one closes). Line settings are no sign of an open, since a client\n"
           "also puts back the ones it found when it closes; a client that makes no claim is\n"
           "served all the same, as on one long link. The pending fault's bytes are sent when\n"
           "the open is noticed; over a pseudo-terminal they can land before the client's reset\n"
           "(which drops them) or after its drain (before the first answer).\n"
           "Signals INT, TERM and HUP end the emulator after writing the log.\n");
    text += "\n";
    text +=
        Tr("ravik-display-sim",
           "Exit status: 0 when ended by a signal or --exit-after, 1 the pseudo-terminal failed,\n"
           "3 the --screen file is not a readable bitmap, 64 a usage error (also a --log or\n"
           "--logo-out file that cannot be written).\n");
    return text;
}

// Reads the arguments from left to right, starting at the first element, so the program's name
// must not be among them. The first mistake ends it with nullopt and the reason in error. A
// repeated option replaces the earlier value, except that faults add up. Asking for help or the
// version just sets a flag, so a mistake further along is still reported.
std::optional<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& args,
                                                    std::string& error)
{
    EmulatorOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The reference stays with this element when the lambda below moves i on, so later
        // messages still name the option and not its value.
        const std::string& arg = args[i];
        // Fetches the option's value and steps over it, so the loop does not take it for an
        // option. An empty value counts as missing, because an empty path elsewhere means that the
        // option was not given.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = Fill(Tr("ravik-display-sim", "%1 needs a value"), {arg});
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--pace") {
            options.paced = true;
        } else if (arg == "--screen" || arg == "--logo-out" || arg == "--log" || arg == "--link" ||
                   arg == "--fault" || arg == "--pause-ms" || arg == "--exit-after" ||
                   arg == "--changing" || arg == "--faulty-links") {
            const std::optional<std::string> v = value();
            if (!v)
                return std::nullopt;
            // In the branches that can fail, the parsing is part of the condition. When it
            // succeeds the condition is false and the chain runs on, which does no harm because
            // the argument equals none of the later names. The counts for --exit-after and
            // --faulty-links start at 1, since the emulator treats 0 as not set; --pause-ms and
            // --changing may be 0.
            if (arg == "--screen")
                options.screenFile = *v;
            else if (arg == "--logo-out")
                options.logoOutFile = *v;
            else if (arg == "--log")
                options.logFile = *v;
            else if (arg == "--link")
                options.linkPath = *v;
            else if (arg == "--fault" && !ApplyFault(*v, options.faults, error))
                return std::nullopt;
            else if (arg == "--pause-ms" && !ParseCount(arg, *v, 0, options.pauseMs, error))
                return std::nullopt;
            else if (arg == "--exit-after" && !ParseCount(arg, *v, 1, options.exitAfter, error))
                return std::nullopt;
            else if (arg == "--faulty-links" && !ParseCount(arg, *v, 1, options.faultyLinks, error))
                return std::nullopt;
            else if (arg == "--changing" && !ParseCount(arg, *v, 0, options.changingFrames, error))
                return std::nullopt;
        } else {
            error = Fill(Tr("ravik-display-sim", "unknown option '%1'"), {arg});
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace ravik::sim
