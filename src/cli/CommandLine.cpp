#include "CommandLine.h"

#include "BackendChoice.h"
#include "BitmapFile.h"
#include "DeviceCommands.h"
#include "ImageSurface.h"
#include "LinkInterrupt.h"
#include "LinkSteps.h"
#include "LogoPreparation.h"
#include "MemorySurface.h"
#include "MessageList.h"
#include "PictureFile.h"
#include "Texts.h"
#include "Uart.h"
#include "UsbDevices.h"

#include <QFile>
#include <QString>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <ostream>
#include <string_view>

namespace ravik {
namespace {

constexpr std::string_view kProgramName = "ravik-display";
constexpr std::string_view kStdoutFile = "-";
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

QString PathOf(const std::string& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file));
}

// Copies every row of `from` into `to`, which have the same size.
void CopyRows(const PixelSurface& from, PixelSurface& to, int width, int height)
{
    std::vector<Colour> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        from.ReadRow(y, row);
        to.WriteRow(y, row);
    }
}

std::optional<Command> CommandNamed(std::string_view name)
{
    if (name == "snapshot")
        return Command::Snapshot;
    if (name == "logo")
        return Command::Logo;
    if (name == "devices")
        return Command::Devices;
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
        err_ << '\r' << '[' << std::string(filled, '#') << std::string(kWidth - filled, ' ')
             << "] " << position << '%' << std::flush;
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

void PrintLines(const MessageLines& messages, std::ostream& err)
{
    for (const std::string& line : messages.lines)
        err << line << '\n';
}

// After Ctrl+C or SIGTERM the device's lines only tell of the cut-short transfer: one line says
// what happened instead.
int Interrupted(int signal, std::string_view whatBecameOfIt, std::ostream& err)
{
    err << (signal == SIGTERM ? texts::kStoppedBySigterm : texts::kStoppedBySigint)
        << whatBecameOfIt << '\n';
    return InterruptedExitCode(signal);
}

// The device's own lines, the error caption, then why in plain words. `stopped` is what became
// of the command, should a signal be what ended it.
int Failed(const MessageLines& messages, const char* caption, bool linkOpened, int exitCode,
           std::string_view stopped, std::ostream& err)
{
    if (const int signal = TransferInterrupted())
        return Interrupted(signal, stopped, err);
    PrintLines(messages, err);
    err << caption << '\n' << texts::ReasonLine(LastLinkFailure(), linkOpened) << '\n';
    return exitCode;
}

int LinkFailed(const MessageLines& messages, std::string_view stopped, std::ostream& err)
{
    return Failed(messages, texts::kLinkFailed, false, kExitNoLink, stopped, err);
}

int TransferFailed(const MessageLines& messages, std::string_view stopped, std::ostream& err)
{
    return Failed(messages, texts::kTransferFailed, true, kExitTransferFailed, stopped, err);
}

// A command that ran to its end, unless a signal came before.
int Done(int exitCode, std::string_view stopped, std::ostream& err)
{
    if (const int signal = TransferInterrupted())
        return Interrupted(signal, stopped, err);
    return exitCode;
}

std::vector<std::uint8_t> EncodePicture(const MemorySurface& picture)
{
    return EncodeBitmap24(picture.Width(), picture.Height(),
                          [&](int y, std::span<Colour> row) { picture.ReadRow(y, row); });
}

bool WriteBitmapToStream(const MemorySurface& picture, std::ostream& out, std::ostream& err)
{
    const std::vector<std::uint8_t> bytes = EncodePicture(picture);
    errno = 0;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        // A reader that has gone (a closed pipe) gives EPIPE: SIGPIPE is ignored here.
        const int reason = errno;
        err << kProgramName << ": cannot write the picture to standard output"
            << (reason ? std::string(": ") + std::strerror(reason) : std::string())
            << "; check what reads it\n";
        return false;
    }
    return true;
}

bool SaveEncoded(const std::string& file, const MemorySurface& picture, const QByteArray& format,
                 std::ostream& err)
{
    QImage image(picture.Width(), picture.Height(), kPictureFormat);
    ImageSurface surface(image);
    CopyRows(picture, surface, picture.Width(), picture.Height());
    QString error;
    if (!SaveEncodedFile(PathOf(file), image, format, error)) {
        err << error.toStdString() << texts::kChooseAnotherFile << '\n';
        return false;
    }
    return true;
}

// Loads the logo's picture file and turns it into the frame the device receives. On failure
// `error` holds the reason the picture could not be loaded.
bool PrepareLogo(const Invocation& invocation, MemorySurface& frame, std::string& error)
{
    QImage picture;
    QString loadError;
    if (!LoadPictureByContent(PathOf(invocation.file), invocation.fit, picture, loadError)) {
        error = loadError.toStdString();
        return false;
    }
    QImage prepared =
        PrepareLogoFrame(picture, {.fit = invocation.fit, .dither = invocation.dither});
    const ImageSurface surface(prepared);
    CopyRows(surface, frame, frame.Width(), frame.Height());
    return true;
}

bool SaveBitmap(const std::string& file, const MemorySurface& picture, std::ostream& err)
{
    QString error;
    if (!SaveFileBytes(PathOf(file), EncodePicture(picture), error)) {
        err << error.toStdString() << texts::kChooseAnotherFile << '\n';
        return false;
    }
    return true;
}

int WriteSnapshot(const std::string& file, const MemorySurface& picture,
                  std::ostream& out, std::ostream& err)
{
    if (file == kStdoutFile)
        return WriteBitmapToStream(picture, out, err) ? kExitOk : kExitFileError;
    // The exact bitmap for .bmp or no extension, otherwise the format the extension names
    // (checked when the command line was read).
    const QByteArray format = OutputFormatFor(PathOf(file)).value_or("bmp");
    const bool written =
        format == "bmp" ? SaveBitmap(file, picture, err) : SaveEncoded(file, picture, format, err);
    return written ? kExitOk : kExitFileError;
}

// The snapshot command's device path: a fresh link at 8,000,000 baud, the frame into a white
// 640 x 480 picture, the link closed. Nothing is written unless the whole frame arrived.
int RunSnapshot(const std::string& file, std::ostream& out, std::ostream& err,
                TextProgressBar* progress)
{
    TSerialPort port;
    MessageLines messages;
    MemorySurface picture;  // white, 640 x 480
    const DeviceCommandResult result = TakeSnapshot(port, picture, messages, progress, [progress] {
        if (progress)
            progress->SetPosition(0);
    });
    if (result == DeviceCommandResult::NoLink)
        return LinkFailed(messages, texts::kSnapshotStopped, err);
    if (progress)
        progress->Finish();
    if (result == DeviceCommandResult::TransferFailed)
        return TransferFailed(messages, texts::kSnapshotStopped, err);
    // A signal that came after the last block still means nothing is written.
    if (const int signal = TransferInterrupted())
        return Interrupted(signal, texts::kSnapshotStopped, err);
    return WriteSnapshot(file, picture, out, err);
}

// The logo command's device path: the picture over a link at 8,000,000 baud, then the closing
// command over a fresh link at 2,400 baud. A dry run writes the frame instead and opens no link.
int RunLogo(const Invocation& invocation, std::ostream& out, std::ostream& err,
            TextProgressBar* progress)
{
    const std::string& file = invocation.file;
    if (file.empty()) {
        err << texts::CannotOpenLogoLine(file) << '\n';
        return kExitFileError;
    }
    MemorySurface picture;
    std::string loadError;
    if (!PrepareLogo(invocation, picture, loadError)) {
        if (!loadError.empty())
            err << loadError << '\n';
        err << texts::CannotOpenLogoLine(file) << '\n';
        return kExitFileError;
    }
    if (!invocation.dryRunFile.empty())
        return WriteSnapshot(invocation.dryRunFile, picture, out, err);

    TSerialPort port;
    MessageLines messages;
    const DeviceCommandResult result = ProgramLogo(port, picture, messages, progress);
    if (progress)
        progress->Finish();
    if (result == DeviceCommandResult::NoLink)
        return LinkFailed(messages, texts::kLogoStopped, err);
    if (result == DeviceCommandResult::TransferFailed)
        return TransferFailed(messages, texts::kLogoStopped, err);
    if (result == DeviceCommandResult::CommandNotWritten) {
        if (!TransferInterrupted())
            err << texts::kKbCommandNotWritten << '\n';
        return TransferFailed(messages, texts::kLogoStopped, err);
    }
    return Done(kExitOk, texts::kLogoStopped, err);
}

// The options that belong to one command: snapshot's --repeat and --interval, logo's --fit,
// --dither and --dry-run.
struct CommandOptions {
    std::optional<int> repeatCount;
    std::optional<std::chrono::milliseconds> interval;
    std::optional<std::string> dryRunFile;
    bool fit = false;
    bool dither = false;
    bool deviceGiven = false;
};

constexpr std::string_view kValueOptions[] = {"--repeat", "--interval", "--dry-run"};

// The name of a command's option that takes a value, given as "--name VALUE" or "--name=VALUE".
std::optional<std::string_view> ValueOptionName(std::string_view arg)
{
    for (const std::string_view name : kValueOptions)
        if (arg == name || (arg.starts_with(name) && arg.size() > name.size() &&
                            arg[name.size()] == '='))
            return name;
    return std::nullopt;
}

// Takes the value of args[i], the option `name`: after its "=" or as the next argument.
bool TakeCommandOption(const std::vector<std::string>& args, std::size_t& i,
                       std::string_view name, CommandOptions& options, std::string& error)
{
    std::string value;
    if (args[i].size() > name.size())
        value = args[i].substr(name.size() + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    const bool givenBefore = (name == "--repeat" && options.repeatCount) ||
                             (name == "--interval" && options.interval) ||
                             (name == "--dry-run" && options.dryRunFile);
    std::string problem;
    if (givenBefore)
        problem = std::string(name) + " is given twice; give it once";
    else if (name == "--repeat" && !(options.repeatCount = ParseRepeatCount(value)))
        problem = "--repeat needs a count (0 or more; 0 repeats until interrupted)";
    else if (name == "--interval" && !(options.interval = ParseIntervalSeconds(value)))
        problem = "--interval needs a number of seconds from 0 to 86400";
    else if (name == "--dry-run" && value.empty())
        problem = "--dry-run needs a file name (or - for standard output)";
    else if (name == "--dry-run")
        options.dryRunFile = value;
    if (!problem.empty())
        error = Hint(problem);
    return problem.empty();
}

// A picture written under `file` needs a writer for its extension ("-" is a bitmap on
// standard output).
bool HasOutputFormat(const std::string& file)
{
    return file == kStdoutFile || OutputFormatFor(PathOf(file)).has_value();
}

// Puts the options into `invocation`, once its command and FILE are known; a usage error
// when an option does not belong to the command or has no effect with another, or FILE
// cannot be what it is for.
bool ApplyCommandOptions(const CommandOptions& options, Invocation& invocation,
                         std::string& error)
{
    const bool snapshotOptions = options.repeatCount || options.interval;
    const bool logoOptions = options.fit || options.dither || options.dryRunFile;
    const bool takesFile =
        invocation.command == Command::Snapshot || invocation.command == Command::Logo;
    const std::string& written =
        invocation.command == Command::Snapshot ? invocation.file : options.dryRunFile.value_or("-");
    std::string_view problem;
    if (takesFile && invocation.file.empty())
        problem = "FILE is empty; give a file name (or - for standard output or input)";
    else if (takesFile && !HasOutputFormat(written))
        problem = "no picture format is known for that extension; use .bmp, .png, .jpg, .ppm "
                  "or no extension";
    else if (options.deviceGiven && options.dryRunFile)
        problem = "--device has no effect with --dry-run, which opens no link";
    else if (snapshotOptions && invocation.command != Command::Snapshot)
        problem = "--repeat and --interval belong to snapshot";
    else if (logoOptions && invocation.command != Command::Logo)
        problem = "--fit, --dither and --dry-run belong to logo";
    else if (options.interval && !options.repeatCount)
        problem = "--interval needs --repeat";
    else if (options.repeatCount && *options.repeatCount != 1 &&
             !NamesEachCapture(invocation.file))
        problem = "with --repeat, FILE needs {n} or {ts}, so that no capture replaces another";
    if (!problem.empty()) {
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
    return std::string(kProgramName) + ": no display: set DISPLAY, or use snapshot, logo or devices";
}

namespace {

bool WritesToStandardOutput(const Invocation& invocation)
{
    return (invocation.command == Command::Snapshot && invocation.file == kStdoutFile) ||
           (invocation.command == Command::Logo && invocation.dryRunFile == kStdoutFile);
}

int RunDevices(std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::vector<UsbDeviceInfo> devices = ListUsbDevices(error);
    if (!error.empty()) {
        err << "The USB devices could not be listed (" << error
            << "); check that this machine's USB works, or try --device sim.\n";
        return kExitNoLink;
    }
    if (devices.empty()) {
        err << "No FTDI device found: plug the display in, or try --device sim.\n";
        return kExitOk;
    }
    out << UsbDeviceTable(devices);
    return kExitOk;
}

}  // namespace

std::string_view DeviceOf(const Invocation& invocation)
{
    return invocation.device.empty() ? kDefaultDevice : std::string_view(invocation.device);
}

std::string UsageText()
{
    return "Usage:\n"
           "  ravik-display [--device DEV]                 the window\n"
           "  ravik-display snapshot [--device DEV] FILE   capture the screen into FILE\n"
           "  ravik-display logo [--device DEV] FILE       program FILE as the start-up "
           "picture\n"
           "  ravik-display devices                        list the FTDI devices the usb "
           "backend sees\n"
           "  ravik-display --help | --version\n"
           "\n"
           "  --verbose           (window and every command) each step of the link on\n"
           "                      standard error: open, reset, line settings, baud rate,\n"
           "                      time-outs, queue drains, close, each with its result\n"
           "\n"
           "snapshot options:\n"
           "  --repeat N          take N captures (0: until Ctrl+C); FILE then holds {n}, the\n"
           "                      capture's number zero-padded to the width of N, and/or {ts},\n"
           "                      its time as YYYYMMDD-HHMMSS (a taken {ts} name gets -2, -3, ...)\n"
           "  --interval SECONDS  from the start of one capture to the next (default 1; 0.5 works)\n"
           "logo options:\n"
           "  --fit               scale the picture to fit 640 x 480 keeping its aspect ratio,\n"
           "                      centred on white (without it: top-left corner, white outside)\n"
           "  --dither            Floyd-Steinberg dithering to the device's 5 bits a channel\n"
           "                      (without it the low bits are dropped)\n"
           "  --dry-run OUT       open no link: write OUT (its format by its extension, as FILE\n"
           "                      of snapshot; - for standard output) as the exact 640 x 480\n"
           "                      frame the device would receive\n"
           "\n"
           "DEV:  usb (default: the first FTDI device), usb:N (device N as devices lists\n"
           "      them), usb:BUS-PORT[.PORT...] (the device on that USB port, e.g. usb:1-2.4),\n"
           "      usb:SERIAL (the device with that serial number), sim (the simulated\n"
           "      display), a serial device path such as /dev/ttyUSB0 or a pseudo-terminal,\n"
           "      or rfc2217://HOST:PORT for a serial port on another machine behind ser2net.\n"
           "FILE: for snapshot, the format its extension names (.bmp or none: the exact\n"
           "      bitmap; .png, .jpg, .ppm, ...), or - for a bitmap on standard output (not a\n"
           "      terminal); for logo any picture Qt reads, known by its content, or - for\n"
           "      standard input.\n"
           "Exit status: 0 success, 1 the link could not be opened, 2 the transfer failed,\n"
           "      3 a file could not be read or written, 64 a usage error, 130 stopped by\n"
           "      Ctrl+C, 143 stopped by SIGTERM.\n";
}

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error)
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
    if (*command == Command::Devices) {
        if (operands != 0 || options.deviceGiven) {
            error = Hint("devices takes no arguments");
            return std::nullopt;
        }
        if (!ApplyCommandOptions(options, invocation, error))
            return std::nullopt;
        return invocation;
    }
    if (operands != 1) {
        error = Hint(std::string(operands == 0 ? "missing FILE" : "too many arguments") +
                     " for " + positional.front());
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
    switch (invocation->command) {
    case Command::Help:
        out << UsageText();
        return kExitOk;
    case Command::Version:
        out << kProgramName << ' ' << RAVIK_VERSION << '\n';
        return kExitOk;
    case Command::Devices:
        return RunDevices(out, err);
    case Command::Window:
        err << Hint("the window is not started from here") << '\n';
        return kExitUsage;
    case Command::Snapshot:
    case Command::Logo:
        break;
    }

    // A single command's transfer ends early on Ctrl+C or SIGTERM; repeated captures hold
    // them themselves. Held before the backend starts any thread, so each thread inherits it.
    std::optional<InterruptHold> interruptHold;
    if (invocation->dryRunFile.empty() && !invocation->repeat)
        interruptHold.emplace(InterruptHold::Transfers::Stop);
    if (invocation->dryRunFile.empty())
        UseLinkBackend(ChooseBackend(DeviceOf(*invocation)));
    std::optional<ScopedLinkStepSink> stepLines;
    if (invocation->verbose)
        stepLines.emplace([&err](std::string_view line) { err << line << '\n' << std::flush; });
    std::optional<TextProgressBar> bar;
    if (progressBar)
        bar.emplace(err);
    TextProgressBar* progress = bar ? &*bar : nullptr;
    if (invocation->command == Command::Snapshot && invocation->repeat)
        return RunRepeatedCaptures(invocation->file, *invocation->repeat,
                                   [&](const std::string& file) {
                                       const int code = RunSnapshot(file, out, err, progress);
                                       if (code == kExitOk)
                                           out << file << std::endl;  // one name a capture
                                       return code;
                                   });
    if (invocation->command == Command::Snapshot)
        return RunSnapshot(invocation->file, out, err, progress);
    return RunLogo(*invocation, out, err, progress);
}

}  // namespace ravik
