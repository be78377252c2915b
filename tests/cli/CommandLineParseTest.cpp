// SPDX-License-Identifier: Apache-2.0
// The command line run in this process: each usage error's exit status and exact line, the
// options' values, help per command, and what reaches standard output.

#include "CommandLine.h"
#include "OptionTable.h"
#include "RunInProcess.h"
#include "ScratchDirectory.h"
#include "TextOut.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>

namespace ravik {
namespace {

// Checks the command line from outside by handing argument lists to RunCommandLine and comparing
// the exit status and the text of both outputs. The usage table and the help checks go through
// RunArgs, which gathers standard output and standard error in separate strings, so each run
// starts with empty ones. The table pins errors word for word, while the help test looks for
// option names inside the printed text. The last test first takes a picture from standard output
// as a string, then replaces that string with a descriptor on which writing fails. Its cases share
// one scratch directory and depend on their order, since a later case reads a capture left by an
// earlier one.
std::string FirstLine(const std::string& text)
{
    // With no newline, find gives npos and substr returns the whole text, so an empty output
    // yields an empty line and not an exception.
    return text.substr(0, text.find('\n'));
}

// Wraps a problem in the program name and the pointer to help that the usage errors share, so the
// table rows hold only the part that differs. "--junit needs --expect" becomes "ravik-display:
// --junit needs --expect; try 'ravik-display --help'". There is no newline at the end; the test
// adds it where it compares the whole output.
std::string Hint(const std::string& problem)
{
    return "ravik-display: " + problem + "; try 'ravik-display --help'";
}

// One row of the table: what is typed after the program name, and what must come back. The status
// also decides how strictly the outputs are checked, see the test below.
struct UsageCase {
    std::vector<std::string> args;
    // 64 is a usage error, 3 a file that could not be read or written, 0 success.
    int status;
    // Without its newline. Empty for the rows that succeed, which must leave standard error
    // without a first line.
    std::string firstLine;  // of standard error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// UsageCase; otherwise a failing row would be shown as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    // The quotes keep an empty argument visible: {"snapshot", ""} prints as 'snapshot' ''. The row
    // with no arguments prints nothing.
    for (const std::string& arg : c.args)
        *os << "'" << arg << "' ";
}

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

// Runs once per row. The arguments are judged before files matter: rows expecting 64 name pictures
// such as a.png that the test never creates.
TEST_P(CommandLineUsage, SaysWhatIsWrongInOneLine)
{
    const UsageCase& c = GetParam();
    const Ran run = RunArgs(c.args);
    // EXPECT rather than ASSERT, so that a wrong status does not hide a wrong message; the full
    // error text is printed along with it.
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(FirstLine(run.err), c.firstLine);
    // Only usage errors are held to the stricter checks. The rows with status 0 ask for the
    // version or for help, whose text belongs on standard output, and the row with status 3 is
    // checked by its first line alone.
    if (c.status == 64) {
        // The whole of standard error is that one line and one newline, so a second message or a
        // usage text printed after it fails here.
        EXPECT_EQ(run.err, c.firstLine + "\n");
        // A usage error leaves standard output empty, so that a script reading it does not take a
        // message for a result.
        EXPECT_EQ(run.out, "");
    }
}

// Number rows sit just outside the allowed range where they can: 101 for --retries 0 to 100, 32
// for --tolerance 0 to 31, 1 for --stable 2 to 1000. Bare --stable is allowed, yet "--stable=" is
// refused as an empty count. "--bogus" together with --help ends with 0, so help wins over an
// unknown option. Tests are named by row index because arguments contain characters that test
// names may not; a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineUsage,
    ::testing::Values(
        // Operands.
        UsageCase{{"snapshot"}, 64, Hint("missing FILE for snapshot")},
        UsageCase{{"snapshot", "a.bmp", "b.bmp"}, 64, Hint("too many arguments for snapshot")},
        UsageCase{{"logo"}, 64, Hint("missing FILE for logo")},
        UsageCase{{"snapshot", ""},
                  64,
                  Hint("FILE is empty; give a file name (or - for standard output or input)")},
        UsageCase{{"devices", "extra"}, 64, Hint("devices takes no arguments")},
        UsageCase{
            {"compare", "only-one.png"},
            64,
            Hint("compare takes REFERENCE and ACTUAL, two picture files (or two directories)")},
        UsageCase{{"wait"}, 64, Hint("wait needs at least one REFERENCE")},
        UsageCase{{"find"}, 64, Hint("find takes TEMPLATE and, when not from the device, SCREEN")},
        UsageCase{{"find", "--device", "sim", "t.png", "s.png"},
                  64,
                  Hint("find looks on SCREEN or on the device; drop SCREEN or --device")},
        UsageCase{{"find", "--region", "1,2,3", "t.png", "s.png"},
                  64,
                  Hint("--region needs X,Y,W,H: the left and top, width and height in pixels")},
        UsageCase{{"find", "--region", "1,2,0,4", "t.png", "s.png"},
                  64,
                  Hint("--region needs X,Y,W,H: the left and top, width and height in pixels")},
        UsageCase{{"wait", "--region", "1,1,1,1", "r.png"}, 64, Hint("--region belongs to find")},
        UsageCase{{"wait", "--timeout", "-1", "r.png"},
                  64,
                  Hint("--timeout needs a number of seconds from 0 to 86400")},
        UsageCase{{"compare", "--report", "r", "a.png", "b.png"},
                  64,
                  Hint("--report and --jobs are for two directories")},
        UsageCase{{"snapshot", "--junit", "j.xml", "s.png"}, 64, Hint("--junit needs --expect")},
        UsageCase{{}, 64, Hint("the window is not started from here")},
        // Names nobody knows, and what was probably meant.
        UsageCase{{"--bogus"}, 64, Hint("unknown option '--bogus'")},
        UsageCase{{"snapshot", "--retires", "2", "s.bmp"},
                  64,
                  Hint("unknown option '--retires' (did you mean --retries?)")},
        UsageCase{{"logo", "--dtiher", "l.png"},
                  64,
                  Hint("unknown option '--dtiher' (did you mean --dither?)")},
        UsageCase{{"snapshot", "--verbose=1", "s.bmp"}, 64, Hint("--verbose takes no value")},
        UsageCase{{"frobnicate"}, 64, Hint("unknown command 'frobnicate'")},
        UsageCase{
            {"snapshto", "s.bmp"}, 64, Hint("unknown command 'snapshto' (did you mean snapshot?)")},
        UsageCase{
            {"comapre", "a", "b"}, 64, Hint("unknown command 'comapre' (did you mean compare?)")},
        UsageCase{{"shot.png"},
                  64,
                  Hint("unknown command 'shot.png' (did you mean 'ravik-display snapshot "
                       "shot.png'?)")},
        UsageCase{{"snapshot", "--device", "usb:a.b", "s.bmp"},
                  64,
                  Hint("'usb:a.b' is not a form of usb; use usb, usb:N, usb:BUS-PORT (such as "
                       "usb:1-2.4) or usb:SERIAL (see ravik-display devices)")},
        UsageCase{{"snapshot", "--device", "ttyUSB0", "s.bmp"},
                  64,
                  Hint("there is no device 'ttyUSB0' (did you mean --device /dev/ttyUSB0?)")},
        UsageCase{{"--device", "simm"},
                  64,
                  Hint("there is no device 'simm' (did you mean --device sim?)")},
        UsageCase{{"snapshot", "--device", "ubs", "s.bmp"},
                  64,
                  Hint("there is no device 'ubs' (did you mean --device usb?)")},
        // Values.
        UsageCase{{"snapshot", "--device"},
                  64,
                  Hint("--device needs a value (usb, usb:N, sim, a device path or "
                       "rfc2217://HOST:PORT)")},
        UsageCase{{"snapshot", "--device=", "a.bmp"},
                  64,
                  Hint("--device needs a value (usb, usb:N, sim, a device path or "
                       "rfc2217://HOST:PORT)")},
        UsageCase{
            {"snapshot", "--device", "rfc2217://host", "a.bmp"},
            64,
            Hint("'rfc2217://host' is not a network address; use rfc2217://HOST:PORT (an IPv6 "
                 "address in brackets, a port from 1 to 65535)")},
        UsageCase{{"snapshot", "--repeat", "-1", "s-{n}.bmp"},
                  64,
                  Hint("--repeat needs a count (0 or more; 0 repeats until interrupted)")},
        UsageCase{{"snapshot", "--repeat"},
                  64,
                  Hint("--repeat needs a count (0 or more; 0 repeats until interrupted)")},
        UsageCase{{"snapshot", "--repeat", "2", "--interval", "soon", "s-{n}.bmp"},
                  64,
                  Hint("--interval needs a number of seconds from 0 to 86400")},
        UsageCase{{"snapshot", "--stable", "1", "s.png"},
                  64,
                  Hint("--stable takes a count of frames from 2 to 1000")},
        UsageCase{{"snapshot", "--stable=", "s.png"},
                  64,
                  Hint("--stable takes a count of frames from 2 to 1000")},
        UsageCase{{"snapshot", "--retries", "101", "s.png"},
                  64,
                  Hint("--retries needs a count from 0 to 100")},
        UsageCase{{"compare", "--tolerance", "32", "a.png", "b.png"},
                  64,
                  Hint("--tolerance needs a number of device levels from 0 to 31")},
        UsageCase{{"compare", "--max-diff-pixels", "x", "a.png", "b.png"},
                  64,
                  Hint("--max-diff-pixels needs a count of pixels (0 or more)")},
        UsageCase{{"snapshot", "--scale", "0", "s.png"},
                  64,
                  Hint("--scale needs a whole number from 1 to 16")},
        UsageCase{
            {"snapshot", "--format", "gif", "s"}, 64, Hint("--format needs bmp, png or rgb555")},
        UsageCase{{"logo", "--dry-run"},
                  64,
                  Hint("--dry-run needs a file name (or - for standard output)")},
        // Every option once: a value option, a flag and --stable alike.
        UsageCase{{"snapshot", "--device", "sim", "--device", "sim", "s.bmp"},
                  64,
                  Hint("--device is given twice; give it once")},
        UsageCase{{"snapshot", "--stable", "3", "--stable", "4", "s.bmp"},
                  64,
                  Hint("--stable is given twice; give it once")},
        UsageCase{{"snapshot", "--stable", "--stable=4", "s.bmp"},
                  64,
                  Hint("--stable is given twice; give it once")},
        UsageCase{
            {"logo", "--fit", "--fit", "l.png"}, 64, Hint("--fit is given twice; give it once")},
        UsageCase{{"--verbose", "compare", "--verbose", "a", "b"},
                  64,
                  Hint("--verbose is given twice; give it once")},
        UsageCase{{"compare", "--update", "--update", "a", "b"},
                  64,
                  Hint("--update is given twice; give it once")},
        // Options where they do not belong.
        UsageCase{
            {"snapshot", "--from-menu", "a.bmp"}, 64, Hint("--from-menu belongs to the window")},
        UsageCase{{"snapshot", "--fit", "s.bmp"}, 64, Hint("--fit belongs to logo")},
        UsageCase{{"logo", "--repeat", "2", "l-{n}.bmp"}, 64, Hint("--repeat belongs to snapshot")},
        UsageCase{{"--dither"}, 64, Hint("--dither belongs to logo")},
        UsageCase{
            {"compare", "--stable", "a.png", "b.png"}, 64, Hint("--stable belongs to snapshot")},
        UsageCase{{"compare", "--device", "sim", "a.png", "b.png"},
                  64,
                  Hint("--device belongs to the window, snapshot, logo, wait, find and serve")},
        UsageCase{{"devices", "--device", "sim"},
                  64,
                  Hint("--device belongs to the window, snapshot, logo, wait, find and serve")},
        UsageCase{{"snapshot", "--interval", "1", "s.bmp"}, 64, Hint("--interval needs --repeat")},
        UsageCase{
            {"snapshot", "--tolerance", "1", "s.png"}, 64, Hint("--tolerance needs --expect")},
        UsageCase{{"logo", "--scale", "2", "l.png"}, 64, Hint("--scale needs --dry-run")},
        // Options that do not fit together.
        UsageCase{{"snapshot", "--repeat", "3", "same.bmp"},
                  64,
                  Hint("with --repeat, FILE needs {n} or {ts}, so that no capture replaces "
                       "another")},
        UsageCase{{"snapshot", "--expect", "r.png", "--repeat", "2", "s-{n}.png"},
                  64,
                  Hint("--expect checks one capture; drop --repeat")},
        UsageCase{{"snapshot", "--format", "bmp", "s.png"},
                  64,
                  Hint("the name s.png says png but --format says bmp; drop one of them")},
        UsageCase{{"snapshot", "--scale", "2", "s.rgb555"},
                  64,
                  Hint("a .rgb555 file holds the frame as it is; drop --scale")},
        UsageCase{{"logo", "--device", "sim", "--dry-run", "o.bmp", "l.png"},
                  64,
                  Hint("--device has no effect with --dry-run, which opens no link")},
        // "-" is standard input for a picture read, standard output for the one written.
        UsageCase{{"compare", "-", "-"},
                  64,
                  Hint("only one picture can come from standard input (-); give the others' file "
                       "names")},
        UsageCase{{"compare", "--mask", "-", "-", "b.png"},
                  64,
                  Hint("only one picture can come from standard input (-); give the others' file "
                       "names")},
        UsageCase{{"compare", "--diff", "-", "a.png", "b.png"},
                  64,
                  Hint("--diff needs a file name: standard output carries the result line")},
        UsageCase{{"compare", "--update", "-", "b.png"},
                  64,
                  Hint("--update writes the reference, which cannot be standard input; give its "
                       "file name")},
        // After "--" everything is an operand.
        UsageCase{{"compare", "--", "b.png", "--help"},
                  3,
                  "ravik-display: cannot read --help: No such file or directory; check its name "
                  "and permissions"},
        // Answers that are no error.
        UsageCase{{"--version"}, 0, ""}, UsageCase{{"snapshot", "--bogus", "--help"}, 0, ""}),
    [](const auto& caseInfo) { return std::to_string(caseInfo.index); });

// Compares the help of five commands with hand-written lists, then checks the general help against
// the program's own option table.
TEST(CommandHelp, ListsOnlyTheOptionsOfThatCommand)
{
    struct Case {
        std::vector<std::string> args;
        // The whole first line under "Usage:", column spacing included.
        std::string synopsis;
        // Each with its value's placeholder, as the option list prints it.
        std::vector<std::string> shown;
        // Bare names, without placeholders.
        std::vector<std::string> hidden;
    };
    // The logo row puts -h before the command and the others put --help after it; both orders must
    // give that command's help.
    for (const Case& c : std::vector<Case>{
             {{"snapshot", "--help"},
              "  ravik-display snapshot [--device DEV] FILE   capture the screen into FILE",
              {"--device DEV", "--retries N", "--stable [N]", "--tolerance N", "--verbose"},
              {"--fit", "--dry-run", "--from-menu"}},
             {{"-h", "logo"},
              "  ravik-display logo [--device DEV] FILE       program FILE as the start-up picture",
              {"--fit", "--dither", "--dry-run OUT", "--format FMT"},
              {"--repeat", "--tolerance", "--expect"}},
             {{"compare", "--help"},
              "  ravik-display compare REFERENCE ACTUAL       check a picture against a reference",
              {"--tolerance N", "--mask MASK", "--update", "--report DIR", "--json",
               "--junit FILE"},
              {"--device", "--repeat", "--fit", "--format", "--timeout", "--region"}},
             {{"wait", "--help"},
              "  ravik-display wait [--device DEV] REFERENCE...",
              {"--device DEV", "--timeout SECONDS", "--interval SECONDS", "--save FILE",
               "--tolerance N", "--diff DIFF", "--json"},
              {"--repeat", "--region", "--report", "--mask"}},
             {{"find", "--help"},
              "  ravik-display find [--device DEV] TEMPLATE [SCREEN]",
              {"--device DEV", "--region X,Y,W,H", "--all", "--tolerance N", "--junit FILE"},
              {"--timeout", "--mask", "--update", "--diff"}},
         }) {
        const Ran run = RunArgs(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // The newline after the synopsis makes it match a full line, not just the beginning of a
        // longer one. What follows is left to the searches below.
        EXPECT_TRUE(run.out.starts_with("Usage:\n" + c.synopsis + "\n")) << run.out;
        // The two spaces in front tie the match to the option list: the synopsis has "[--device
        // DEV]", where a bracket comes before the dashes, so it cannot satisfy the search for "
        // --device DEV ". The space behind keeps a longer placeholder from matching.
        for (const std::string& option : c.shown)
            EXPECT_NE(run.out.find("  " + option + " "), std::string::npos) << option;
        // Searched without the spaces, so the name may not appear anywhere in that help, not even
        // in another option's description.
        for (const std::string& option : c.hidden)
            EXPECT_EQ(run.out.find(option), std::string::npos) << option;
    }
    const Ran all = RunArgs({"--help"});
    // Walks the table itself, so an option added there but left out of the general help fails
    // without a change to this test.
    for (const OptionSpec& option : Options())
        EXPECT_NE(all.out.find(std::string(option.name)), std::string::npos) << option.name;
}

// First a picture sent to standard output must arrive with nothing added, then four kinds of
// output meet a descriptor that refuses every write.
TEST(StandardOutput, CarriesOnlyThePictureAndAFailedWriteIsAFileError)
{
    test::ScratchDirectory dir;
    // --repeat is there because repeated captures report their file names on standard output; with
    // "-" that name must be left out.
    const Ran picture =
        RunArgs({"snapshot", "--device", "sim", "--repeat", "1", "--format", "rgb555", "-"});
    EXPECT_EQ(picture.status, 0) << picture.err;
    // An exact size catches any stray byte: even a name line of "-" and a newline would make it
    // 614'402.
    EXPECT_EQ(picture.out.size(), 614'400u);  // the frame and no name after it
    EXPECT_EQ(picture.err, "");

    struct Case {
        std::vector<std::string> args;
        // Compared with the whole of standard error below, so it is also the only line.
        std::string lastLine;
    };
    // {n} becomes the capture's number, counted from 1, so two captures would be s-1.rgb555 and
    // s-2.rgb555.
    const std::string shot = (dir / "s-{n}.rgb555").string();
    // Keep the order: the second case leaves s-1.rgb555 behind, and the compare case reads it.
    // Giving that file as both REFERENCE and ACTUAL makes the pictures equal, so writing the
    // result is the only thing that can fail.
    for (const Case& c : std::vector<Case>{
             {{"--version"},
              "ravik-display: cannot write to standard output: No space left on device; check "
              "what reads it"},
             {{"snapshot", "--device", "sim", "--repeat", "2", shot},
              "ravik-display: cannot write the name of " + (dir / "s-1.rgb555").string() +
                  " to standard output: No space left on device; check what reads it"},
             {{"snapshot", "--device", "sim", "--format", "rgb555", "-"},
              "ravik-display: cannot write the picture to standard output: No space left on "
              "device; check what reads it"},
             {{"compare", (dir / "s-1.rgb555").string(), (dir / "s-1.rgb555").string()},
              "ravik-display: cannot write the result to standard output: No space left on "
              "device; check what reads it"},
         }) {
        // Standard output on a full disk.
        const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        // Without this device the writes would not fail as the cases expect, so the test stops
        // here.
        ASSERT_TRUE(full.Valid());
        // Held text reaches the descriptor only on a flush, so a short output such as the version
        // shows its failure only if RunCommandLine flushes before it settles the status. Declared
        // after `full` and so destroyed before it: the destructor writes out what is still held
        // and needs the descriptor open.
        FdTextOut fullOut(full.Get(), FdTextOut::Holding::Held);
        // Standard error stays a string, so the message about the failed output can still be read.
        StringTextOut said;
        // 3 and not 64: the arguments are right, it is the writing that failed.
        EXPECT_EQ(RunCommandLine(c.args, fullOut, said), 3) << c.args.front();
        // Exactly one line, also for the run of two captures: the failure is reported once and not
        // per capture.
        EXPECT_EQ(said.text, c.lastLine + "\n") << c.args.front();
    }
    // The run of two captures ended at the first name that could not be written.
    EXPECT_TRUE(std::filesystem::exists(dir / "s-1.rgb555"));
    // s-1.rgb555 exists because a capture is saved before its name is written; the absence of
    // s-2.rgb555 shows that the run stopped there instead of going on unheard.
    EXPECT_FALSE(std::filesystem::exists(dir / "s-2.rgb555"));
}

}  // namespace
}  // namespace ravik
