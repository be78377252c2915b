// SPDX-License-Identifier: Apache-2.0
#include "OptionTable.h"

#include "BackendChoice.h"
#include "CaptureAttempts.h"
#include "DirectoryPairs.h"
#include "FindCommand.h"
#include "NumberText.h"
#include "RepeatCapture.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ravik {
namespace {

// Column at which the help texts start, counted from the start of the line.
constexpr int kHelpColumn = 22;

// Parses a whole number and checks it against both limits, which are themselves allowed. The
// target is written only on success, so after a refused value it still holds what it held before.
template <typename Number>
bool TakeWhole(std::string_view value, long min, long max, Number& into)
{
    const std::optional<long> number = ParseWholeNumber(value, min, max);
    if (number)
        into = static_cast<Number>(*number);
    return number.has_value();
}

// Only an empty value is refused; whether the file or folder exists isn't looked at here. The
// field is overwritten in either case.
bool TakeName(std::string_view value, std::string& into)
{
    into = std::string(value);
    return !value.empty();
}

// Fails in two ways: an empty value leaves the problem text alone, so the row's general "needs a
// value" line is what describes it, while a malformed name puts its own, more exact reason there.
bool TakeDevice(std::string_view value, OptionValues& values, std::string& problem)
{
    if (value.empty())
        return false;
    if (const std::optional<std::string> wrong = DeviceNameProblem(value)) {
        problem = *wrong;
        return false;
    }
    // Reached only with a name that passed, so a refused one never replaces the device stored
    // earlier.
    values.device = std::string(value);
    return true;
}

// Stores the parser's optional and reports whether it holds a number. A count of 0 is a value like
// any other here, distinct from an empty field, and a refused text leaves the field empty.
bool TakeRepeat(std::string_view value, OptionValues& values, std::string&)
{
    return (values.repeatCount = ParseRepeatCount(value)).has_value();
}

// The field stays empty when the option isn't given. That difference matters because the help
// promises two defaults: 1 second for snapshot and 0 for wait.
bool TakeInterval(std::string_view value, OptionValues& values, std::string&)
{
    return (values.interval = ParseIntervalSeconds(value)).has_value();
}

// The value may be left out. The default goes in first for two reasons: it is the answer for an
// empty value, and it gives the optional a number, without which dereferencing it for TakeWhole
// would be undefined. So "3" replaces the default, and "1" is refused because two equal frames in
// a row need at least two.
bool TakeStable(std::string_view value, OptionValues& values, std::string&)
{
    values.stableFrames = kDefaultStableFrames;
    return value.empty() || TakeWhole(value, 2, kMaxStableFrames, *values.stableFrames);
}

// --fit or --crop, which say two different things about the same picture.
bool TakeLogoSizing(OptionValues& values, bool& flag, std::string& problem)
{
    // Both flags are tested whichever option is being read, so the order on the command line
    // doesn't matter and at most one of the two can end up true.
    if (values.fit || values.crop) {
        problem = Tr("CommandLine", "--fit and --crop say different things; give one of them");
        return false;
    }
    // An assignment and not a comparison: it sets the caller's flag and returns true for success.
    return flag = true;
}

bool TakeFormat(std::string_view value, OptionValues& values, std::string&)
{
    return (values.format = PictureFormatNamed(value)).has_value();
}

// Phrases that say where an option is accepted, shared by several rows of the table. TrNoop only
// marks them here; the translation is looked up when a text is used.
constexpr TrText kComparisonForms = TrNoop("OptionForms", "compare, wait and snapshot --expect");
constexpr TrText kDirectoriesForm = TrNoop("OptionForms", "compare REFDIR ACTDIR");
// The forms that judge a whole picture against a reference. Find isn't among them, so the
// --tolerance row adds its bit separately, and rows that don't suit wait list their forms
// themselves.
constexpr unsigned kComparisonFormBits = kCompareForm | kSnapshotForm | kWaitForm;

// One row an option: name, placeholder, kind of value, the forms that accept it, a companion
// option with the forms in which it is required, the phrase for those forms, the line for a bad
// value, help section, help text, and the function that stores the value. For example, --interval
// names --repeat as companion for snapshot only, so wait takes it alone. Rows print in this order
// within their section. The take functions return false to refuse a value; those of plain flags
// mostly just set a bool and return true.
const std::vector<OptionSpec> kOptions = {
    {"--help", "", OptionValue::None, kEveryForm, "", 0, kNoText, kNoText, HelpSection::None,
     kNoText, [](std::string_view, OptionValues&, std::string&) { return true; }},
    {"--version", "", OptionValue::None, kEveryForm, "", 0, kNoText, kNoText, HelpSection::None,
     kNoText, [](std::string_view, OptionValues&, std::string&) { return true; }},
    {"--device", "DEV", OptionValue::Required,
     kWindowForm | kSnapshotForm | kLogoForm | kServeForm | kWaitForm | kFindForm, "", 0,
     TrNoop("OptionForms", "the window, snapshot, logo, wait, find and serve"),
     TrNoop("CommandLine",
            "--device needs a value (usb, usb:N, sim, a device path or rfc2217://HOST:PORT)"),
     HelpSection::EveryForm,
     TrNoop("CommandLine", "the device (DEV below; default usb): for the window,\n"
                           "snapshot, logo, wait, find and serve"),
     TakeDevice},
    {"--verbose", "", OptionValue::None, kEveryForm, "", 0, kNoText, kNoText,
     HelpSection::EveryForm,
     TrNoop("CommandLine", "each step of the link on standard error: open, reset, line\n"
                           "settings, baud rate, time-outs, queue drains, close, each\n"
                           "with its result"),
     [](std::string_view, OptionValues& v, std::string&) { return v.verbose = true; }},
    {"--from-menu", "", OptionValue::None, kWindowForm, "", 0, TrNoop("OptionForms", "the window"),
     kNoText, HelpSection::Window,
     TrNoop("CommandLine", "keep Settings.txt in ${XDG_CONFIG_HOME:-~/.config}/ravik-display/\n"
                           "(made when missing) instead of the current directory; the\n"
                           "desktop menu entry starts the window so"),
     [](std::string_view, OptionValues& v, std::string&) { return v.fromMenu = true; }},
    {"--repeat", "N", OptionValue::Required, kSnapshotForm, "", 0,
     TrNoop("OptionForms", "snapshot"),
     TrNoop("CommandLine", "--repeat needs a count (0 or more; 0 repeats until interrupted)"),
     HelpSection::Snapshot,
     TrNoop("CommandLine", "take N captures (0: until Ctrl+C); FILE then holds {n}, the\n"
                           "capture's number zero-padded to the width of N, and/or {ts},\n"
                           "its time as YYYYMMDD-HHMMSS (a taken {ts} name gets -2, -3, ...)"),
     TakeRepeat},
    {"--interval", "SECONDS", OptionValue::Required, kSnapshotForm | kWaitForm, "--repeat",
     kSnapshotForm, TrNoop("OptionForms", "snapshot --repeat and wait"),
     TrNoop("CommandLine", "--interval needs a number of seconds from 0 to 86400"),
     HelpSection::Snapshot,
     TrNoop("CommandLine", "from the start of one capture to the next (default 1; for\n"
                           "wait 0, one after the other; 0.5 works)"),
     TakeInterval},
    {"--stable",
     "[N]",
     OptionValue::Optional,
     kSnapshotForm,
     "",
     0,
     TrNoop("OptionForms", "snapshot"),
     {TrNoop("CommandLine", "--stable takes a count of frames from 2 to %1"), kMaxStableFrames},
     HelpSection::Snapshot,
     TrNoop("CommandLine", "capture until two frames in a row are the same, at most N\n"
                           "(default 5); a screen that never settles gets exit status 5,\n"
                           "its last frame written"),
     TakeStable},
    {"--retries",
     "N",
     OptionValue::Required,
     kSnapshotForm,
     "",
     0,
     TrNoop("OptionForms", "snapshot"),
     {TrNoop("CommandLine", "--retries needs a count from 0 to %1"), kMaxRetries},
     HelpSection::Snapshot,
     TrNoop("CommandLine", "try a failed transfer again over a fresh link up to N times\n"
                           "(default 0)"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // Zero is accepted and means a single try, the same as leaving the option out.
         return TakeWhole(value, 0, kMaxRetries, v.retries);
     }},
    {"--expect", "REFERENCE", OptionValue::Required, kSnapshotForm, "", 0,
     TrNoop("OptionForms", "snapshot"),
     TrNoop("CommandLine", "--expect needs the reference picture's file name"),
     HelpSection::Snapshot,
     TrNoop("CommandLine", "after writing FILE, compare the frame with REFERENCE, as\n"
                           "compare does (its options below apply)"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.expectFile);
     }},
    {"--format", "FMT", OptionValue::Required, kSnapshotForm | kLogoForm, "--dry-run", kLogoForm,
     TrNoop("OptionForms", "snapshot and logo --dry-run"),
     TrNoop("CommandLine", "--format needs bmp, png or rgb555"), HelpSection::Snapshot,
     TrNoop("CommandLine", "bmp, png or rgb555, where FILE's name does not say (- for\n"
                           "standard output is a bitmap unless --format says otherwise)"),
     TakeFormat},
    {"--scale",
     "N",
     OptionValue::Required,
     kSnapshotForm | kLogoForm,
     "--dry-run",
     kLogoForm,
     TrNoop("OptionForms", "snapshot and logo --dry-run"),
     {TrNoop("CommandLine", "--scale needs a whole number from 1 to %1"), kMaxScale},
     HelpSection::Snapshot,
     TrNoop("CommandLine", "write the picture N times larger (1-16), each pixel a square"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // The lower limit is 1, the picture at its own size; 0 would leave no pixels to write.
         return TakeWhole(value, 1, kMaxScale, v.scale);
     }},
    {"--tolerance",
     "N",
     OptionValue::Required,
     kComparisonFormBits | kFindForm,
     "--expect",
     kSnapshotForm,
     TrNoop("OptionForms", "compare, wait, find and snapshot --expect"),
     {TrNoop("CommandLine", "--tolerance needs a number of device levels from 0 to %1"),
      kMaxTolerance},
     HelpSection::Compare,
     TrNoop("CommandLine", "per-channel difference allowed, in device levels (0-31;\n"
                           "default 0): pictures compare as the device's 5 bits a channel"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // Find shares this field with the comparing forms, so one option sets the allowed channel
         // difference for all of them.
         return TakeWhole(value, 0, kMaxTolerance, v.limits.tolerance);
     }},
    {"--max-diff-pixels", "N", OptionValue::Required, kComparisonFormBits, "--expect",
     kSnapshotForm, kComparisonForms,
     TrNoop("CommandLine", "--max-diff-pixels needs a count of pixels (0 or more)"),
     HelpSection::Compare, TrNoop("CommandLine", "differing pixels allowed (default 0)"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // The upper limit is merely the largest long, so in practice only negative or unreadable
         // counts are refused. That is why this row's text for a bad value names no maximum.
         return TakeWhole(value, 0, std::numeric_limits<long>::max(), v.limits.maxDiffPixels);
     }},
    {"--mask", "MASK", OptionValue::Required, kCompareForm | kSnapshotForm, "--expect",
     kSnapshotForm, kComparisonForms, TrNoop("CommandLine", "--mask needs a picture file name"),
     HelpSection::Compare,
     TrNoop("CommandLine", "a picture of the reference's size; its black pixels are not\n"
                           "compared"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.maskFile);
     }},
    {"--diff", "DIFF", OptionValue::Required, kComparisonFormBits, "--expect", kSnapshotForm,
     kComparisonForms,
     TrNoop("CommandLine", "--diff needs a file name for the picture of differences"),
     HelpSection::Compare,
     TrNoop("CommandLine", "write the picture dimmed, differing pixels in full red"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.diffFile);
     }},
    {"--update", "", OptionValue::None, kCompareForm | kSnapshotForm, "--expect", kSnapshotForm,
     kComparisonForms, kNoText, HelpSection::Compare,
     TrNoop("CommandLine", "write the reference when it is missing or differs; for two\n"
                           "directories, take every actual picture as its reference"),
     [](std::string_view, OptionValues& v, std::string&) { return v.update = true; }},
    {"--report", "DIR", OptionValue::Required, kCompareForm, "", 0, kDirectoriesForm,
     TrNoop("CommandLine", "--report needs the name of a folder for the report"),
     HelpSection::Compare,
     TrNoop("CommandLine", "for two directories: write DIR/index.html, each pair that is\n"
                           "not equal side by side, overlaid, blinking and as the\n"
                           "difference; it opens from the file system"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.reportDir);
     }},
    {"--jobs",
     "N",
     OptionValue::Required,
     kCompareForm,
     "",
     0,
     kDirectoriesForm,
     {TrNoop("CommandLine", "--jobs needs a count of threads from 1 to %1"), kMaxJobs},
     HelpSection::Compare,
     TrNoop("CommandLine", "for two directories: pairs compared at once (default: the\n"
                           "cores this process may use)"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // At least one thread is required; the default described in the help is had by leaving
         // the option out, not by giving 0.
         return TakeWhole(value, 1, kMaxJobs, v.jobs);
     }},
    {"--timeout", "SECONDS", OptionValue::Required, kWaitForm, "", 0, TrNoop("OptionForms", "wait"),
     TrNoop("CommandLine", "--timeout needs a number of seconds from 0 to 86400"),
     HelpSection::Wait,
     TrNoop("CommandLine", "how long to wait for one of the references (default 10)"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // Uses the same parser as --interval, so both options accept the same forms of number and
         // their texts name the same range, 0 to 86400. Change the parser's limits and both texts
         // must follow.
         return (v.timeout = ParseIntervalSeconds(value)).has_value();
     }},
    {"--save", "FILE", OptionValue::Required, kWaitForm, "", 0, TrNoop("OptionForms", "wait"),
     TrNoop("CommandLine", "--save needs a file name for the last frame"), HelpSection::Wait,
     TrNoop("CommandLine", "write the last frame (the one that matched) to FILE, in the\n"
                           "format its name says"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.saveFile);
     }},
    {"--region", "X,Y,W,H", OptionValue::Required, kFindForm, "", 0, TrNoop("OptionForms", "find"),
     TrNoop("CommandLine", "--region needs X,Y,W,H: the left and top, width and height in pixels"),
     HelpSection::Find,
     TrNoop("CommandLine", "look for the template only in this part of the screen"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // The text is kept as it was typed beside the parsed region, and is stored even when
         // parsing then fails.
         v.regionText = std::string(value);
         return (v.region = ParseRegion(value)).has_value();
     }},
    {"--all", "", OptionValue::None, kFindForm, "", 0, TrNoop("OptionForms", "find"), kNoText,
     HelpSection::Find,
     TrNoop("CommandLine", "every place the template is (none overlapping another), not\n"
                           "only the best"),
     [](std::string_view, OptionValues& v, std::string&) { return v.all = true; }},
    {"--json", "", OptionValue::None, kResultForms, "", 0,
     TrNoop("OptionForms", "snapshot, logo, compare, wait, find and devices"), kNoText,
     HelpSection::Results,
     TrNoop("CommandLine", "one JSON object of the result on standard output, also on\n"
                           "failure; the lines for people go to standard error"),
     [](std::string_view, OptionValues& v, std::string&) { return v.json = true; }},
    {"--junit", "FILE", OptionValue::Required, kCompareForm | kSnapshotForm | kWaitForm | kFindForm,
     "--expect", kSnapshotForm, TrNoop("OptionForms", "compare, wait, find and snapshot --expect"),
     TrNoop("CommandLine", "--junit needs a file name for the JUnit XML report"),
     HelpSection::Results,
     TrNoop("CommandLine", "write a JUnit XML test suite to FILE: a test case a\n"
                           "comparison, the pictures attached"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.junitFile);
     }},
    {"--listen", "HOST:PORT", OptionValue::Required, kServeForm, "", 0,
     TrNoop("OptionForms", "serve"),
     TrNoop("CommandLine", "--listen needs HOST:PORT, such as 127.0.0.1:8080"), HelpSection::Serve,
     TrNoop("CommandLine", "where to listen (default 127.0.0.1:8080; port 0: any free\n"
                           "port, the first line on standard output says which)"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // Only emptiness is checked at this point; the split into host and port isn't made here.
         return TakeName(value, v.listen);
     }},
    {"--token-file", "FILE", OptionValue::Required, kServeForm, "", 0,
     TrNoop("OptionForms", "serve"),
     TrNoop("CommandLine", "--token-file needs the name of a file that holds the token"),
     HelpSection::Serve,
     TrNoop("CommandLine", "ask every request for the bearer token in FILE; needed for\n"
                           "an address other than loopback"),
     [](std::string_view value, OptionValues& v, std::string&) {
         return TakeName(value, v.tokenFile);
     }},
    {"--allow-logo", "", OptionValue::None, kServeForm, "", 0, TrNoop("OptionForms", "serve"),
     kNoText, HelpSection::Serve,
     TrNoop("CommandLine", "accept POST /logo, which programs the start-up picture"),
     [](std::string_view, OptionValues& v, std::string&) { return v.allowLogo = true; }},
    {"--fit", "", OptionValue::None, kLogoForm, "", 0, TrNoop("OptionForms", "logo"), kNoText,
     HelpSection::Logo,
     TrNoop("CommandLine", "scale the picture to fit 640 x 480 keeping its aspect ratio,\n"
                           "centred on white (a picture of another size needs --fit or\n"
                           "--crop)"),
     [](std::string_view, OptionValues& v, std::string& error) {
         // Unlike the other flags, --fit and --crop can be refused, so their functions pass the
         // error text on instead of ignoring it.
         return TakeLogoSizing(v, v.fit, error);
     }},
    {"--crop", "", OptionValue::None, kLogoForm, "", 0, TrNoop("OptionForms", "logo"), kNoText,
     HelpSection::Logo,
     TrNoop("CommandLine", "send the picture's top-left 640 x 480 corner as it is, white\n"
                           "where a smaller picture ends"),
     [](std::string_view, OptionValues& v, std::string& error) {
         return TakeLogoSizing(v, v.crop, error);
     }},
    {"--dither", "", OptionValue::None, kLogoForm, "", 0, TrNoop("OptionForms", "logo"), kNoText,
     HelpSection::Logo,
     TrNoop("CommandLine", "Floyd-Steinberg dithering to the device's 5 bits a channel\n"
                           "(without it the low bits are dropped)"),
     [](std::string_view, OptionValues& v, std::string&) { return v.dither = true; }},
    {"--dry-run", "OUT", OptionValue::Required, kLogoForm, "", 0, TrNoop("OptionForms", "logo"),
     TrNoop("CommandLine", "--dry-run needs a file name (or - for standard output)"),
     HelpSection::Logo,
     TrNoop("CommandLine", "open no link: write OUT (its format by its extension, as FILE\n"
                           "of snapshot; - for standard output) as the exact 640 x 480\n"
                           "frame the device would receive; --format and --scale apply"),
     [](std::string_view value, OptionValues& v, std::string&) {
         // A lone "-" counts as a name here and is stored unchanged; the help gives it the meaning
         // of standard output.
         return TakeName(value, v.dryRunFile);
     }},
};

// Ties a help section to the heading printed above its rows.
struct Section {
    HelpSection section;
    TrText heading;
};

// The order here is the order of the groups in the help, whatever the order of the rows in
// kOptions. HelpSection::None has no entry, which is what keeps --help and --version out of the
// listing; a new section needs an entry or its options won't be shown.
constexpr Section kSections[] = {
    {HelpSection::EveryForm, TrNoop("CommandLine", "options of the window and every command:")},
    {HelpSection::Results, TrNoop("CommandLine", "results for programs:")},
    {HelpSection::Window, TrNoop("CommandLine", "window options:")},
    {HelpSection::Snapshot, TrNoop("CommandLine", "snapshot options:")},
    {HelpSection::Compare,
     TrNoop("CommandLine", "compare options (compare, wait, snapshot --expect):")},
    {HelpSection::Wait, TrNoop("CommandLine", "wait options:")},
    {HelpSection::Find, TrNoop("CommandLine", "find options:")},
    {HelpSection::Serve, TrNoop("CommandLine", "serve options:")},
    {HelpSection::Logo, TrNoop("CommandLine", "logo options:")},
};

// Lays out one option: two spaces, the name and placeholder, then the help text starting at
// kHelpColumn. The result ends with a line end.
std::string HelpRow(const OptionSpec& option)
{
    std::string row = "  ";
    row += option.name;
    if (!option.placeholder.empty()) {
        row += ' ';
        row += option.placeholder;
    }
    // At least two spaces must separate the name from its text. "  --expect REFERENCE" is 20
    // characters, 22 with the gap, and just fits on the line; "  --max-diff-pixels N" is 21, so
    // its text starts on the next line, indented by 22 spaces.
    if (row.size() + 2 > kHelpColumn) {
        row += '\n';
        row.append(kHelpColumn, ' ');
    } else {
        row.resize(kHelpColumn, ' ');
    }
    // Walks the translated text, so a translation may break its lines in other places than the
    // English and still line up under the same column.
    for (const char c : Tr(option.help)) {
        row += c;
        if (c == '\n')
            row.append(kHelpColumn, ' ');
    }
    return row + "\n";
}

// Damerau-Levenshtein distance with adjacent transpositions ("optimal string alignment").
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the distance between the first i characters of a and the first j of b. The extra
    // row and column stand for the empty prefix, which also makes empty words work without a
    // special case.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // Turning i characters into nothing takes i deletions; the loop after it does the same for
    // insertions.
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The cheapest of dropping a character of a, adding one of b, or replacing one by the
            // other, which is free when they are equal. The three cells read were filled earlier
            // because both loops run upwards.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbouring letters swapped count as one slip. For "--jbos" against "--jobs",
            // at i = j = 5, the cell would be 2 by replacements alone, but d[3][3] + 1 makes it 1.
            // The tests on i and j come first because they keep the indexes with - 2 from running
            // below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

// Gives the bit to test against the forms of an option's row. The switch has no default label, so
// compilers that check enumerations can warn when a new command isn't listed.
unsigned FormBit(Command command)
{
    switch (command) {
    case Command::Window: return kWindowForm;
    case Command::Snapshot: return kSnapshotForm;
    case Command::Logo: return kLogoForm;
    case Command::Compare: return kCompareForm;
    case Command::Devices: return kDevicesForm;
    case Command::Serve: return kServeForm;
    case Command::Wait: return kWaitForm;
    case Command::Find: return kFindForm;
    // Help and version have no bit of their own; they leave the switch and get every form.
    case Command::Help:
    case Command::Version: break;
    }
    return kEveryForm;
}

// A view of the table itself, not a copy. The table is filled during static initialisation, so
// this and the other functions that read it must not be called from another source file's static
// initialisers.
std::span<const OptionSpec> Options()
{
    return kOptions;
}

// The name must match exactly, dashes included; abbreviations aren't accepted. The pointer leads
// into the table, which doesn't change, so callers may keep it. An unknown name gives null.
const OptionSpec* FindOption(std::string_view name)
{
    for (const OptionSpec& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Translates first and fills in the number afterwards, so a translation can put %1 wherever its
// grammar needs it. For --scale the number is kMaxScale, the same constant its take function
// checks against, so the message and the limit can't drift apart.
std::string NeedsLine(const OptionSpec& option)
{
    return Fill(Tr(option.needs.text), {std::to_string(option.needs.upTo)});
}

// Takes a mask of form bits and lists a row when it shares at least one of them. The heading comes
// from the row's section and not from the form: with kLogoForm, --format and --scale still appear
// under the snapshot heading, followed later by the logo options.
std::string OptionsHelp(unsigned form)
{
    std::string text;
    for (const Section& section : kSections) {
        std::string rows;
        for (const OptionSpec& option : kOptions)
            if (option.section == section.section && (option.forms & form) != 0)
                rows += HelpRow(option);
        // Rows are gathered before the heading is written, so a section with nothing for this form
        // leaves no bare heading behind.
        if (!rows.empty())
            text += Tr(section.heading) + "\n" + rows;
    }
    return text;
}

// Picks the candidate with the smallest edit distance, or an empty view when none is near enough.
// The result refers to the candidate's own characters, so it is valid only as long as they are.
std::string_view ClosestWord(std::string_view word, std::span<const std::string_view> candidates)
{
    std::string_view best;
    // Starts above any real distance: the first candidate always replaces it, and with no
    // candidates it stays too large to pass the final test.
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    for (const std::string_view candidate : candidates) {
        const std::size_t distance = EditDistance(word, candidate);
        // Strictly smaller, so among equally close candidates the first in the list wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    // Close enough to be a slip of the fingers: up to a third of the word's letters, at least
    // one, at most three.
    const std::size_t allowed = std::clamp<std::size_t>(word.size() / 3, 1, 3);
    // For the six characters of "--jbos" the limit is 6 / 3 = 2, and "--jobs" at distance 1 is
    // returned. A two-letter word still gets 1 rather than 0, and a word of twelve or more letters
    // no more than 3.
    return bestDistance <= allowed ? best : std::string_view();
}

}  // namespace ravik
