// SPDX-License-Identifier: Apache-2.0
#include "Settings.h"

#include "QtPictureForms.h"
#include "SmallFileReader.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ravik {
namespace {

// Keeps the program's file names in a small text file between runs. On the way in, the bytes are
// split into lines and two of these are taken into the settings; on the way out, all five strings
// are joined into one text, which is compared with the file before anything is written. The path
// helpers work on bytes throughout and build on CurrentFolder wherever a relative or empty folder
// has to become a full path.
constexpr std::size_t kLogoFileLine = 3;    // 0-based: the fourth line
constexpr std::size_t kScreenFileLine = 4;  // the fifth

constexpr char kLineEnd[] = "\r\n";

// Makes `path` and the folders above it, as mkdir -p does; failures are left to whoever uses it.
void MakeFolders(const std::string& path)
{
    // For "/a/b" this makes "/a" and then "/a/b". The search starts at 1 to step over the leading
    // slash, and the last round, with no slash left, takes the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty())
            ::mkdir(folder.c_str(), 0777);
        if (end == std::string::npos)
            return;
    }
}

std::string LineOrEmpty(const std::vector<std::string>& lines, std::size_t index)
{
    return index < lines.size() ? lines[index] : std::string();
}

}  // namespace

std::vector<std::string> SplitSettingsLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        // Bytes past the limit are dropped, not carried into a next line, because `start` moves on
        // to the line's end.
        lines.emplace_back(bytes.substr(start, std::min(end - start, kSettingsLineLimit)));
        start = end;
        if (start < bytes.size() && bytes[start] == '\r')
            ++start;
        // One round takes at most one CR and then one LF. In "a\r\nb" both go at once and "b"
        // comes next, while "a\n\nb" needs two rounds and gives an empty line between "a" and "b".
        if (start < bytes.size() && bytes[start] == '\n' && (start == end || bytes[end] == '\r'))
            ++start;
    }
    return lines;
}

void TakeSettingsLines(const std::vector<std::string>& lines, ProgramSettings& settings)
{
    settings.LogoFileName = LineOrEmpty(lines, kLogoFileLine);
    settings.ScreenFileName = LineOrEmpty(lines, kScreenFileLine);
}

std::string FormatSettings(const ProgramSettings& settings)
{
    std::string text;
    for (const std::string* line : {&settings.Line1, &settings.Line2, &settings.Line3,
                                    &settings.LogoFileName, &settings.ScreenFileName}) {
        text += *line;
        text += kLineEnd;
    }
    return text;
}

std::string MenuSettingsFolder()
{
    // As the XDG base directories have it, taken from the environment as bytes: Qt's own lookup
    // would turn a folder whose name is not UTF-8 into another name.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative value counts as unset, as does an empty one.
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        // The user database is asked only when HOME is unset or empty; with no entry there either,
        // the folder becomes "/.config".
        const passwd* user = home && home[0] ? nullptr : ::getpwuid(::getuid());
        folder = std::string(home && home[0] ? home : user ? user->pw_dir : "") + "/.config";
    }
    return folder + "/" + kMenuSettingsFolderName;
}

std::string SettingsPathIn(const std::string& folder)
{
    std::string directory = folder.empty() ? CurrentFolder() : folder;
    if (!directory.starts_with('/'))
        directory = CurrentFolder() + "/" + directory;
    // A folder that cannot be made is not reported here: writing the file at close says so.
    if (!folder.empty())
        MakeFolders(directory);
    // "/a//" becomes "/a", but the root keeps its one slash, which the line below relies on.
    while (directory.size() > 1 && directory.ends_with('/'))
        directory.pop_back();
    return (directory == "/" ? directory : directory + "/") + kSettingsFileName;
}

std::string CurrentFolder()
{
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; with another
        // error a larger one would not help.
        if (errno != ERANGE)
            return ".";
        folder.resize(folder.size() * 2);
    }
    // Cuts off the unused NULs, which would otherwise stand between the path and whatever a caller
    // appends.
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

SettingsFileState ReadSettingsFile(const std::string& path, std::vector<std::string>& lines)
{
    std::string bytes;
    switch (ReadSmallFile(path, kSettingsReadLimit, bytes, SmallFileLinks::Refuse)) {
    case SmallFileStatus::Read: lines = SplitSettingsLines(bytes); return SettingsFileState::Read;
    case SmallFileStatus::Missing: return SettingsFileState::Missing;
    case SmallFileStatus::Unusable: break;
    }
    return SettingsFileState::Unusable;
}

void CreateEmptySettingsFile(const std::string& path)
{
    (void)CreateFileIfMissing(path);
}

bool WriteSettingsFile(const std::string& path, const ProgramSettings& settings, QString& error)
{
    const std::string text = FormatSettings(settings);
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        return true;
    std::string held;
    // The limit is one byte more than the text, enough to tell a longer file that begins with the
    // same bytes from an equal one.
    if (ReadSmallFile(path, text.size() + 1, held, SmallFileLinks::Refuse) ==
            SmallFileStatus::Read &&
        held == text)
        return true;
    return SaveFileBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                         error);
}

}  // namespace ravik
