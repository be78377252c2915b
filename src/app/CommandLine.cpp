/*
 * Turns the argument list into an Invocation, runs the command it names and gives back the exit
 * status. Parsing touches no device: RunCommandLine answers help, version and the device list
 * directly, and for the two picture commands it sets the link backend before the function that
 * opens a port runs. Results go to the output stream, while complaints and the progress bar go to
 * the error stream, so a bitmap on standard output stays intact. Lines gathered during a transfer
 * are held back and printed only when it fails, after the bar has ended its own line.
 */
#include "CommandLine.h"

#include "BackendChoice.h"
#include "BitmapFile.h"
#include "ImageSurface.h"
#include "MessageList.h"
#include "PictureFile.h"
#include "Texts.h"
#include "Transfers.h"
#include "Uart.h"
#include "UsbDevices.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string_view>

namespace ravik {
namespace {

constexpr std::string_view kProgramName = "ravik-display";
constexpr std::string_view kStdoutFile = "-";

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

// A lone "-" is not an option, which lets it through as the snapshot's FILE, where it means
// standard output.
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
    if (name == "devices")
        return Command::Devices;
    return std::nullopt;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    // The size test above keeps the start of this range inside the text.
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char a, char b) {
                          // The casts matter for file names with bytes above 127: std::tolower is
                          // undefined for a negative char.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// A bar that redraws one terminal line on every change of position.
class TextProgressBar final : public ProgressIndicator {
public:
    explicit TextProgressBar(std::ostream& err) : err_(err) {}
    // Ends the bar's line on any way out of the command, including returns that never reach an
    // explicit Finish.
    ~TextProgressBar() override { Finish(); }

    void SetPosition(int position) override
    {
        // The clamp also keeps both string lengths below from going negative.
        position = std::clamp(position, 0, 100);
        // An upload puts its indicator back to 0 when it is done; the bar keeps "100%".
        if (position == shown_ || (position == 0 && shown_ == 100))
            return;
        shown_ = position;
        constexpr int kWidth = 40;
        // Rounds down, so 37 gives 14 marks and 26 spaces, and the bar is full only at 100 (99
        // gives 39).
        const int filled = position * kWidth / 100;
        err_ << '\r' << '[' << std::string(filled, '#') << std::string(kWidth - filled, ' ')
             << "] " << position << '%' << std::flush;
    }

    void Finish()
    {
        // Does nothing when no bar was drawn or its line has already been ended, so the destructor
        // can call it again without printing an extra newline.
        if (shown_ >= 0)
            err_ << '\n' << std::flush;
        shown_ = -1;
    }

private:
    std::ostream& err_;
    // The last position drawn. -1 means nothing is on the line, and being outside 0 to 100 it lets
    // a first position of 0 be drawn.
    int shown_ = -1;
};

void PrintLines(const MessageLines& messages, std::ostream& err)
{
    for (const std::string& line : messages.lines)
        err << line << '\n';
}

// The held lines come first and the caption last, so the detail leads up to the verdict;
// TransferFailed keeps the same order.
int LinkFailed(const MessageLines& messages, std::ostream& err)
{
    PrintLines(messages, err);
    err << texts::kLinkFailed << '\n';
    return kExitNoLink;
}

int TransferFailed(const MessageLines& messages, std::ostream& err)
{
    PrintLines(messages, err);
    err << texts::kTransferFailed << '\n';
    return kExitTransferFailed;
}

QImage WhiteScreenPicture()
{
    // QImage leaves the pixels of a new picture uninitialised, so the fill is what gives them a
    // defined value.
    QImage picture(kScreenWidth, kScreenHeight, kPictureFormat);
    picture.fill(Qt::white);
    return picture;
}

std::vector<std::uint8_t> EncodePicture(const QImage& picture)
{
    // ImageSurface is given a picture that is not const, hence the copy; QImage shares pixels
    // until one side is written to. The copy has to outlive the surface, which the encoder reads
    // through the lambda.
    QImage copy = picture;
    const ImageSurface surface(copy);
    return EncodeBitmap24(picture.width(), picture.height(),
                          [&](int y, std::span<Colour> row) { surface.ReadRow(y, row); });
}

bool WriteBitmapToStream(const QImage& picture, std::ostream& out, std::ostream& err)
{
    const std::vector<std::uint8_t> bytes = EncodePicture(picture);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they are flushed, for example on a full disk, so the state
    // of the stream is tested after this.
    out.flush();
    if (!out) {
        err << kProgramName << ": cannot write the picture to standard output\n";
        return false;
    }
    return true;
}

// Written through a temporary file, so a failed write leaves no partial file behind.
bool WritePng(const QString& path, const QImage& picture, std::ostream& err)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&file, "png");
        // commit runs only after a complete write and is what puts the file in place; until then
        // an existing file of that name keeps its contents.
        if (writer.write(picture) && file.commit())
            return true;
    }
    err << QString(texts::kCannotCreateFile).arg(path).toStdString() << '\n';
    return false;
}

int WriteSnapshot(const std::string& file, const QImage& picture, std::ostream& out,
                  std::ostream& err)
{
    if (file == kStdoutFile)
        return WriteBitmapToStream(picture, out, err) ? kExitOk : kExitFileError;
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    // "Shot.PNG" counts as a PNG; every other name, such as "shot.jpg", gets a bitmap whatever its
    // ending says.
    if (EndsWithNoCase(file, ".png"))
        return WritePng(path, picture, err) ? kExitOk : kExitFileError;
    QString error;
    if (!SaveBitmapFile(path, picture, error)) {
        err << error.toStdString() << '\n';
        return kExitFileError;
    }
    return kExitOk;
}

// The snapshot command's device path: a fresh link at 8,000,000 baud, the frame into a white
// 640 x 480 picture, the link closed. Nothing is written unless the whole frame arrived.
int RunSnapshot(const std::string& file, std::ostream& out, std::ostream& err,
                TextProgressBar* progress)
{
    TSerialPort port;
    MessageLines messages;
    if (!InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, FT_STOP_BITS_1,
                     FT_PARITY_NONE, messages))
        return LinkFailed(messages, err);
    QImage picture = WhiteScreenPicture();
    ImageSurface surface(picture);
    // Shows 0% before the first bytes arrive; the bar is optional, so each use of the pointer is
    // guarded.
    if (progress)
        progress->SetPosition(0);
    const bool received = ReceiveImage(port, surface, &messages, progress);
    // The port is closed and the bar ended before the result is looked at, so both happen on
    // success and failure alike and error lines start on a line of their own.
    port.Close();
    if (progress)
        progress->Finish();
    if (!received)
        return TransferFailed(messages, err);
    return WriteSnapshot(file, picture, out, err);
}

// An empty name can reach this, since an empty argument is accepted as FILE, and it gets a text of
// its own.
std::string CannotOpenLogoLine(const std::string& file)
{
    if (file.empty())
        return std::string(texts::kNoLogoChosen);
    return std::string(texts::kCannotOpenLogoBefore) + file + std::string(texts::kCannotOpenLogoAfter);
}

// The logo command's device path: the picture over a link at 8,000,000 baud, then the closing
// command over a fresh link at 2,400 baud.
int RunLogo(const std::string& file, std::ostream& err, TextProgressBar* progress)
{
    QImage picture;
    QString loadError;
    // The picture is loaded before a port is opened, so an unreadable file never touches the
    // device. An empty name skips the loader and leaves loadError empty, so only the caption line
    // is printed.
    if (file.empty() ||
        !LoadPictureFile(QFile::decodeName(QByteArray::fromStdString(file)), picture,
                         loadError)) {
        if (!loadError.isEmpty())
            err << loadError.toStdString() << '\n';
        err << CannotOpenLogoLine(file) << '\n';
        return kExitFileError;
    }
    ImageSurface surface(picture);

    TSerialPort port;
    MessageLines messages;
    if (!InitConnect(port, kTransferBaudRate, kLogoReadTimeoutMs, FT_STOP_BITS_1,
                     FT_PARITY_NONE, messages))
        return LinkFailed(messages, err);
    const bool sent = SaveLogo(port, surface, &messages, progress);
    if (progress)
        progress->Finish();
    if (!sent) {
        port.Close();
        return TransferFailed(messages, err);
    }
    // The picture has already been sent at this point, so kExitNoLink from the logo command does
    // not prove that the device was left alone.
    if (!InitConnect(port, kCommandBaudRate, kCommandReadTimeoutMs, FT_STOP_BITS_1,
                     FT_PARITY_NONE, messages))
        return LinkFailed(messages, err);
    SendKbCommand(port, false);
    port.Close();
    return kExitOk;
}

int RunDevices(std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::vector<std::string> devices = ListUsbDevices(error);
    if (!error.empty()) {
        err << error << '\n';
        return kExitNoLink;
    }
    // Finding no device is a success: the remark goes to the error stream and standard output
    // stays empty, which a script can tell from a failed listing by the exit status.
    if (devices.empty())
        err << "No FTDI device found.\n";
    for (const std::string& device : devices)
        out << device << '\n';
    return kExitOk;
}

}  // namespace

std::string UsageText()
{
    // The exit statuses are written out by hand here, so a change to the kExit constants has to be
    // repeated in this text.
    return "Usage:\n"
           "  ravik-display [--device DEV]                 the window\n"
           "  ravik-display snapshot [--device DEV] FILE   capture the screen into FILE\n"
           "  ravik-display logo [--device DEV] FILE       program FILE as the start-up "
           "picture\n"
           "  ravik-display devices                        list the FTDI devices the usb "
           "backend sees\n"
           "  ravik-display --help | --version\n"
           "\n"
           "DEV:  usb (default: the first FTDI device), sim (the simulated display), or a\n"
           "      serial device path such as /dev/ttyUSB0 or a pseudo-terminal.\n"
           "FILE: for snapshot a Windows bitmap, a PNG when the name ends in .png, or - for a\n"
           "      bitmap on standard output; for logo any picture file the window loads.\n"
           "Exit status: 0 success, 1 the link could not be opened, 2 the transfer failed,\n"
           "      3 a file could not be read or written, 64 a usage error.\n";
}

// One pass from left to right sorts the arguments into options and positionals; the first
// positional then names the command. Help and version return at once, so nothing after them is
// checked, but a bad option before them has already ended the parse. Each empty result comes with
// `error` filled in. With no positionals the Invocation keeps its default command.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error)
{
    Invocation invocation;
    bool deviceGiven = false;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" everything is positional, so a file called "-x.bmp" can still be named.
        if (optionsEnded || !IsOption(arg)) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return OnlyCommand(Command::Help);
        } else if (arg == "--version") {
            return OnlyCommand(Command::Version);
        } else if (arg == "--device" || arg.starts_with("--device=")) {
            if (arg == "--device") {
                if (i + 1 == args.size()) {
                    error = Hint("--device needs a value (usb, sim or a device path)");
                    return std::nullopt;
                }
                // Takes the next argument whatever it looks like, so "--device --help" names a
                // device called "--help". When the option is repeated, the last value wins.
                invocation.device = args[++i];
            } else {
                invocation.device = arg.substr(std::string_view("--device=").size());
            }
            // Catches both "--device=" and an empty separate value. An empty device in the
            // Invocation therefore means that none was given, which RunCommandLine relies on to
            // pick the default.
            if (invocation.device.empty()) {
                error = Hint("--device needs a value (usb, sim or a device path)");
                return std::nullopt;
            }
            deviceGiven = true;
        } else {
            error = Hint("unknown option '" + arg + "'");
            return std::nullopt;
        }
    }
    if (positional.empty())
        return invocation;

    const std::optional<Command> command = CommandNamed(positional.front());
    if (!command) {
        error = Hint("unknown command '" + positional.front() + "'");
        return std::nullopt;
    }
    invocation.command = *command;
    // Cannot wrap around, because the empty list has already returned.
    const std::size_t operands = positional.size() - 1;
    if (*command == Command::Devices) {
        // The list covers all the devices the backend sees, so even a valid --device is refused
        // instead of being silently ignored.
        if (operands != 0 || deviceGiven) {
            error = Hint("devices takes no arguments");
            return std::nullopt;
        }
        return invocation;
    }
    // Snapshot and logo take exactly one FILE: "logo a b" has two operands and is refused before
    // any device is opened.
    if (operands != 1) {
        error = Hint(std::string(operands == 0 ? "missing FILE" : "too many arguments") +
                     " for " + positional.front());
        return std::nullopt;
    }
    invocation.file = positional[1];
    return invocation;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool progressBar)
{
    std::string error;
    const std::optional<Invocation> invocation = ParseCommandLine(args, error);
    if (!invocation) {
        err << error << '\n';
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
    // Opening the window is the caller's task; arriving here with that command is answered as a
    // usage error.
    case Command::Window:
        err << Hint("the window is not started from here") << '\n';
        return kExitUsage;
    case Command::Snapshot:
    case Command::Logo:
        break;
    }

    // RunSnapshot and RunLogo make their ports without naming a backend, so the choice has to be
    // in place before either is called.
    UseLinkBackend(ChooseBackend(invocation->device.empty() ? kDefaultDevice
                                                             : invocation->device));
    // Held for the rest of the function, so the pointer passed on stays valid; without a bar that
    // pointer is null and nothing is drawn.
    std::optional<TextProgressBar> bar;
    if (progressBar)
        bar.emplace(err);
    TextProgressBar* progress = bar ? &*bar : nullptr;
    if (invocation->command == Command::Snapshot)
        return RunSnapshot(invocation->file, out, err, progress);
    return RunLogo(invocation->file, err, progress);
}

}  // namespace ravik
