// SPDX-License-Identifier: Apache-2.0
#include "CommandLine.h"

#include "BackendChoice.h"
#include "DevicesCommand.h"
#include "JUnitReport.h"
#include "LaunchChoice.h"
#include "NumberText.h"
#include "RepeatCapture.h"
#include "ResultJson.h"
#include "SignalStop.h"
#include "StreamReport.h"
#include "Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace ravik {
namespace {

constexpr std::string_view kProgramName = "ravik-display";
constexpr std::string_view kStandardStream = kStandardOutputName;  // "-": stdin or stdout

struct CommandSpec {
    std::string_view name;
    Command command;
    std::string_view synopsis;  // after the program's name
    TrText what;
};

// The row with the empty name stands for running without a command. It has to stay first, because
// SpecOf falls back to kCommands[0] for Help and Version, which have no row.
constexpr CommandSpec kCommands[] = {
    {"", Command::Window, "[--device DEV] [--from-menu]", TrNoop("CommandLine", "the window")},
    {"snapshot", Command::Snapshot, "snapshot [--device DEV] FILE",
     TrNoop("CommandLine", "capture the screen into FILE")},
    {"logo", Command::Logo, "logo [--device DEV] FILE",
     TrNoop("CommandLine", "program FILE as the start-up picture")},
    {"compare", Command::Compare, "compare REFERENCE ACTUAL",
     TrNoop("CommandLine", "check a picture against a reference\n"
                           "(REFDIR ACTDIR: every picture of a directory)")},
    {"wait", Command::Wait, "wait [--device DEV] REFERENCE...",
     TrNoop("CommandLine", "snapshots until the screen matches one")},
    {"find", Command::Find, "find [--device DEV] TEMPLATE [SCREEN]",
     TrNoop("CommandLine", "where TEMPLATE is on the screen")},
    {"devices", Command::Devices, "devices",
     TrNoop("CommandLine", "list the FTDI devices the usb backend sees")},
    {"serve", Command::Serve, "serve [--device DEV] [--listen HOST:PORT]",
     TrNoop("CommandLine", "share the device over HTTP: the\n"
                           "frame, a video stream, a web page")},
};
// The description column starts two places further on, at 47. The leading spaces, the program's
// name and a space use 16 characters, so a synopsis of up to 30 characters shares its line with
// the description.
constexpr std::size_t kSynopsisWidth = 45;

// Null when no row has that word. The empty name is passed over, so an empty argument is an
// unknown command and not the window.
const CommandSpec* CommandNamed(std::string_view name)
{
    for (const CommandSpec& command : kCommands)
        if (!command.name.empty() && command.name == name)
            return &command;
    return nullptr;
}

const CommandSpec& SpecOf(Command command)
{
    for (const CommandSpec& spec : kCommands)
        if (spec.command == command)
            return spec;
    return kCommands[0];
}

std::string Hint(std::string_view problem)
{
    return Fill(Tr("CommandLine", "ravik-display: %1; try 'ravik-display --help'"), {problem});
}

// A lone "-" is not an option, as it names standard input or output. "--" does pass this test, so
// ParseCommandLine has to look for it separately.
bool IsOption(std::string_view arg)
{
    return arg.size() > 1 && arg.front() == '-';
}

// Puts the description in a column of its own. "devices" makes a line of 23 characters, padded to
// 47 before its text; the serve synopsis makes 57, so its description starts on the next line
// after 47 spaces.
std::string SynopsisLine(const CommandSpec& command)
{
    const std::string indent(kSynopsisWidth + 2, ' ');
    std::string line = "  " + std::string(kProgramName) + " " + std::string(command.synopsis);
    if (line.size() + 1 > indent.size())
        line += "\n" + indent;
    else
        line.resize(indent.size(), ' ');
    // A line feed within the description is followed by the indent, so its later lines stand under
    // the first.
    for (const char c : Tr(command.what)) {
        line += c;
        if (c == '\n')
            line += indent;
    }
    return line + "\n";
}

std::string UnknownOption(std::string_view name)
{
    std::vector<std::string_view> names;
    for (const OptionSpec& option : Options())
        names.push_back(option.name);
    const std::string_view meant = ClosestWord(name, names);
    if (meant.empty())
        return Fill(Tr("CommandLine", "unknown option '%1'"), {name});
    return Fill(Tr("CommandLine", "unknown option '%1' (did you mean %2?)"), {name, meant});
}

// For "shot.bmp" the answer proposes "ravik-display snapshot shot.bmp", as %1 is used twice. The
// test for a dot or slash comes before the search for a similar word, so a path is never compared
// with the command names.
std::string UnknownCommand(std::string_view word)
{
    // A picture's name where the command belongs: the snapshot command was probably meant.
    if (word.find('.') != std::string_view::npos || word.find('/') != std::string_view::npos)
        return Fill(Tr("CommandLine",
                       "unknown command '%1' (did you mean 'ravik-display snapshot %1'?)"),
                    {word});
    std::vector<std::string_view> names;
    for (const CommandSpec& command : kCommands)
        if (!command.name.empty())
            names.push_back(command.name);
    const std::string_view meant = ClosestWord(word, names);
    if (meant.empty())
        return Fill(Tr("CommandLine", "unknown command '%1'"), {word});
    return Fill(Tr("CommandLine", "unknown command '%1' (did you mean %2?)"), {word, meant});
}

// --help (or -h) and --version answer whatever else is given; --help after a command gives that
// command's own options. Options after "--" are operands.
std::optional<Invocation> HelpOrVersion(const std::vector<std::string>& args)
{
    std::optional<Invocation> asked;
    Command named = Command::Window;
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        // The first command word counts, before or after the option: "--help logo" and "logo
        // --help" both give Logo. CommandNamed never yields Window, so Window here means that none
        // has been found yet.
        if (const CommandSpec* command = CommandNamed(arg); command && named == Command::Window)
            named = command->command;
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            // The first request wins, so "--version --help" prints the version. The loop still
            // goes on, for a command word may follow.
            if (!asked) {
                asked.emplace();
                asked->command = arg == "--version" ? Command::Version : Command::Help;
            }
        }
    }
    if (asked)
        asked->helpFor = named;
    return asked;
}

// The options given, in order, with their values taken.
struct GivenOptions {
    // Filled by each option's take. A value here does not tell whether its option was given or the
    // default stands; `given` is for that.
    OptionValues values;
    // The specs FindOption returned, in the order of the command line, which is also the order in
    // which MisplacedOption looks for a misfit.
    std::vector<const OptionSpec*> given;

    bool Has(std::string_view name) const
    {
        return std::any_of(given.begin(), given.end(),
                           [&](const OptionSpec* option) { return option->name == name; });
    }
};

// Takes one option at args[i] (and its value, which may be the next argument).
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, GivenOptions& options,
                std::string& problem)
{
    const std::string_view arg = args[i];
    const std::size_t equals = arg.find('=');
    // Only a long option is split at "=": "--scale=2" gives the name --scale and the value 2. The
    // first "=" splits, so the value itself may hold more of them.
    const bool inline_ = arg.starts_with("--") && equals != std::string_view::npos;
    const std::string_view name = inline_ ? arg.substr(0, equals) : arg;
    const OptionSpec* option = FindOption(name);
    if (!option) {
        problem = UnknownOption(name);
        return false;
    }
    if (options.Has(option->name)) {
        problem = Fill(Tr("CommandLine", "%1 is given twice; give it once"), {option->name});
        return false;
    }
    options.given.push_back(option);
    std::string_view value;
    switch (option->value) {
    case OptionValue::None:
        if (inline_) {
            problem = Fill(Tr("CommandLine", "%1 takes no value"), {option->name});
            return false;
        }
        break;
    case OptionValue::Required:
        // The next argument is taken whatever it looks like, so "--mask -" gives a dash as the
        // value. Stepping i makes the loop in ParseCommandLine pass over it. With no argument left
        // the value stays empty, and take decides about that.
        if (inline_)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        break;
    case OptionValue::Optional:
        // Only a number is its value, so "--stable shot.png" keeps its FILE.
        if (inline_) {
            value = arg.substr(equals + 1);
            // An "=" with nothing after it is refused here, since take could not tell it from an
            // option given without a value.
            if (value.empty()) {
                problem = NeedsLine(*option);
                return false;
            }
        } else if (i + 1 < args.size() &&
                   ParseWholeNumber(args[i + 1], 0, std::numeric_limits<long>::max())) {
            // "--stable 3 shot.png" takes the 3 and leaves the FILE. A FILE named just 3 would be
            // taken as the value in this place.
            value = args[++i];
        }
        break;
    }
    // Emptied so that, after a failed take, an empty string means that take gave no reason, and
    // the general line from NeedsLine is used.
    problem.clear();
    if (option->take(value, options.values, problem))
        return true;
    if (problem.empty())
        problem = NeedsLine(*option);
    return false;
}

// Why an option does not fit the command, or nothing when every one does.
std::optional<std::string> MisplacedOption(const GivenOptions& options, Command command)
{
    // Each command has its bit: `forms` holds those of the commands an option belongs to,
    // needsOptionIn those in which it depends on another option. The first misfit in the order
    // given is the one reported.
    const unsigned form = FormBit(command);
    for (const OptionSpec* option : options.given) {
        if (option->name == "--help" || option->name == "--version")
            continue;
        if ((option->forms & form) == 0)
            return Fill(Tr("CommandLine", "%1 belongs to %2"),
                        {option->name, Tr(option->belongsTo)});
        if (!option->needsOption.empty() && (option->needsOptionIn & form) != 0 &&
            !options.Has(option->needsOption))
            return Fill(Tr("CommandLine", "%1 needs %2"), {option->name, option->needsOption});
    }
    return std::nullopt;
}

// The operands each command takes, or why they do not fit.
std::optional<std::string> OperandProblem(Command command, const std::vector<std::string>& operands)
{
    // The counts checked here let FillInvocation use front(), operands[0] and operands[1] without
    // testing again, so a count loosened here needs a look there too.
    switch (command) {
    // The window has no operands to refuse: ParseCommandLine takes the first positional argument
    // as the command, or fails on it.
    case Command::Window:
    case Command::Help:
    case Command::Version: return std::nullopt;
    case Command::Devices:
        if (!operands.empty())
            return Tr("CommandLine", "devices takes no arguments");
        return std::nullopt;
    case Command::Serve:
        if (!operands.empty())
            return Tr("CommandLine", "serve takes no arguments, only options");
        return std::nullopt;
    case Command::Compare:
        if (operands.size() != 2)
            return Tr("CommandLine",
                      "compare takes REFERENCE and ACTUAL, two picture files (or two directories)");
        return std::nullopt;
    case Command::Wait:
        if (operands.empty())
            return Tr("CommandLine", "wait needs at least one REFERENCE");
        return std::nullopt;
    case Command::Find:
        if (operands.empty() || operands.size() > 2)
            return Tr("CommandLine", "find takes TEMPLATE and, when not from the device, SCREEN");
        return std::nullopt;
    case Command::Snapshot:
    case Command::Logo:
        if (operands.size() != 1)
            return Fill(operands.empty() ? Tr("CommandLine", "missing FILE for %1")
                                         : Tr("CommandLine", "too many arguments for %1"),
                        {SpecOf(command).name});
        // An empty name, as a quoted but unset shell variable gives, passes the count and needs a
        // test of its own.
        if (operands.front().empty())
            return Tr("CommandLine",
                      "FILE is empty; give a file name (or - for standard output or input)");
        return std::nullopt;
    }
    return std::nullopt;
}

// These are the two cases in which a picture goes to standard output. They rule out --json in
// CombinationProblem and a terminal in RunCommandLine.
bool WritesToStandardOutput(const Invocation& invocation)
{
    return (invocation.command == Command::Snapshot &&
            invocation.snapshot.file == kStandardStream) ||
           (invocation.command == Command::Logo && invocation.logo.dryRunFile == kStandardStream);
}

// The checks that need the command, its operands and its options together.
std::optional<std::string> CombinationProblem(const Invocation& invocation,
                                              const GivenOptions& options)
{
    // Most tests read the filled invocation, so FillInvocation has to run first. The first test
    // that fails ends the function, so their order decides which message the user sees when
    // several apply.
    const OptionValues& v = options.values;
    if (options.Has("--device") && options.Has("--dry-run"))
        return Tr("CommandLine", "--device has no effect with --dry-run, which opens no link");
    if (invocation.command == Command::Serve)
        return service::ServeOptionsProblem(invocation.serve);
    if (v.json && WritesToStandardOutput(invocation))
        return Tr("CommandLine",
                  "--json gives its result on standard output; write the picture to a file");
    if (v.junitFile == kStandardStream || v.saveFile == kStandardStream)
        return Tr("CommandLine", "--junit and --save need a file name");
    if (invocation.command == Command::Find && invocation.find.screenFile.size() &&
        options.Has("--device"))
        return Tr("CommandLine", "find looks on SCREEN or on the device; drop SCREEN or --device");
    if (invocation.command == Command::Compare) {
        const bool referenceDir = IsDirectoryPath(invocation.compare.request.reference);
        const bool actualDir = IsDirectoryPath(invocation.compare.actual);
        if (referenceDir != actualDir)
            return Tr("CommandLine",
                      "compare takes two picture files or two directories, not one of each");
        if (referenceDir && (options.Has("--mask") || options.Has("--diff")))
            return Tr("CommandLine", "--mask and --diff are for two pictures; with directories "
                                     "--report DIR holds the difference pictures");
        if (!referenceDir && (options.Has("--report") || options.Has("--jobs")))
            return Tr("CommandLine", "--report and --jobs are for two directories");
    }
    // wait keeps its difference file in its own options, so the test of `request` further down
    // does not see it.
    if (invocation.command == Command::Wait && invocation.wait.diffFile == kStandardStream)
        return Tr("CommandLine",
                  "--diff needs a file name: standard output carries the result line");
    const SnapshotOptions& snapshot = invocation.snapshot;
    if (invocation.command == Command::Snapshot) {
        // A count of 1 makes one file, so a plain name such as shot.png will do. With any other
        // count the name has to change from capture to capture.
        if (v.repeatCount && *v.repeatCount != 1 && !NamesEachCapture(snapshot.file))
            return Tr("CommandLine",
                      "with --repeat, FILE needs {n} or {ts}, so that no capture replaces another");
        if (v.repeatCount && options.Has("--expect"))
            return Tr("CommandLine", "--expect checks one capture; drop --repeat");
    }
    // Only a command that writes a picture has an output format to check: snapshot its FILE,
    // otherwise the file of --dry-run.
    const bool writes = invocation.command == Command::Snapshot || options.Has("--dry-run");
    if (writes) {
        const std::string& written = invocation.command == Command::Snapshot ? snapshot.file
                                                                             : v.dryRunFile;
        std::string problem;
        // Settling the format now makes a name or format that does not fit a usage error, reported
        // before any command runs or a link is opened.
        const std::optional<OutputFormat> format = OutputFormatOf(written, v.format, problem);
        if (!format)
            return problem;
        if (format->ours == PictureFormat::Rgb555 && v.scale != 1)
            return Tr("CommandLine", "a .rgb555 file holds the frame as it is; drop --scale");
    }
    // "-" is standard input for every picture read and standard output for the one picture a
    // command writes; a difference picture or a reference written is always a file.
    const CompareRequest& request =
        invocation.command == Command::Compare ? invocation.compare.request : snapshot.compare;
    // FillInvocation fills a request for snapshot and compare; for the other commands this one
    // still has its defaults.
    if (request.diff == kStandardStream)
        return Tr("CommandLine",
                  "--diff needs a file name: standard output carries the result line");
    if (request.update && request.reference == kStandardStream)
        return Tr("CommandLine", "--update writes the reference, which cannot be standard input; "
                                 "give its file name");
    // Stays empty for the other commands, so the count below is 0. For "compare - shot.png --mask
    // -" it is 2 and the command is refused, as the first picture would use up the stream.
    std::vector<std::string_view> read;
    if (invocation.command == Command::Compare)
        read = {request.reference, invocation.compare.actual, request.mask};
    else if (invocation.command == Command::Snapshot)
        read = {request.reference, request.mask};
    if (std::count(read.begin(), read.end(), kStandardStream) > 1)
        return Tr("CommandLine", "only one picture can come from standard input (-); give the "
                                 "others' file names");
    return std::nullopt;
}

// Copies the option values into the structure of the one command chosen, and into the fields all
// commands share. It indexes the operands, so OperandProblem must have accepted them. It refuses
// nothing itself; CombinationProblem judges the result.
void FillInvocation(Invocation& invocation, const std::vector<std::string>& operands,
                    const OptionValues& v)
{
    invocation.device = v.device;
    invocation.verbose = v.verbose;
    invocation.fromMenu = v.fromMenu;
    const PictureShape shape{v.format, v.scale};
    // Starts out as snapshot needs it, with the reference from --expect; compare puts its first
    // operand there instead.
    CompareRequest request{.reference = v.expectFile,
                           .mask = v.maskFile,
                           .diff = v.diffFile,
                           .limits = v.limits,
                           .update = v.update};
    switch (invocation.command) {
    case Command::Snapshot:
        invocation.snapshot = {.device = v.device,
                               .file = operands.front(),
                               .repeat = std::nullopt,
                               .stableFrames = v.stableFrames,
                               .retries = v.retries,
                               .shape = shape,
                               .compare = request,
                               .frameSha256 = v.json};
        // Without --repeat the optional stays empty. With it but without --interval, the default
        // is read from RepeatOptions, so it is set in one place.
        if (v.repeatCount)
            invocation.snapshot.repeat = RepeatOptions{
                .count = *v.repeatCount, .interval = v.interval.value_or(RepeatOptions{}.interval)};
        break;
    case Command::Logo:
        invocation.logo = {.device = v.device,
                           .file = operands.front(),
                           .fit = v.fit,
                           .crop = v.crop,
                           .dither = v.dither,
                           .dryRunFile = v.dryRunFile,
                           .shape = shape};
        break;
    case Command::Compare:
        request.reference = operands[0];
        request.frameSha256 = v.json;
        invocation.compare = {.request = request, .actual = operands[1]};
        break;
    case Command::Serve:
        invocation.serve.device = v.device;
        if (!v.listen.empty())
            invocation.serve.listen = v.listen;
        invocation.serve.tokenFile = v.tokenFile;
        invocation.serve.allowLogo = v.allowLogo;
        invocation.serve.verbose = v.verbose;
        break;
    case Command::Wait:
        invocation.wait = {.device = v.device,
                           .references = operands,
                           .timeout = v.timeout.value_or(kDefaultWaitTimeout),
                           .interval = v.interval.value_or(std::chrono::milliseconds(0)),
                           .saveFile = v.saveFile,
                           .diffFile = v.diffFile,
                           .limits = v.limits};
        break;
    case Command::Find:
        invocation.find.templateFile = operands[0];
        // An empty screenFile means the device; RunCommandLine counts find among the commands that
        // open a link only then.
        invocation.find.screenFile = operands.size() > 1 ? operands[1] : std::string();
        invocation.find.device = v.device;
        invocation.find.search = {.tolerance = v.limits.tolerance,
                                  .region = v.region,
                                  .all = v.all};
        invocation.find.regionText = v.regionText;
        break;
    case Command::Window:
    case Command::Devices:
    case Command::Help:
    case Command::Version: break;
    }
    invocation.json = v.json;
    invocation.junitFile = v.junitFile;
    // invocation.compare is filled for directories too, because CombinationProblem reads the two
    // paths from it. With just one directory this block is skipped and that function refuses the
    // pair.
    if (invocation.command == Command::Compare && IsDirectoryPath(operands[0]) &&
        IsDirectoryPath(operands[1])) {
        invocation.directories = true;
        invocation.directoryCompare = {.referenceDir = operands[0],
                                       .actualDir = operands[1],
                                       .limits = v.limits,
                                       .reportDir = v.reportDir,
                                       .update = v.update,
                                       .jobs = v.jobs};
    }
}

// Help and version text are result lines too: a reader that has gone is exit 3, as for any.
int PrintedOrFailed(std::string_view text, CommandReport& report)
{
    // One final line feed is dropped, so that UsageText, which ends in one, reaches Result in the
    // same form as a line without it.
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    std::string problem;
    if (report.Result(text, problem))
        return kExitOk;
    report.Note(problem.empty()
                    ? Tr("CommandLine", "ravik-display: cannot write to standard output; check "
                                        "what reads it")
                    : Fill(Tr("CommandLine", "ravik-display: cannot write to standard output: %1; "
                                             "check what reads it"),
                           {problem}));
    return kExitFileError;
}

// Whether the arguments ask for a JSON result, though they could not be read.
bool AsksForJson(const std::vector<std::string>& args)
{
    // Searches the raw arguments, as a failed ParseCommandLine hands back no options. It stops at
    // "--", after which --json would be an operand.
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
    }
    return false;
}

// The command the arguments name, for a JSON result when they could not be read.
std::string NamedCommand(const std::vector<std::string>& args)
{
    // The first argument that is a command word is used, wherever it stands; with none, the JSON
    // result gets an empty name.
    for (const std::string& arg : args)
        if (const CommandSpec* command = CommandNamed(arg))
            return std::string(command->name);
    return {};
}

// The JUnit XML file and the JSON object a command's outcome gives, then its exit status.
int Finished(const Invocation& invocation, CommandOutcome outcome,
             const std::vector<UsbDeviceInfo>* devices, TextOut& out, CommandReport& report)
{
    // The outcome is a copy, since the report file can still change it. The JUnit file comes
    // before the status and the JSON object, so that both take in whether it could be written.
    const std::string command(SpecOf(invocation.command).name);
    if (!invocation.junitFile.empty()) {
        std::string error;
        if (WriteJUnitFile(invocation.junitFile, command, JUnitCasesOf(command, outcome), error)) {
            outcome.files.push_back(invocation.junitFile);
        } else {
            const std::string line = Fill(
                Tr("CommandLine", "ravik-display: %1; choose another name or folder for --junit"),
                {error});
            report.Note(line);
            // A failure of the command itself is kept; a report file that could not be written
            // only turns a success into a failure.
            if (!outcome.Failed())
                outcome.Fail(Failure::File, line);
        }
    }
    const int status = ExitStatusOf(outcome);
    if (invocation.json) {
        out << ResultJson(command, status, outcome, devices);
        out.Flush();
        if (out.Failed()) {
            const int reason = out.FailureReason();
            report.Note(reason ? Fill(Tr("CommandLine", "ravik-display: cannot write the result "
                                                        "to standard output: %1; check what "
                                                        "reads it"),
                                      {std::strerror(reason)})
                               : Tr("CommandLine", "ravik-display: cannot write the result to "
                                                   "standard output; check what reads it"));
            // A failure the command already had remains the exit status; only success becomes
            // kExitFileError.
            return status == kExitOk ? kExitFileError : status;
        }
    }
    return status;
}

}  // namespace

// Works in a fixed order: help and version, the split into options and positional arguments, the
// command from the first of the latter, then the checks. The steps build on each other:
// FillInvocation needs the counts OperandProblem has checked, and CombinationProblem needs the
// filled invocation. On failure `error` holds the complete line to print, without its line feed,
// and the result is empty.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    if (std::optional<Invocation> asked = HelpOrVersion(args))
        return asked;
    GivenOptions options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    std::string problem;
    // An index rather than a range loop, because TakeOption moves i past a value it has taken.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options and operands may be mixed: "snapshot --device sim shot.bmp" and "snapshot
        // shot.bmp --device sim" read alike. After "--" everything is positional, which lets a
        // FILE begin with a dash.
        if (optionsEnded || !IsOption(arg)) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (!TakeOption(args, i, options, problem)) {
            error = Hint(problem);
            return std::nullopt;
        }
    }
    Invocation invocation;
    if (!positional.empty()) {
        // The command is the first positional argument, not the first argument, so options may
        // stand before it.
        const CommandSpec* command = CommandNamed(positional.front());
        if (!command) {
            error = Hint(UnknownCommand(positional.front()));
            return std::nullopt;
        }
        invocation.command = command->command;
        positional.erase(positional.begin());
    }
    std::optional<std::string> wrong = OperandProblem(invocation.command, positional);
    if (!wrong)
        wrong = MisplacedOption(options, invocation.command);
    if (!wrong) {
        FillInvocation(invocation, positional, options.values);
        wrong = CombinationProblem(invocation, options);
    }
    // Comes last, so that a mistake in the usage itself is named first. Only a device given with
    // --device is looked at, not the default.
    if (!wrong && options.Has("--device"))
        if (const std::optional<std::string> meant = DeviceMeant(options.values.device))
            wrong = Fill(Tr("CommandLine", "there is no device '%1' (did you mean --device %2?)"),
                         {options.values.device, *meant});
    if (wrong) {
        error = Hint(*wrong);
        return std::nullopt;
    }
    return invocation;
}

// One of the three is enough, and a variable set to nothing counts as absent. QT_QPA_PLATFORM is
// among them since Qt can run on a platform such as offscreen, which needs no display server.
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
    return Tr("CommandLine", "ravik-display: no display: set DISPLAY, or use snapshot, logo or "
                             "devices");
}

// The view points into `invocation` or to the constant, so the result must not be kept longer than
// the invocation passed in.
std::string_view DeviceOf(const Invocation& invocation)
{
    return invocation.device.empty() ? kDefaultDevice : std::string_view(invocation.device);
}

// Window, the value HelpOrVersion leaves when no command is named, gives the whole help. Any other
// command gives its own synopsis and the options for its bit.
std::string UsageText(Command command)
{
    const std::string usage = Tr("CommandLine", "Usage:") + "\n";
    if (command != Command::Window)
        return usage + SynopsisLine(SpecOf(command)) + "\n" + OptionsHelp(FormBit(command)) + "\n" +
               Tr("CommandLine",
                  "The device, the files and the exit statuses: ravik-display --help") +
               "\n";
    std::string text = usage;
    for (const CommandSpec& spec : kCommands)
        text += SynopsisLine(spec);
    text += Tr("CommandLine",
               "  ravik-display COMMAND --help                 the options of one command\n"
               "  ravik-display --help | --version\n");
    text += "\n";
    text += OptionsHelp();
    text += "\n";
    text += Tr("CommandLine",
               "DEV, the device:\n"
               "  usb                 the first FTDI device (the default)\n"
               "  usb:N               device N as devices lists them\n"
               "  usb:BUS-PORT[.PORT...]\n"
               "                      the device on that USB port, e.g. usb:1-2.4\n"
               "  usb:SERIAL          the device with that serial number\n"
               "  sim                 the simulated display\n"
               "  PATH                a serial device path (/dev/ttyUSB0) or a pseudo-terminal\n"
               "  rfc2217://HOST:PORT\n"
               "                      a serial port on another machine behind ser2net\n");
    text +=
        Tr("CommandLine",
           "FILE:\n"
           "  for snapshot, the format its extension names (.bmp or none: the exact bitmap;\n"
           "  .png with sBIT 5/5/5 and the capture's time, program, device and frame SHA-256;\n"
           "  .rgb555, the raw frame of 640 x 480 little-endian device words; .jpg, .ppm, ...),\n"
           "  or - for a bitmap on standard output (not a terminal); for logo and compare any\n"
           "  picture Qt reads, known by its content, or a .rgb555 frame, or - for standard\n"
           "  input (REFERENCE, ACTUAL, MASK and FILE alike; one of them at a time).\n");
    // The numbers are typed here and not taken from the kExit constants, so a change to a constant
    // has to be made in this text as well.
    text += Tr("CommandLine",
               "Exit status:\n"
               "  0                   success\n"
               "  1                   the link could not be opened\n"
               "  2                   the transfer failed\n"
               "  3                   a file could not be read or written\n"
               "  4                   the picture differs from the reference (a pair differs or\n"
               "                      is missing), wait timed out, or find found nothing\n"
               "  5                   the screen did not settle (--stable)\n"
               "  64                  a usage error\n"
               "  130                 stopped by Ctrl+C\n"
               "  143                 stopped by SIGTERM\n"
               "  129, 131            stopped by SIGHUP (the terminal closed), SIGQUIT\n");
    return text;
}

// Takes one command from its arguments to the exit status it returns. Commands that run pass their
// outcome through Finished, which makes the JUnit file, the JSON object and the status; help,
// version and usage errors return without it.
int RunCommandLine(const std::vector<std::string>& args, TextOut& out, TextOut& err,
                   bool progressBar, bool outIsTerminal)
{
    std::string error;
    const std::optional<Invocation> invocation = ParseCommandLine(args, error);
    if (!invocation) {
        err << error << '\n';
        if (AsksForJson(args)) {
            // A caller that asked for JSON gets an object even now. Its status is given as
            // kExitUsage, the value returned below, and is not worked out from the outcome.
            CommandOutcome outcome;
            outcome.Fail(Failure::File, error);
            out << ResultJson(NamedCommand(args), kExitUsage, outcome);
            out.Flush();
        }
        return kExitUsage;
    }
    // As compressors do: a picture's bytes are no use on a terminal.
    if (outIsTerminal && WritesToStandardOutput(*invocation)) {
        err << Hint(Tr("CommandLine", "standard output is a terminal; redirect it, as in "
                                      "'> shot.bmp' or '| viewer'"))
            << '\n';
        return kExitUsage;
    }
    // With --json standard output carries the one object; the result lines join the others.
    StreamReport report(invocation->json ? err : out, err, progressBar, invocation->verbose);
    // Commands that open no link, and wait with its own signal handling, end inside this switch;
    // snapshot, logo and find go on below it.
    switch (invocation->command) {
    case Command::Help: return PrintedOrFailed(UsageText(invocation->helpFor), report);
    case Command::Version: return PrintedOrFailed(kVersionLine, report);
    case Command::Devices: {
        const DevicesOutcome devices = RunDevicesCommand(report);
        return Finished(*invocation, devices.outcome, &devices.devices, out, report);
    }
    case Command::Window:
        err << Hint(Tr("CommandLine", "the window is not started from here")) << '\n';
        return kExitUsage;
    case Command::Compare:
        return Finished(*invocation,
                        invocation->directories
                            ? RunDirectoryCompare(invocation->directoryCompare, report)
                            : RunCompareCommand(invocation->compare, report),
                        nullptr, out, report);
    case Command::Serve:
        err << Hint(Tr("CommandLine", "the service is not started from here")) << '\n';
        return kExitUsage;
    case Command::Wait: {
        // Stops a snapshot under way, and the pause between two of them.
        const SignalStop signalStop;
        // `signalStop` lives until the end of this block, so its request can be used until the
        // command has returned.
        return Finished(*invocation, RunWaitCommand(invocation->wait, report, signalStop.Request()),
                        nullptr, out, report);
    }
    case Command::Snapshot:
    case Command::Logo:
    case Command::Find: break;
    }

    // Ctrl+C, SIGTERM, SIGHUP and SIGQUIT stop a device command (a single transfer at once,
    // repeated captures after the one under way); held before the backend starts any thread,
    // so each thread inherits the hold.
    std::optional<SignalStop> signalStop;
    // logo with --dry-run and find with a SCREEN file open no link, so no signals are held for
    // them.
    const bool opensLink =
        invocation->command == Command::Snapshot ||
        (invocation->command == Command::Logo && invocation->logo.dryRunFile.empty()) ||
        (invocation->command == Command::Find && invocation->find.screenFile.empty());
    if (opensLink)
        signalStop.emplace();
    // `signalStop` is declared outside the if above, so it outlasts the commands below that are
    // given `stop`.
    const StopRequest& stop = signalStop ? signalStop->Request() : StopRequest::Never();
    if (invocation->command == Command::Find)
        return Finished(*invocation, RunFindCommand(invocation->find, report, stop), nullptr, out,
                        report);
    if (invocation->command == Command::Snapshot)
        return Finished(*invocation, RunSnapshotCommand(invocation->snapshot, report, stop),
                        nullptr, out, report);
    return Finished(*invocation, RunLogoCommand(invocation->logo, report, stop), nullptr, out,
                    report);
}

}  // namespace ravik
