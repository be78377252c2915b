// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line's options, each written once: its name, its value, the forms it belongs to,
// how its value is taken and what --help says of it. Parsing, --help (and so the manual page),
// each command's own --help and the suggestions for a mistyped option all read this table.

#include "PictureComparison.h"
#include "SnapshotOutput.h"
#include "TemplateSearch.h"
#include "Translate.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ravik {

enum class Command { Window, Snapshot, Logo, Compare, Devices, Serve, Wait, Find, Help, Version };

// The forms of the command line, as bits of a set.
enum FormBits : unsigned {
    kWindowForm = 1u << 0,
    kSnapshotForm = 1u << 1,
    kLogoForm = 1u << 2,
    kCompareForm = 1u << 3,
    kDevicesForm = 1u << 4,
    kServeForm = 1u << 5,
    kWaitForm = 1u << 6,
    kFindForm = 1u << 7,
    kEveryForm = kWindowForm | kSnapshotForm | kLogoForm | kCompareForm | kDevicesForm |
                 kServeForm | kWaitForm | kFindForm,
    // The commands that give a result to programs (--json).
    kResultForms = kSnapshotForm | kLogoForm | kCompareForm | kDevicesForm | kWaitForm | kFindForm,
};

unsigned FormBit(Command command);

// The values of the options given, before the command they go with is known.
struct OptionValues {
    std::string device;
    bool verbose = false;
    bool fromMenu = false;
    std::optional<int> repeatCount;
    std::optional<std::chrono::milliseconds> interval;
    std::optional<int> stableFrames;
    int retries = 0;
    std::string expectFile;
    std::optional<PictureFormat> format;
    int scale = 1;
    ComparisonLimits limits;
    std::string maskFile;
    std::string diffFile;
    bool update = false;
    bool fit = false;
    bool crop = false;  // logo --crop
    bool dither = false;
    std::string dryRunFile;
    std::string listen;
    std::string tokenFile;
    bool allowLogo = false;
    bool json = false;                                 // --json
    std::string junitFile;                             // --junit
    std::optional<std::chrono::milliseconds> timeout;  // wait --timeout
    std::string saveFile;                              // wait --save
    std::optional<SearchRect> region;                  // find --region
    std::string regionText;
    bool all = false;       // find --all
    std::string reportDir;  // compare --report
    int jobs = 0;           // compare --jobs; 0: the cores this process may use
};

enum class OptionValue {
    None,      // a flag
    Required,  // --name VALUE or --name=VALUE
    Optional,  // --name, --name=VALUE, or --name VALUE when VALUE is a whole number
};

// The headings of --help, in their order.
enum class HelpSection {
    None,
    EveryForm,
    Results,
    Window,
    Snapshot,
    Compare,
    Wait,
    Find,
    Serve,
    Logo
};

// The words for the option table's texts: one context for the whole command line.
inline constexpr char kCommandLineContext[] = "CommandLine";

// The usage line for a value that is missing or wrong, with %1 the largest value allowed where
// it names one.
struct NeedsText {
    constexpr NeedsText(TrText text_, long upTo_ = 0) : text(text_), upTo(upTo_) {}
    TrText text;
    long upTo;
};

// An option that has no such text (a flag needs no value; --help has no row of its own).
inline constexpr TrText kNoText{kCommandLineContext, ""};

struct OptionSpec {
    std::string_view name;         // "--repeat"
    std::string_view placeholder;  // "N" in --help; empty for a flag
    OptionValue value;
    unsigned forms;  // where it belongs
    // Another option it needs in some of its forms: --interval needs --repeat in snapshot.
    std::string_view needsOption;
    unsigned needsOptionIn;
    TrText belongsTo;  // the forms in words: "snapshot", "compare and snapshot --expect"
    NeedsText needs;   // the usage line for a value that is missing or wrong
    HelpSection section;
    TrText help;  // its lines in --help, in the language shown
    // Takes the value (empty for a flag); false when the value will not do, with `problem` set
    // when there is more to say than `needs`.
    bool (*take)(std::string_view value, OptionValues& values, std::string& problem);
};

std::span<const OptionSpec> Options();
// The option named exactly `name`, or null.
const OptionSpec* FindOption(std::string_view name);

// The usage line of `option` for a value that is missing or wrong, in the language shown.
std::string NeedsLine(const OptionSpec& option);

// The options' rows of --help: each section's heading, then the section's options; with `form`
// only the options of that form.
std::string OptionsHelp(unsigned form = kEveryForm);

// The word closest to `word` among `candidates` by edit distance, when it is close enough to be
// what was meant; empty otherwise.
std::string_view ClosestWord(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace ravik
