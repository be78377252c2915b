// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Settings.txt": five lines of plain text in the locale's 8-bit encoding. Lines 1 to 3 are
// empty, line 4 names the start-up picture file, line 5 the file last saved. The strings are
// kept as the bytes the file holds, as Linux file names are.

#include "QtPictureForms.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravik {

// The program's five settings strings, one per line of the file.
struct ProgramSettings {
    // Never assigned, so always written empty; whatever the file held there is dropped.
    std::string Line1;
    std::string Line2;
    std::string Line3;
    std::string LogoFileName;
    std::string ScreenFileName;
};

inline constexpr char kSettingsFileName[] = "Settings.txt";
inline constexpr char kMenuSettingsFolderName[] = "ravik-display";
inline constexpr std::size_t kSettingsLineLimit = 4096;
// No more is read than five lines of that length with their CR LF can hold, so a huge file or
// a link to an endless device costs no memory.
inline constexpr std::size_t kSettingsReadLimit = 5 * (kSettingsLineLimit + 2);

// The file's bytes as lines: CR LF, a lone CR and a lone LF each end a line, a last line
// without an end counts, a NUL ends the text, and a line keeps its first 4,096 bytes.
std::vector<std::string> SplitSettingsLines(std::string_view bytes);

// Takes the two file names from lines 4 and 5; a line the file does not have reads as empty.
void TakeSettingsLines(const std::vector<std::string>& lines, ProgramSettings& settings);

// The file as written: the five strings, each ending in CR LF.
std::string FormatSettings(const ProgramSettings& settings);

// The folder a window started from the desktop menu keeps its settings in, as bytes:
// ${XDG_CONFIG_HOME:-~/.config}/ravik-display.
std::string MenuSettingsFolder();

// The absolute path of "Settings.txt" in `folder`, as bytes, making the folder when it is
// missing; in the current directory when `folder` is empty.
std::string SettingsPathIn(const std::string& folder);

// The current directory as the bytes it is ("." when it cannot be told).
std::string CurrentFolder();

enum class SettingsFileState {
    Read,      // `lines` holds what the file says
    Missing,   // there is no file yet
    Unusable,  // something is there that is not a regular file, or it cannot be read
};

// Reads only a regular file, never through a symbolic link (the file it leads to is not ours),
// without waiting (a FIFO cannot block the window) and no more than kSettingsReadLimit bytes
// of it.
SettingsFileState ReadSettingsFile(const std::string& path, std::vector<std::string>& lines);

// Creates the file empty when none is there; an existing file is never touched. Failures are
// not reported.
void CreateEmptySettingsFile(const std::string& path);

// Writes the five lines through the one file writer, unless the file holds them already (then
// it is left as it is) or a symbolic link has come to stand at `path` (not ours to follow or
// replace). On failure returns false with the user's text in `error`, the system's reason
// included.
bool WriteSettingsFile(const std::string& path, const ProgramSettings& settings, QString& error);

}  // namespace ravik
