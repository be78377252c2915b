// SPDX-License-Identifier: Apache-2.0
// The user's language on the command line: the same failures in the C locale (the source's
// texts, as they always were), in English and in Russian, each message in one language.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;

// Every text of one failure, in the order the program writes them.
struct Expected {
    std::string checksum;      // the device's line for a bad sum in group 10
    std::string noDevice;      // the whole output for a path that does not exist (DEVICE)
    std::string noLogo;        // the logo command's output for a missing picture (FILE)
    std::string notSerial;     // the reason line for a plain file as the device (FILE)
    std::string usage;         // a usage error with a suggestion, read before anything runs
    std::string emulator;      // the emulator's usage error
    std::string emulatorHelp;  // the first line of the emulator's --help
};

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

struct Locale {
    const char* name;
    std::map<std::string, std::string> environment;
    const Expected* expected;
};

void PrintTo(const Locale& locale, std::ostream* out)
{
    *out << locale.name;
}

class Language : public ::testing::TestWithParam<Locale> {};

TEST_P(Language, EveryMessageOfAFailureComesInTheLocalesLanguage)
{
    const Locale& locale = GetParam();
    const Expected& expected = *locale.expected;
    ProcessOptions options;
    options.environment = locale.environment;
    ScratchDirectory dir;

    Emulator sim({"--fault", "bad-sum=10"});
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult bad =
        RunDisplay({"snapshot", "--device", sim.Device(), (dir / "bad.bmp").string()}, options);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err.substr(0, bad.err.find('\n') + 1), expected.checksum);

    const std::string missing = (dir / "no-such-tty").string();
    const ProcessResult none =
        RunDisplay({"snapshot", "--device", missing, (dir / "none.bmp").string()}, options);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, Replaced(expected.noDevice, "DEVICE", missing));

    const std::string picture = (dir / "missing.png").string();
    const ProcessResult logo = RunDisplay({"logo", "--device", "sim", picture}, options);
    EXPECT_EQ(logo.exitCode, 3);
    EXPECT_EQ(logo.err, Replaced(expected.noLogo, "FILE", picture));

    // The program's own words in a reason's parentheses follow the language too.
    std::ofstream(picture) << "not a device";
    const ProcessResult plain =
        RunDisplay({"snapshot", "--device", picture, (dir / "g.bmp").string()}, options);
    EXPECT_EQ(plain.exitCode, 1);
    const std::string reason = plain.err.substr(plain.err.rfind('\n', plain.err.size() - 2) + 1);
    EXPECT_EQ(reason, Replaced(expected.notSerial, "FILE", picture));
}

// The command line's own lines and the emulator's, which read the locale before their
// arguments.
TEST_P(Language, TheCommandLinesAndTheEmulatorsOwnWordsComeInTheLocalesLanguage)
{
    const Locale& locale = GetParam();
    ProcessOptions options;
    options.environment = locale.environment;
    const ProcessResult usage = RunDisplay({"snapshot", "--retires", "2", "s.bmp"}, options);
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_EQ(usage.err, locale.expected->usage);
    const ProcessResult emulator = RunProcess({EmulatorProgram(), "--pause-ms", "x"}, options);
    EXPECT_EQ(emulator.exitCode, 64);
    EXPECT_EQ(emulator.err, locale.expected->emulator);
    const ProcessResult help = RunProcess({EmulatorProgram(), "--help"}, options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.substr(0, help.out.find('\n') + 1), locale.expected->emulatorHelp);
}

const Expected kSourceTexts{
    "ReceiveImage: Ошибка контрольной суммы в группе строк: 10\n",
    "InitConnect: Не удается создать порт!\nError 1!\nNo device found (DEVICE: No such file or "
    "directory); plug the display in and check its cable, or try --device sim for the "
    "simulated display.\n",
    "cannot read FILE: No such file or directory; check its name and permissions\nНе удается "
    "открыть файл 'FILE'\n",
    "This is not a serial device (FILE: not a device but a file or folder); give --device a "
    "serial port such as /dev/ttyUSB0, or usb, or sim.\n",
    "ravik-display: unknown option '--retires' (did you mean --retries?); try 'ravik-display "
    "--help'\n",
    "ravik-display-sim: --pause-ms needs a number of at least 0; try 'ravik-display-sim --help'\n",
    "Usage: ravik-display-sim [OPTION]...\n"};
const Expected kEnglish{
    "ReceiveImage: Checksum error in row group: 10\n",
    "InitConnect: Cannot create the port!\nError 1!\nNo device found (DEVICE: No such file or "
    "directory); plug the display in and check its cable, or try --device sim for the "
    "simulated display.\n",
    "cannot read FILE: No such file or directory; check its name and permissions\nCannot open "
    "the file 'FILE'\n",
    "This is not a serial device (FILE: not a device but a file or folder); give --device a "
    "serial port such as /dev/ttyUSB0, or usb, or sim.\n",
    "ravik-display: unknown option '--retires' (did you mean --retries?); try 'ravik-display "
    "--help'\n",
    "ravik-display-sim: --pause-ms needs a number of at least 0; try 'ravik-display-sim --help'\n",
    "Usage: ravik-display-sim [OPTION]...\n"};
// The system's own reason (strerror) follows the C library's locale, which this machine may
// not have for Russian: the test names only the program's words around it.
const Expected kRussian{
    "ReceiveImage: Ошибка контрольной суммы в группе строк: 10\n",
    "InitConnect: Не удается создать порт!\nError 1!\nУстройство не найдено (DEVICE: No such "
    "file or directory); подключите дисплей и проверьте кабель или запустите с --device sim "
    "для имитации дисплея.\n",
    "не удается прочитать FILE: No such file or directory; проверьте имя файла и права "
    "доступа\nНе удается открыть файл 'FILE'\n",
    "Это не последовательный порт (FILE: это не устройство, а файл или папка); укажите в "
    "--device последовательный порт, например /dev/ttyUSB0, либо usb или sim.\n",
    "ravik-display: неизвестный параметр '--retires' (может быть, --retries?); справка: "
    "'ravik-display --help'\n",
    "ravik-display-sim: --pause-ms требует числа не меньше 0; справка: 'ravik-display-sim "
    "--help'\n",
    "Использование: ravik-display-sim [ПАРАМЕТР]...\n"};

INSTANTIATE_TEST_SUITE_P(
    Locales, Language,
    ::testing::Values(
        Locale{"C", {{"LANG", "C"}}, &kSourceTexts},
        // LANGUAGE means nothing in the C locale, as with gettext.
        Locale{"CWithLanguage", {{"LC_ALL", "C"}, {"LANGUAGE", "ru:en"}}, &kSourceTexts},
        // A language we have no translation for keeps the source's texts.
        Locale{"German", {{"LANG", "de_DE.UTF-8"}}, &kSourceTexts},
        Locale{"English", {{"LANG", "en_US.UTF-8"}}, &kEnglish},
        Locale{"EnglishByMessages", {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB"}}, &kEnglish},
        Locale{"EnglishAfterGerman", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:en"}}, &kEnglish},
        Locale{"Russian", {{"LANG", "ru_RU.UTF-8"}}, &kRussian},
        Locale{"RussianByLcAll", {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}}, &kRussian}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace ravik::e2e
