// SPDX-License-Identifier: Apache-2.0
// The command line's own lines in each language: a usage error, the suggestions for a slip of the
// fingers, a row of --help, a --verbose step, the devices table, a picture format's refusal and
// the words of the comparison report's page. Without a translation (the C locale) each stays
// exactly as the program has always written it; English gets English and Russian Russian, each
// line in one language.

#include "CommandLine.h"
#include "DevicesCommand.h"
#include "HtmlReport.h"
#include "Language.h"
#include "PictureComparison.h"
#include "RunInProcess.h"
#include "ScratchDirectory.h"
#include "SnapshotOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ravik {
namespace {

// The row of `option` in `help`: its first line and the ones that carry on its text.
std::string HelpRowOf(const std::string& help, const std::string& option)
{
    // The line break and two spaces before the option pass over mentions of it inside other texts;
    // the space after it passes over longer options that begin the same way.
    const std::size_t start = help.find("\n  " + option + " ");
    // The returned words equal no expected row, so the comparison fails and names the option that
    // was not found.
    if (start == std::string::npos)
        return "(no row for " + option + ")";
    std::size_t end = help.find('\n', start + 1);
    // A line that begins with four spaces carries the row on; the next option's row has only two
    // and ends it. When the break is the last character, the comparison sees an empty rest, which
    // is not equal, and the loop stops.
    while (end != std::string::npos && help.compare(end + 1, 4, "    ") == 0)
        end = help.find('\n', end + 1);
    // Leaves out the line break on either side. If the row runs to the end of the help, end is
    // npos, the length comes out huge and substr cuts it to what is there.
    return help.substr(start + 1, end - start - 1);
}

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    // The search goes on behind the text just put in, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would never
    // end.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::vector<UsbDeviceInfo> TwoChips()
{
    // One chip with a serial number and one without: the second shows "(none)" in the table and
    // brings the extra line that advises --device usb:1-3.4, made from its index and port path.
    UsbDeviceInfo first;
    first.index = 0;
    first.hasSerial = true;
    first.serial = "FT9A1B2C";
    first.description = "Single RS232-HS";
    first.portPath = "1-2";
    first.mayOpen = true;
    UsbDeviceInfo second;
    second.index = 1;
    second.description = "FT232H";
    second.portPath = "1-3.4";
    second.mayOpen = true;
    return {first, second};
}

std::string Joined(const std::vector<std::string>& lines)
{
    // Every line gets a line break, the last one too, which is why the expected tables end in one.
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The report page's counts and its heading of the equal pairs, the styles and the
// script left out.
std::string ReportPageWords()
{
    // A single equal pair is enough: it gives the count "equal: 1" beside four zeros, and a
    // heading for the equal pairs.
    ReportEntry equal;
    equal.name = "a.png";
    equal.result = "equal";
    const std::string page = HtmlReportPage("T", {equal});
    // Cuts from the first place of one text through the next place of the other, both included:
    // "<html" and ">" give the whole tag with its lang attribute. A missing start gives words that
    // match no expected text.
    const auto between = [&](const std::string& from, const std::string& to) {
        const std::size_t start = page.find(from);
        if (start == std::string::npos)
            return "(no " + from + ")";
        return page.substr(start, page.find(to, start) + to.size() - start);
    };
    return between("<html", ">") + "\n" + between("<p class=", "</p>") + "\n" +
           between("<h2>", "</h2>");
}

std::string Rgb555Refusal()
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The frame has the size the format wants, so the scale of 2 is what gets refused. The message
    // left in error is the result; the bytes are not used.
    EncodeSnapshot(Frame(640, 480), {PictureFormat::Rgb555, 2}, nullptr, bytes, error);
    return error;
}

const test::ScratchDirectory& Scratch()
{
    // Made at the first call and kept until the program ends, so the path is the same for every
    // language.
    static const test::ScratchDirectory dir;
    return dir;
}

// A line the program writes, in the three languages.
struct Line {
    // Shown when a comparison fails, to tell which line was wrong.
    const char* what;
    // A function and not a finished text: it has to run again after each change of language, since
    // the words are chosen while the line is being made.
    std::function<std::string()> shown;
    std::string source;  // no translation: as it always was
    // Kept apart from the source because the English translation mends some wording: "belongs to
    // snapshot" becomes "works only with snapshot".
    std::string english;
    std::string russian;
};

const std::vector<Line>& Lines()
{
    // Built once and used for all languages. Each entry gives its name, the way to produce the
    // line, then the source, English and Russian texts in the order of the fields of Line; a new
    // entry needs all three.
    static const std::vector<Line> lines = {
        {"usage error", [] { return RunArgs({"snapshot"}).err; },
         "ravik-display: missing FILE for snapshot; try 'ravik-display --help'\n",
         "ravik-display: missing FILE for snapshot; try 'ravik-display --help'\n",
         "ravik-display: для snapshot не указан FILE; справка: 'ravik-display --help'\n"},
        {"usage error with a limit in it",
         [] {
             // 99 lies outside 1 to 16. The limits are put into the message as values, so this
             // also checks that a translation keeps them in their places.
             return RunArgs({"snapshot", "--scale", "99", "s.bmp"}).err;
         },
         "ravik-display: --scale needs a whole number from 1 to 16; try 'ravik-display --help'\n",
         "ravik-display: --scale needs a whole number from 1 to 16; try 'ravik-display --help'\n",
         "ravik-display: --scale требует целого числа от 1 до 16; справка: 'ravik-display "
         "--help'\n"},
        {"option in the wrong form",
         [] {
             // --repeat is a real option given to the wrong command, which is refused in other
             // words than an unknown option.
             return RunArgs({"compare", "--repeat", "2", "a.png", "b.png"}).err;
         },
         "ravik-display: --repeat belongs to snapshot; try 'ravik-display --help'\n",
         "ravik-display: --repeat works only with snapshot; try 'ravik-display --help'\n",
         "ravik-display: --repeat действует только в команде snapshot; справка: 'ravik-display "
         "--help'\n"},
        {"suggested option",
         [] {
             // Two letters of --retries are swapped, close enough for the program to suggest the
             // right spelling.
             return RunArgs({"snapshot", "--retires", "2", "s.bmp"}).err;
         },
         "ravik-display: unknown option '--retires' (did you mean --retries?); try "
         "'ravik-display --help'\n",
         "ravik-display: unknown option '--retires' (did you mean --retries?); try "
         "'ravik-display --help'\n",
         "ravik-display: неизвестный параметр '--retires' (может быть, --retries?); справка: "
         "'ravik-display --help'\n"},
        {"suggested command", [] { return RunArgs({"shot.png"}).err; },
         "ravik-display: unknown command 'shot.png' (did you mean 'ravik-display snapshot "
         "shot.png'?); try 'ravik-display --help'\n",
         "ravik-display: unknown command 'shot.png' (did you mean 'ravik-display snapshot "
         "shot.png'?); try 'ravik-display --help'\n",
         "ravik-display: неизвестная команда 'shot.png' (может быть, 'ravik-display snapshot "
         "shot.png'?); справка: 'ravik-display --help'\n"},
        {"suggested device",
         [] {
             return RunArgs({"snapshot", "--device", "ttyUSB0", "s.bmp"}).err;
         },
         "ravik-display: there is no device 'ttyUSB0' (did you mean --device /dev/ttyUSB0?); "
         "try 'ravik-display --help'\n",
         "ravik-display: there is no device 'ttyUSB0' (did you mean --device /dev/ttyUSB0?); "
         "try 'ravik-display --help'\n",
         "ravik-display: устройства 'ttyUSB0' нет (может быть, --device /dev/ttyUSB0?); "
         "справка: 'ravik-display --help'\n"},
        {"row of --help", [] { return HelpRowOf(RunArgs({"--help"}).out, "--retries"); },
         "  --retries N         try a failed transfer again over a fresh link up to N times\n"
         "                      (default 0)",
         "  --retries N         try a failed transfer again over a fresh link up to N times\n"
         "                      (default 0)",
         "  --retries N         повторять неудавшуюся передачу по новой связи до N раз\n"
         "                      (по умолчанию 0)"},
        {"row of a command's --help, mended in English",
         [] {
             return HelpRowOf(RunArgs({"logo", "--help"}).out, "--dither");
         },
         "  --dither            Floyd-Steinberg dithering to the device's 5 bits a channel\n"
         "                      (without it the low bits are dropped)",
         "  --dither            Floyd-Steinberg dithering to the device's 5 bits per channel\n"
         "                      (without it the low bits are dropped)",
         "  --dither            размывание Флойда-Стейнберга до 5 бит на канал, как у\n"
         "                      устройства (без него младшие биты отбрасываются)"},
        {"heading of --help",
         [] {
             // Only the first line, as the rest of this help is not compared here.
             const std::string help = RunArgs({"find", "--help"}).out;
             return help.substr(0, help.find('\n'));
         },
         "Usage:", "Usage:", "Использование:"},
        {"--verbose steps",
         [] {
             // A path in our own scratch directory where nothing is created, so opening it fails
             // with "No such file or directory" whatever devices the machine has.
             const std::string missing = (Scratch() / "no-such-tty").string();
             // What follows the two steps, from "InitConnect" on, is cut off. The path becomes TTY
             // because the scratch directory's place is not known beforehand. The system's own
             // words for the error stay English in the Russian line too.
             const std::string err =
                 RunArgs({"snapshot", "--verbose", "--device", missing, "s.bmp"}).err;
             // The two step lines, the path left out.
             return Replaced(err.substr(0, err.find("\nInitConnect")), missing, "TTY");
         },
         "link: list devices: 0 found\n"
         "link: open device 0: failed (status 3; TTY: No such file or directory)",
         "link: list devices: 0 found\n"
         "link: open device 0: failed (status 3; TTY: No such file or directory)",
         "связь: список устройств: найдено: 0\n"
         "связь: открытие устройства 0: сбой (код 3; TTY: No such file or directory)"},
        // A result line that the directory comparison and wait put inside their own.
        {"comparison result",
         [] {
             // Every word is set to 0, so the expected colour in the message is surely #000000.
             Frame reference(4, 4);
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x)
                     reference.SetWord(x, y, 0);
             Frame changed = reference;
             // 0x7FFF has all 15 colour bits set, 5 per channel, and shows as #ffffff. The two
             // changed pixels, (1, 2) and (3, 3), span x 1-3 and y 2-3, and the one in the upper
             // row is named first.
             changed.SetWord(1, 2, 0x7FFF);
             changed.SetWord(3, 3, 0x7FFF);
             // Two differing pixels against one allowed, so the line has to give both numbers.
             return ComparisonLine(ComparePictures(reference, changed, nullptr, 0),
                                   {.tolerance = 0, .maxDiffPixels = 1});
         },
         "2 pixels differ (1 allowed), in x 1-3, y 2-3; first at x 1, y 2: expected #000000, "
         "actual #ffffff",
         "2 pixels differ (1 allowed), in x 1-3, y 2-3; first at x 1, y 2: expected #000000, "
         "actual #ffffff",
         "отличающихся пикселей: 2 (допустимо 1), в x 1-3, y 2-3; первый в x 1, y 2: ожидался "
         "#000000, получен #ffffff"},
        {"report page", ReportPageWords,
         "<html lang=\"en\">\n"
         "<p class=\"counts\"><span>equal: 1</span><span>different: 0</span><span>missing: "
         "0</span><span>new: 0</span><span>failed: 0</span></p>\n"
         "<h2>Equal pairs</h2>",
         "<html lang=\"en\">\n"
         "<p class=\"counts\"><span>equal: 1</span><span>different: 0</span><span>missing: "
         "0</span><span>new: 0</span><span>failed: 0</span></p>\n"
         "<h2>Equal pairs</h2>",
         "<html lang=\"ru\">\n"
         "<p class=\"counts\"><span>совпадают: 1</span><span>различаются: 0</span><span>нет "
         "снимка: 0</span><span>новый: 0</span><span>ошибка: 0</span></p>\n"
         "<h2>Совпадающие пары</h2>"},
        {"a snapshot's format refusing a scale", Rgb555Refusal,
         "a .rgb555 file holds exactly one 640 x 480 frame",
         "a .rgb555 file holds exactly one 640 x 480 frame",
         "файл .rgb555 содержит ровно один кадр 640 x 480"},
        // The columns line up by characters, not bytes, in Russian too.
        {"devices table", [] { return Joined(DeviceTableLines(TwoChips())); },
         "index  serial    description      port   access\n"
         "0      FT9A1B2C  Single RS232-HS  1-2    yes\n"
         "1      (none)    FT232H           1-3.4  yes\n"
         "Device 1 has no serial number: choose it by its port, --device usb:1-3.4.\n",
         "index  serial    description      port   access\n"
         "0      FT9A1B2C  Single RS232-HS  1-2    yes\n"
         "1      (none)    FT232H           1-3.4  yes\n"
         "Device 1 has no serial number: choose it by its port, --device usb:1-3.4.\n",
         "номер  серийный  описание         порт   доступ\n"
         "0      FT9A1B2C  Single RS232-HS  1-2    да\n"
         "1      (нет)     FT232H           1-3.4  да\n"
         "У устройства 1 нет серийного номера: выберите его по порту, --device usb:1-3.4.\n"},
    };
    return lines;
}

// One run of the test: the languages asked for, the translation that should be found, and the
// texts to expect with it.
struct Language {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // In order of preference, the regional name ahead of the plain one, such as "ru_RU" and then
    // "ru".
    std::vector<std::string> wanted;
    std::string loaded;  // the translation that applies; empty: none
    // A pointer to a member of Line picks the column to compare with, so one test body serves all
    // the languages.
    std::string Line::*expected;
};

// GoogleTest finds this by its name and argument, so it must stay in the namespace of Language.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.name;
}

// The chosen language outlives a test, so the destructor takes it back. It runs even when an
// ASSERT leaves the body early, which a reset at the end of the body would not.
class CommandLineLanguage : public ::testing::TestWithParam<Language> {
protected:
    // The other tests expect the source's texts.
    ~CommandLineLanguage() override { UseLanguage({}, {}); }
};

TEST_P(CommandLineLanguage, EveryLineOfTheCommandLineComesInTheLanguageChosen)
{
    const Language& language = GetParam();
    // Has to come before any line is produced. It is an ASSERT because with the wrong translation
    // loaded nearly every comparison below would fail and hide the cause.
    ASSERT_EQ(UseLanguage(language.wanted, {RAVIK_BUILD_TRANSLATIONS}), language.loaded);
    // EXPECT lets the loop go on, so one run shows every line that differs.
    for (const Line& line : Lines())
        EXPECT_EQ(line.shown(), line.*language.expected) << line.what;
}

// German stands for a language without a translation: neither "de_DE" nor "de" is found, the
// loaded name is empty and the source's texts are expected, just as for C, where nothing is asked
// for. The function at the end names the runs after the language instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Languages, CommandLineLanguage,
    ::testing::Values(Language{"C", {}, "", &Line::source},
                      Language{"German", {"de_DE", "de"}, "", &Line::source},
                      Language{"English", {"en_US", "en"}, "en", &Line::english},
                      Language{"Russian", {"ru_RU", "ru"}, "ru", &Line::russian}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace ravik
