#include "CommandLine.h"

#include "BackendChoice.h"
#include "CaptureAttempts.h"
#include "CommandReport.h"
#include "DevicesCommand.h"
#include "LogoCommand.h"
#include "SignalStop.h"
#include "SnapshotCommand.h"

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string_view>

namespace ravik {
namespace {

constexpr std::string_view kProgramName = "ravik-display";
constexpr std::string_view kStdoutFile = kStandardOutputName;
constexpr std::string_view kDeviceNeedsValue =
    "--device needs a value (usb, usb:N, sim, a device path or rfc2217://HOST:PORT)";

std::string Hint(std::string_view problem)
{
    return std::string(kProgramName) + ": " + std::string(problem) + "; try '" +
           std::string(kProgramName) + " --help'";
}

Invocation OnlyCommand(Command command)
{
    Invocation invocation;
    invocation.command = command;
    return invocation;
}

bool IsOption(std::string_view arg)
{
    return arg.size() > 1 && arg.front() == '-';
}

std::optional<Command> CommandNamed(std::string_view name)
{
    if (name == "snapshot")
        return Command::Snapshot;
    if (name == "logo")
        return Command::Logo;
    if (name == "compare")
        return Command::Compare;
    if (name == "devices")
        return Command::Devices;
    if (name == "serve")
        return Command::Serve;
    return std::nullopt;
}

// A bar that redraws one terminal line on every change of position.
class TextProgressBar final : public ProgressIndicator {
public:
    explicit TextProgressBar(std::ostream& err) : err_(err) {}
    ~TextProgressBar() override { Finish(); }

    void SetPosition(int position) override
    {
        position = std::clamp(position, 0, 100);
        // An upload puts its indicator back to 0 when it is done; the bar keeps "100%".
        if (position == shown_ || (position == 0 && shown_ == 100))
            return;
        shown_ = position;
        constexpr int kWidth = 40;
        const int filled = position * kWidth / 100;
        err_ << '\r' << '[' << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] "
             << position << '%' << std::flush;
    }

    void Finish()
    {
        if (shown_ >= 0)
            err_ << '\n' << std::flush;
        shown_ = -1;
    }

private:
    std::ostream& err_;
    int shown_ = -1;
};

// Prints what a command reports: notes on standard error, results on standard output, the
// progress bar and the link's steps on standard error.
class StreamReport final : public CommandReport {
public:
    StreamReport(std::ostream& out, std::ostream& err, bool progressBar, bool verbose)
        : out_(out), err_(err), verbose_(verbose)
    {
        if (progressBar)
            bar_.emplace(err);
    }

    void Note(std::string_view line) override { err_ << line << '\n'; }

    bool Result(std::string_view line, std::string& problem) override
    {
        errno = 0;
        out_ << line << std::endl;
        return Written(problem);
    }

    bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& problem) override
    {
        errno = 0;
        out_.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        out_.flush();
        return Written(problem);
    }

    ProgressIndicator* Progress() override { return bar_ ? &*bar_ : nullptr; }
    void ProgressEnded() override
    {
        if (bar_)
            bar_->Finish();
    }

    bool WantsLinkSteps() const override { return verbose_; }
    void LinkStep(std::string_view line) override { err_ << line << '\n' << std::flush; }

private:
    // A reader that has gone (a closed pipe) gives EPIPE: SIGPIPE is ignored here.
    bool Written(std::string& problem)
    {
        if (out_)
            return true;
        const int reason = errno;
        problem = reason ? std::strerror(reason) : std::string();
        return false;
    }

    std::ostream& out_;
    std::ostream& err_;
    bool verbose_;
    std::optional<TextProgressBar> bar_;
};

// The options that belong to one command: snapshot's --repeat, --interval, --expect,
// --stable and --retries; logo's --fit, --dither and --dry-run; the comparison's --tolerance,
// --max-diff-pixels, --mask, --diff and --update (compare, snapshot --expect); and --format
// and --scale of a picture written (snapshot, logo --dry-run); the window's --from-menu.
struct CommandOptions {
    std::optional<int> repeatCount;
    std::optional<std::chrono::milliseconds> interval;
    std::optional<std::string> dryRunFile;
    bool fit = false;
    bool dither = false;
    std::optional<std::string> expectFile;
    std::optional<int> stableFrames;
    std::optional<int> retries;
    std::optional<int> tolerance;
    std::optional<long> maxDiffPixels;
    std::optional<std::string> maskFile;
    std::optional<std::string> diffFile;
    bool update = false;
    std::optional<PictureFormat> format;
    std::optional<int> scale;
    bool deviceGiven = false;
    bool fromMenu = false;
    std::optional<std::string> listen;
    std::optional<std::string> tokenFile;
    bool allowLogo = false;
};

constexpr std::string_view kValueOptions[] = {"--repeat",          "--interval", "--dry-run",
                                              "--expect",          "--retries",  "--tolerance",
                                              "--max-diff-pixels", "--mask",     "--diff",
                                              "--format",          "--scale",    "--listen",
                                              "--token-file"};
constexpr std::string_view kStableOption = "--stable";

// The name of a command's option that takes a value, given as "--name VALUE" or "--name=VALUE".
std::optional<std::string_view> ValueOptionName(std::string_view arg)
{
    for (const std::string_view name : kValueOptions)
        if (arg == name ||
            (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '='))
            return name;
    return std::nullopt;
}

// A whole number from `min` to `max`, nothing else.
std::optional<long> WholeNumber(std::string_view text, long min, long max)
{
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        return std::nullopt;
    return value;
}

template <typename Number>
bool TakeNumber(std::string_view value, long min, long max, std::optional<Number>& into)
{
    const std::optional<long> number = WholeNumber(value, min, max);
    if (number)
        into = static_cast<Number>(*number);
    return number.has_value();
}

bool TakeFileName(const std::string& value, std::optional<std::string>& into)
{
    if (!value.empty())
        into = value;
    return !value.empty();
}

// Takes the value of args[i], the option `name`: after its "=" or as the next argument.
bool TakeCommandOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                       CommandOptions& options, std::string& error)
{
    std::string value;
    if (args[i].size() > name.size())
        value = args[i].substr(name.size() + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    const bool givenBefore =
        (name == "--repeat" && options.repeatCount) || (name == "--interval" && options.interval) ||
        (name == "--dry-run" && options.dryRunFile) || (name == "--expect" && options.expectFile) ||
        (name == "--retries" && options.retries) || (name == "--tolerance" && options.tolerance) ||
        (name == "--max-diff-pixels" && options.maxDiffPixels) ||
        (name == "--mask" && options.maskFile) || (name == "--diff" && options.diffFile) ||
        (name == "--format" && options.format) || (name == "--scale" && options.scale) ||
        (name == "--listen" && options.listen) || (name == "--token-file" && options.tokenFile);
    std::string problem;
    if (givenBefore)
        problem = std::string(name) + " is given twice; give it once";
    else if (name == "--repeat" && !(options.repeatCount = ParseRepeatCount(value)))
        problem = "--repeat needs a count (0 or more; 0 repeats until interrupted)";
    else if (name == "--interval" && !(options.interval = ParseIntervalSeconds(value)))
        problem = "--interval needs a number of seconds from 0 to 86400";
    else if (name == "--dry-run" && !TakeFileName(value, options.dryRunFile))
        problem = "--dry-run needs a file name (or - for standard output)";
    else if (name == "--expect" && !TakeFileName(value, options.expectFile))
        problem = "--expect needs the reference picture's file name";
    else if (name == "--mask" && !TakeFileName(value, options.maskFile))
        problem = "--mask needs a picture file name";
    else if (name == "--diff" && !TakeFileName(value, options.diffFile))
        problem = "--diff needs a file name for the picture of differences";
    else if (name == "--retries" && !TakeNumber(value, 0, kMaxRetries, options.retries))
        problem = "--retries needs a count from 0 to " + std::to_string(kMaxRetries);
    else if (name == "--tolerance" && !TakeNumber(value, 0, kMaxTolerance, options.tolerance))
        problem = "--tolerance needs a number of device levels from 0 to " +
                  std::to_string(kMaxTolerance);
    else if (name == "--max-diff-pixels" &&
             !TakeNumber(value, 0, std::numeric_limits<long>::max(), options.maxDiffPixels))
        problem = "--max-diff-pixels needs a count of pixels (0 or more)";
    else if (name == "--scale" && !TakeNumber(value, 1, kMaxScale, options.scale))
        problem = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale);
    else if (name == "--format" && !(options.format = PictureFormatNamed(value)))
        problem = "--format needs bmp, png or rgb555";
    else if (name == "--listen" && !TakeFileName(value, options.listen))
        problem = "--listen needs HOST:PORT, such as 127.0.0.1:8080";
    else if (name == "--token-file" && !TakeFileName(value, options.tokenFile))
        problem = "--token-file needs the name of a file that holds the token";
    if (!problem.empty())
        error = Hint(problem);
    return problem.empty();
}

// --stable, --stable N or --stable=N: N is taken from the next argument only when it is a
// number, so "--stable shot.png" keeps its FILE.
bool TakeStableOption(const std::vector<std::string>& args, std::size_t& i, CommandOptions& options,
                      std::string& error)
{
    const std::string& arg = args[i];
    std::optional<std::string_view> value;
    if (arg.size() > kStableOption.size())
        value = std::string_view(arg).substr(kStableOption.size() + 1);
    else if (i + 1 < args.size() && WholeNumber(args[i + 1], 0, std::numeric_limits<long>::max()))
        value = args[++i];
    options.stableFrames = kDefaultStableFrames;
    if (value && !TakeNumber(*value, 2, kMaxStableFrames, options.stableFrames)) {
        error =
            Hint("--stable takes a count of frames from 2 to " + std::to_string(kMaxStableFrames));
        return false;
    }
    return true;
}

bool ComparisonOptionsGiven(const CommandOptions& options)
{
    return options.tolerance || options.maxDiffPixels || options.maskFile || options.diffFile ||
           options.update;
}

// Why the options do not fit the command, or nothing when they do.
std::string OptionProblem(const CommandOptions& options, const Invocation& invocation)
{
    const Command command = invocation.command;
    const bool snapshot = command == Command::Snapshot;
    const bool takesFile = snapshot || command == Command::Logo;
    if (takesFile && invocation.file.empty())
        return "FILE is empty; give a file name (or - for standard output or input)";
    if (options.deviceGiven && options.dryRunFile)
        return "--device has no effect with --dry-run, which opens no link";
    if ((options.repeatCount || options.interval) && !snapshot)
        return "--repeat and --interval belong to snapshot";
    if ((options.expectFile || options.stableFrames || options.retries) && !snapshot)
        return "--expect, --stable and --retries belong to snapshot";
    if ((options.fit || options.dither || options.dryRunFile) && command != Command::Logo)
        return "--fit, --dither and --dry-run belong to logo";
    if (ComparisonOptionsGiven(options) && command != Command::Compare && !options.expectFile)
        return "--tolerance, --max-diff-pixels, --mask, --diff and --update belong to compare "
               "and snapshot --expect";
    if ((options.format || options.scale) && !snapshot && !options.dryRunFile)
        return "--format and --scale belong to snapshot and logo --dry-run";
    if (options.fromMenu && command != Command::Window)
        return "--from-menu belongs to the window";
    if ((options.listen || options.tokenFile || options.allowLogo) && command != Command::Serve)
        return "--listen, --token-file and --allow-logo belong to serve";
    if (command == Command::Serve) {
        service::ServeOptions serve;
        serve.listen = options.listen.value_or(serve.listen);
        serve.tokenFile = options.tokenFile.value_or(std::string());
        if (const std::optional<std::string> problem = service::ServeOptionsProblem(serve))
            return *problem;
    }
    if (options.interval && !options.repeatCount)
        return "--interval needs --repeat";
    if (options.repeatCount && *options.repeatCount != 1 && !NamesEachCapture(invocation.file))
        return "with --repeat, FILE needs {n} or {ts}, so that no capture replaces another";
    if (options.repeatCount && options.expectFile)
        return "--expect checks one capture; drop --repeat";
    if (snapshot || options.dryRunFile) {
        const std::string& written = snapshot ? invocation.file : *options.dryRunFile;
        std::string problem;
        const std::optional<OutputFormat> format = OutputFormatOf(written, options.format, problem);
        if (!format)
            return problem;
        if (format->ours == PictureFormat::Rgb555 && options.scale.value_or(1) != 1)
            return "a .rgb555 file holds the frame as it is; drop --scale";
    }
    return {};
}

// Puts the options into `invocation`, once its command and FILE are known; a usage error
// when an option does not belong to the command or FILE cannot name repeated captures.
bool ApplyCommandOptions(const CommandOptions& options, Invocation& invocation, std::string& error)
{
    if (const std::string problem = OptionProblem(options, invocation); !problem.empty()) {
        error = Hint(problem);
        return false;
    }
    if (options.repeatCount) {
        invocation.repeat = RepeatOptions{};
        invocation.repeat->count = *options.repeatCount;
        invocation.repeat->interval = options.interval.value_or(invocation.repeat->interval);
    }
    invocation.fit = options.fit;
    invocation.dither = options.dither;
    invocation.dryRunFile = options.dryRunFile.value_or(std::string());
    if (options.expectFile)
        invocation.compare.reference = *options.expectFile;
    invocation.compare.mask = options.maskFile.value_or(std::string());
    invocation.compare.diff = options.diffFile.value_or(std::string());
    invocation.compare.limits.tolerance = options.tolerance.value_or(0);
    invocation.compare.limits.maxDiffPixels = options.maxDiffPixels.value_or(0);
    invocation.compare.update = options.update;
    invocation.stableFrames = options.stableFrames;
    invocation.retries = options.retries.value_or(0);
    invocation.format = options.format;
    invocation.scale = options.scale.value_or(1);
    invocation.fromMenu = options.fromMenu;
    invocation.serve.device = invocation.device;
    invocation.serve.listen = options.listen.value_or(invocation.serve.listen);
    invocation.serve.tokenFile = options.tokenFile.value_or(std::string());
    invocation.serve.allowLogo = options.allowLogo;
    invocation.serve.verbose = invocation.verbose;
    return true;
}

}  // namespace

bool DisplayNamed()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

std::string NoDisplayLine()
{
    return std::string(kProgramName) +
           ": no display: set DISPLAY, or use snapshot, logo or devices";
}

namespace {

bool WritesToStandardOutput(const Invocation& invocation)
{
    return (invocation.command == Command::Snapshot && invocation.file == kStdoutFile) ||
           (invocation.command == Command::Logo && invocation.dryRunFile == kStdoutFile);
}

}  // namespace

std::string_view DeviceOf(const Invocation& invocation)
{
    return invocation.device.empty() ? kDefaultDevice : std::string_view(invocation.device);
}

std::string UsageText()
{
    return "Usage:\n"
           "  ravik-display [--device DEV] [--from-menu]   the window\n"
           "  ravik-display snapshot [--device DEV] FILE   capture the screen into FILE\n"
           "  ravik-display logo [--device DEV] FILE       program FILE as the start-up "
           "picture\n"
           "  ravik-display compare REFERENCE ACTUAL       check a picture against a reference\n"
           "  ravik-display devices                        list the FTDI devices the usb "
           "backend sees\n"
           "  ravik-display serve [--device DEV] [--listen HOST:PORT]\n"
           "                                               share the device over HTTP: the\n"
           "                                               frame, a video stream, a web page\n"
           "  ravik-display --help | --version\n"
           "\n"
           "options of the window and every command:\n"
           "  --verbose           each step of the link on standard error: open, reset, line\n"
           "                      settings, baud rate, time-outs, queue drains, close, each\n"
           "                      with its result\n"
           "window options:\n"
           "  --from-menu         keep Settings.txt in ${XDG_CONFIG_HOME:-~/.config}/ravik-display/\n"
           "                      (made when missing) instead of the current directory; the\n"
           "                      desktop menu entry starts the window so\n"
           "snapshot options:\n"
           "  --repeat N          take N captures (0: until Ctrl+C); FILE then holds {n}, the\n"
           "                      capture's number zero-padded to the width of N, and/or {ts},\n"
           "                      its time as YYYYMMDD-HHMMSS (a taken {ts} name gets -2, -3, ...)\n"
           "  --interval SECONDS  from the start of one capture to the next (default 1; 0.5 works)\n"
           "  --stable [N]        capture until two frames in a row are the same, at most N\n"
           "                      (default 5); a screen that never settles gets exit status 5,\n"
           "                      its last frame written\n"
           "  --retries N         try a failed transfer again over a fresh link up to N times\n"
           "                      (default 0)\n"
           "  --expect REFERENCE  after writing FILE, compare the frame with REFERENCE, as\n"
           "                      compare does (its options below apply)\n"
           "  --format FMT        bmp, png or rgb555, where FILE's name does not say (- for\n"
           "                      standard output is a bitmap unless --format says otherwise)\n"
           "  --scale N           write the picture N times larger (1-16), each pixel a square\n"
           "compare options (compare, snapshot --expect):\n"
           "  --tolerance N       per-channel difference allowed, in device levels (0-31;\n"
           "                      default 0): pictures compare as the device's 5 bits a channel\n"
           "  --max-diff-pixels N\n"
           "                      differing pixels allowed (default 0)\n"
           "  --mask MASK         a picture of the reference's size; its black pixels are not\n"
           "                      compared\n"
           "  --diff DIFF         write the picture dimmed, differing pixels in full red\n"
           "  --update            write the reference when it is missing or differs\n"
           "serve options:\n"
           "  --listen HOST:PORT  where to listen (default 127.0.0.1:8080; port 0: any free\n"
           "                      port, the first line on standard output says which)\n"
           "  --token-file FILE   ask every request for the bearer token in FILE; needed for\n"
           "                      an address other than loopback\n"
           "  --allow-logo        accept POST /logo, which programs the start-up picture\n"
           "logo options:\n"
           "  --fit               scale the picture to fit 640 x 480 keeping its aspect ratio,\n"
           "                      centred on white (without it: top-left corner, white outside)\n"
           "  --dither            Floyd-Steinberg dithering to the device's 5 bits a channel\n"
           "                      (without it the low bits are dropped)\n"
           "  --dry-run OUT       open no link: write OUT (its format by its extension, as FILE\n"
           "                      of snapshot; - for standard output) as the exact 640 x 480\n"
           "                      frame the device would receive; --format and --scale apply\n"
           "\n"
           "DEV, the device:\n"
           "  usb                 the first FTDI device (the default)\n"
           "  usb:N               device N as devices lists them\n"
           "  usb:BUS-PORT[.PORT...]\n"
           "                      the device on that USB port, e.g. usb:1-2.4\n"
           "  usb:SERIAL          the device with that serial number\n"
           "  sim                 the simulated display\n"
           "  PATH                a serial device path (/dev/ttyUSB0) or a pseudo-terminal\n"
           "  rfc2217://HOST:PORT\n"
           "                      a serial port on another machine behind ser2net\n"
           "FILE:\n"
           "  for snapshot, the format its extension names (.bmp or none: the exact bitmap;\n"
           "  .png with sBIT 5/5/5 and the capture's time, program, device and frame SHA-256;\n"
           "  .rgb555, the raw frame of 640 x 480 little-endian device words; .jpg, .ppm, ...),\n"
           "  or - for a bitmap on standard output (not a terminal); for logo and compare any\n"
           "  picture Qt reads, known by its content, or a .rgb555 frame; for logo also - for\n"
           "  standard input.\n"
           "Exit status:\n"
           "  0                   success\n"
           "  1                   the link could not be opened\n"
           "  2                   the transfer failed\n"
           "  3                   a file could not be read or written\n"
           "  4                   the picture differs from the reference\n"
           "  5                   the screen did not settle (--stable)\n"
           "  64                  a usage error\n"
           "  130                 stopped by Ctrl+C\n"
           "  143                 stopped by SIGTERM\n"
           "  129, 131            stopped by SIGHUP (the terminal closed), SIGQUIT\n";
}

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    Invocation invocation;
    CommandOptions options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return OnlyCommand(Command::Help);
        } else if (arg == "--version") {
            return OnlyCommand(Command::Version);
        } else if (arg == "--device" || arg.starts_with("--device=")) {
            if (options.deviceGiven) {
                error = Hint("--device is given twice; give it once");
                return std::nullopt;
            }
            if (arg == "--device") {
                if (i + 1 == args.size()) {
                    error = Hint(kDeviceNeedsValue);
                    return std::nullopt;
                }
                invocation.device = args[++i];
            } else {
                invocation.device = arg.substr(std::string_view("--device=").size());
            }
            if (invocation.device.empty()) {
                error = Hint(kDeviceNeedsValue);
                return std::nullopt;
            }
            if (const auto problem = DeviceNameProblem(invocation.device)) {
                error = Hint(*problem);
                return std::nullopt;
            }
            options.deviceGiven = true;
        } else if (const std::optional<std::string_view> name = ValueOptionName(arg)) {
            if (!TakeCommandOption(args, i, *name, options, error))
                return std::nullopt;
        } else if (arg == "--verbose") {
            invocation.verbose = true;
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--dither") {
            options.dither = true;
        } else if (arg == "--from-menu") {
            options.fromMenu = true;
        } else if (arg == "--update") {
            options.update = true;
        } else if (arg == "--allow-logo") {
            options.allowLogo = true;
        } else if (arg == kStableOption || arg.starts_with(std::string(kStableOption) + "=")) {
            if (!TakeStableOption(args, i, options, error))
                return std::nullopt;
        } else {
            error = Hint("unknown option '" + arg + "'");
            return std::nullopt;
        }
    }
    if (positional.empty()) {
        if (!ApplyCommandOptions(options, invocation, error))
            return std::nullopt;
        return invocation;
    }

    const std::optional<Command> command = CommandNamed(positional.front());
    if (!command) {
        error = Hint("unknown command '" + positional.front() + "'");
        return std::nullopt;
    }
    invocation.command = *command;
    const std::size_t operands = positional.size() - 1;
    if (*command == Command::Serve) {
        if (operands != 0) {
            error = Hint("serve takes no arguments, only options");
            return std::nullopt;
        }
        if (!ApplyCommandOptions(options, invocation, error))
            return std::nullopt;
        return invocation;
    }
    if (*command == Command::Devices) {
        if (operands != 0 || options.deviceGiven) {
            error = Hint("devices takes no arguments");
            return std::nullopt;
        }
        if (!ApplyCommandOptions(options, invocation, error))
            return std::nullopt;
        return invocation;
    }
    if (*command == Command::Compare) {
        if (operands != 2 || options.deviceGiven) {
            error = Hint("compare takes REFERENCE and ACTUAL, two picture files, and no --device");
            return std::nullopt;
        }
        invocation.compare.reference = positional[1];
        invocation.file = positional[2];
        if (!ApplyCommandOptions(options, invocation, error))
            return std::nullopt;
        return invocation;
    }
    if (operands != 1) {
        error = Hint(std::string(operands == 0 ? "missing FILE" : "too many arguments") + " for " +
                     positional.front());
        return std::nullopt;
    }
    invocation.file = positional[1];
    if (!ApplyCommandOptions(options, invocation, error))
        return std::nullopt;
    return invocation;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool progressBar, bool outIsTerminal)
{
    std::string error;
    const std::optional<Invocation> invocation = ParseCommandLine(args, error);
    if (!invocation) {
        err << error << '\n';
        return kExitUsage;
    }
    // As compressors do: a picture's bytes are no use on a terminal.
    if (outIsTerminal && WritesToStandardOutput(*invocation)) {
        err << Hint("standard output is a terminal; redirect it, as in '> shot.bmp' or '| "
                    "viewer'")
            << '\n';
        return kExitUsage;
    }
    StreamReport report(out, err, progressBar, invocation->verbose);
    switch (invocation->command) {
    case Command::Help: out << UsageText(); return kExitOk;
    case Command::Version: out << kProgramName << ' ' << RAVIK_VERSION << '\n'; return kExitOk;
    case Command::Devices: return ExitStatusOf(RunDevicesCommand(report).outcome);
    case Command::Window:
        err << Hint("the window is not started from here") << '\n';
        return kExitUsage;
    case Command::Compare:
        return ExitStatusOf(RunCompareCommand({invocation->compare, invocation->file}, report));
    case Command::Serve: {
        const SignalStop signalStop;
        return service::RunServe(invocation->serve, out, err, signalStop.Request());
    }
    case Command::Snapshot:
    case Command::Logo: break;
    }

    // Ctrl+C, SIGTERM, SIGHUP and SIGQUIT stop a device command (a single transfer at once,
    // repeated captures after the one under way); held before the backend starts any thread,
    // so each thread inherits the hold.
    std::optional<SignalStop> signalStop;
    if (invocation->dryRunFile.empty())
        signalStop.emplace();
    const StopRequest& stop = signalStop ? signalStop->Request() : StopRequest::Never();
    const PictureShape shape{invocation->format, invocation->scale};
    if (invocation->command == Command::Snapshot)
        return ExitStatusOf(RunSnapshotCommand({.device = invocation->device,
                                                .file = invocation->file,
                                                .repeat = invocation->repeat,
                                                .stableFrames = invocation->stableFrames,
                                                .retries = invocation->retries,
                                                .shape = shape,
                                                .compare = invocation->compare},
                                               report, stop));
    return ExitStatusOf(RunLogoCommand({.device = invocation->device,
                                        .file = invocation->file,
                                        .fit = invocation->fit,
                                        .dither = invocation->dither,
                                        .dryRunFile = invocation->dryRunFile,
                                        .shape = shape},
                                       report, stop));
}

}  // namespace ravik
