// SPDX-License-Identifier: Apache-2.0
// Fuzzes the settings reader with arbitrary file contents: NUL bytes, lone CRs, huge lines,
// invalid UTF-8. The lines must be exactly those a plain reading of the rules gives, through
// the file as well as from memory, and what the program writes back must read back the same.

#include "FuzzTarget.h"

#include "Settings.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// One character at a time: CR LF, CR and LF end a line, NUL ends the text, a line keeps its
// first 4,096 bytes, a last line without an end counts.
std::vector<std::string> ReferenceLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        if (line.size() < ravik::kSettingsLineLimit)
            line += c;
        open = true;
    }
    if (open)
        lines.push_back(line);
    return lines;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "settings fuzz: %s\n", what);
    std::abort();
}

const std::string& ScratchFile()
{
    static const std::string path = "/tmp/ravik-settings-fuzz-" + std::to_string(getpid()) + ".txt";
    // Registered after `path` exists, so it runs before `path` is destroyed.
    static const bool removedAtExit = std::atexit([] { std::remove(ScratchFile().c_str()); }) == 0;
    (void)removedAtExit;
    return path;
}

// The file is read up to its size limit, so what it says is its first bytes' lines.
void CheckThroughTheFile(std::string_view bytes)
{
    const std::vector<std::string> expected =
        ReferenceLines(bytes.substr(0, ravik::kSettingsReadLimit));
    QFile file(QString::fromStdString(ScratchFile()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        Fail("cannot write the scratch file");
    file.close();
    std::vector<std::string> lines = {"left over"};
    if (ravik::ReadSettingsFile(ScratchFile(), lines) != ravik::SettingsFileState::Read)
        Fail("a readable file was not read");
    if (lines != expected)
        Fail("the file reads differently from its bytes");
}

void CheckRoundTrip(const std::vector<std::string>& lines)
{
    ravik::ProgramSettings settings;
    settings.Line1 = "must not survive";
    ravik::TakeSettingsLines(lines, settings);
    const auto line = [&lines](std::size_t i) {
        return i < lines.size() ? lines[i] : std::string();
    };
    if (settings.LogoFileName != line(3) || settings.ScreenFileName != line(4))
        Fail("the names are not lines 4 and 5");

    settings.Line1.clear();
    const std::string written = ravik::FormatSettings(settings);
    if (written.size() != settings.LogoFileName.size() + settings.ScreenFileName.size() + 10)
        Fail("the written file is not five CR LF lines");
    const std::vector<std::string> reread = ravik::SplitSettingsLines(written);
    if (reread !=
        std::vector<std::string>{"", "", "", settings.LogoFileName, settings.ScreenFileName})
        Fail("what was written reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = ReferenceLines(bytes);
    const std::vector<std::string> lines = ravik::SplitSettingsLines(bytes);
    if (lines != expected)
        Fail("lines differ from a plain reading");
    for (const std::string& line : lines)
        if (line.size() > ravik::kSettingsLineLimit ||
            line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            Fail("a line is too long or holds a line end");
    CheckThroughTheFile(bytes);
    CheckRoundTrip(lines);
    return 0;
}
