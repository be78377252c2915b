// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line's options, each written once: its name, its value, the forms it belongs to,
// how its value is taken and what --help says of it. Parsing, --help (and so the manual page),
// each command's own --help and the suggestions for a mistyped option all read this table.

#include "PictureComparison.h"
#include "SnapshotOutput.h"
#include "TemplateSearch.h"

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

struct OptionSpec {
    std::string_view name;         // "--repeat"
    std::string_view placeholder;  // "N" in --help; empty for a flag
    OptionValue value;
    unsigned forms;  // where it belongs
    // Another option it needs in some of its forms: --interval needs --repeat in snapshot.
    std::string_view needsOption;
    unsigned needsOptionIn;
    std::string_view belongsTo;  // the forms in words: "snapshot", "compare and snapshot --expect"
    std::string_view needs;      // the usage line for a value that is missing or wrong
    HelpSection section;
    std::string_view help;  // its lines in --help
    // Takes the value (empty for a flag); false, with `problem` (`needs` unless it says
    // otherwise), when the value will not do.
    bool (*take)(std::string_view value, OptionValues& values, std::string& problem);
};

std::span<const OptionSpec> Options();
// The option named exactly `name`, or null.
const OptionSpec* FindOption(std::string_view name);

// The options' rows of --help: each section's heading, then the section's options; with `form`
// only the options of that form.
std::string OptionsHelp(unsigned form = kEveryForm);

// The word closest to `word` among `candidates` by edit distance, when it is close enough to be
// what was meant; empty otherwise.
std::string_view ClosestWord(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace ravik
