// SPDX-License-Identifier: Apache-2.0
#include "LaunchChoice.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace ravik {
namespace {

using namespace std::string_view_literals;

// The window's own options; --device takes a value, the others are flags. The command line's
// option table says the same (a test holds the two together).
constexpr std::string_view kWindowFlags[] = {"--verbose"sv, "--from-menu"sv};
constexpr std::string_view kDeviceOption = "--device"sv;

bool IsWindowFlag(std::string_view arg)
{
    for (std::string_view flag : kWindowFlags)
        if (arg == flag)
            return true;
    return false;
}

// As the command line reads them: --help and --version answer whatever else is given, the
// first of them wins, and nothing after "--" is an option.
std::string_view FirstHelpOrVersion(std::span<const char* const> args)
{
    for (const char* arg : args) {
        const std::string_view word = arg;
        if (word == "--"sv)
            break;
        if (word == "--help"sv || word == "-h"sv || word == "--version"sv)
            return word;
    }
    return {};
}

// Every argument is one of the window's options (and --device's value).
bool IsWindowForm(std::span<const char* const> args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (IsWindowFlag(arg) ||
            (arg.starts_with(kDeviceOption) && arg.size() > kDeviceOption.size() + 1 &&
             arg[kDeviceOption.size()] == '='))
            continue;
        if (arg == kDeviceOption && i + 1 < args.size()) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool Joined(std::span<char> into, std::string_view a, std::string_view b, std::string_view c)
{
    if (into.empty())
        return false;
    std::size_t at = 0;
    bool whole = true;
    for (std::string_view part : {a, b, c}) {
        const std::size_t room = into.size() - 1 - at;
        const std::size_t taken = part.size() < room ? part.size() : room;
        if (taken > 0)  // an empty part may have no storage at all: memcpy takes no null
            std::memcpy(into.data() + at, part.data(), taken);
        at += taken;
        whole = whole && taken == part.size();
    }
    into[at] = '\0';
    return whole;
}

}  // namespace

Launch ChooseLaunch(std::span<const char* const> args)
{
    const std::string_view asked = FirstHelpOrVersion(args);
    if (asked == "--version"sv)
        return Launch::AnswerVersion;
    if (asked.empty() && IsWindowForm(args))
        return Launch::WholeProgram;
    return Launch::CommandLine;
}

void ExecProgram(const char* program, const char* installedFolder, char** argv,
                 std::span<char> tried)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        Joined(tried, program, {}, {});
        return;
    }
    const std::string_view exe(self, static_cast<std::size_t>(length));
    const std::string_view folder = exe.substr(0, exe.rfind('/') + 1);
    // Beside this executable: a build tree, or the installed programs' own folder.
    if (Joined(tried, folder, program, {}) && ::access(tried.data(), X_OK) == 0) {
        ::execv(tried.data(), argv);
        return;
    }
    if (installedFolder == nullptr || *installedFolder == '\0')
        return;
    char installed[PATH_MAX];
    if (!Joined(installed, folder, installedFolder, "/") ||
        !Joined(tried, installed, program, {})) {
        errno = ENAMETOOLONG;
        return;
    }
    ::execv(tried.data(), argv);
}

}  // namespace ravik
