// SPDX-License-Identifier: Apache-2.0
// Which language the locale asks for, and the translations as the program loads them.

#include "Language.h"
#include "CommandTexts.h"
#include "Translate.h"

#include <gtest/gtest.h>

#include <map>

namespace ravik {
namespace {

// Tests the choice of language in two steps: from environment variables to an ordered list of
// wanted languages, then from such a list to the translation that is loaded. The first step gets
// its variables through a lookup function, so the real environment plays no part. The second loads
// the build's translation files and compares texts whose sources are partly Russian, partly
// English. UseLanguage changes state for the whole process, so the fixture resets it after a test.
struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> wanted;
};

class Wanted : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Wanted, ReadsTheEnvironmentAsGettextDoes)
{
    const LocaleCase& c = GetParam();
    // An unset variable reads as an empty string, so WantedLanguages cannot tell the two apart.
    const auto variable = [&c](const char* name) {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? std::string() : found->second;
    };
    EXPECT_EQ(WantedLanguages(variable), c.wanted);
}

// LANGUAGE "de_AT:en_US::ru" gives de_AT, de, en_US, en, ru: a name with a country is followed by
// its bare language, and the empty entry between the colons is skipped. Codeset and modifier are
// cut off, so ru_UA.UTF-8@euro gives ru_UA, ru.
INSTANTIATE_TEST_SUITE_P(
    Locales, Wanted,
    ::testing::Values(
        LocaleCase{"Nothing", {}, {}}, LocaleCase{"C", {{"LANG", "C"}}, {}},
        LocaleCase{"CUtf8", {{"LANG", "C.UTF-8"}}, {}},
        LocaleCase{"Posix", {{"LC_ALL", "POSIX"}, {"LANG", "ru_RU.UTF-8"}}, {}},
        LocaleCase{"LanguageIgnoredInC", {{"LANGUAGE", "ru"}, {"LANG", "C.UTF-8"}}, {}},
        LocaleCase{"Lang", {{"LANG", "ru_RU.UTF-8"}}, {"ru_RU", "ru"}},
        LocaleCase{
            "LcMessagesOverLang", {{"LC_MESSAGES", "en_GB"}, {"LANG", "ru_RU"}}, {"en_GB", "en"}},
        LocaleCase{"LcAllOverAll",
                   {{"LC_ALL", "ru_RU.KOI8-R"}, {"LC_MESSAGES", "en_GB"}, {"LANG", "de_DE"}},
                   {"ru_RU", "ru"}},
        LocaleCase{
            "EmptyLcAllDoesNotCount", {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, {"en_US", "en"}},
        LocaleCase{"LanguageList",
                   {{"LANGUAGE", "de_AT:en_US::ru"}, {"LANG", "de_AT.UTF-8"}},
                   {"de_AT", "de", "en_US", "en", "ru"}},
        LocaleCase{"Modifier", {{"LANG", "ru_UA.UTF-8@euro"}}, {"ru_UA", "ru"}},
        LocaleCase{"LanguageOnly", {{"LANG", "ru"}}, {"ru"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// After each test the source's texts again, as the other tests expect.
class Loaded : public ::testing::Test {
protected:
    ~Loaded() override { UseLanguage({}, {}); }
    const std::vector<std::filesystem::path> folders{RAVIK_BUILD_TRANSLATIONS};
};

// One Russian and one English source text, and a Russian pattern with a number.
struct Shown {
    std::string button;
    std::string reason;
    std::string logoLine;
};

Shown ShownNow()
{
    // The file name contains %2, which has to come out as written and not be taken for a
    // placeholder of the pattern.
    return {Tr("TMainForm", "Снимок"), Tr(texts::kLinkReasons[0].cause),
            texts::CannotOpenLogoLine("a%2.png")};
}

TEST_F(Loaded, ShowsTheLanguageAskedForAndTheSourceWithoutOne)
{
    // For de, ru the first name has no translation, so ru is chosen. When no name matches, the
    // result is empty and the sources show: Russian for the button and the logo line, English for
    // the reason.
    const struct {
        std::vector<std::string> wanted;
        std::string chosen;
        Shown shown;
    } cases[] = {
        {{}, "", {"Снимок", "No device found", "Не удается открыть файл 'a%2.png'"}},
        {{"de_DE", "de"}, "", {"Снимок", "No device found", "Не удается открыть файл 'a%2.png'"}},
        {{"en_US", "en"}, "en", {"Snapshot", "No device found", "Cannot open the file 'a%2.png'"}},
        {{"ru_RU", "ru"},
         "ru",
         {"Снимок", "Устройство не найдено", "Не удается открыть файл 'a%2.png'"}},
        {{"de", "ru"},
         "ru",
         {"Снимок", "Устройство не найдено", "Не удается открыть файл 'a%2.png'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(UseLanguage(c.wanted, folders), c.chosen);
        const Shown shown = ShownNow();
        EXPECT_EQ(shown.button, c.shown.button);
        EXPECT_EQ(shown.reason, c.shown.reason);
        EXPECT_EQ(shown.logoLine, c.shown.logoLine);
    }
}

TEST_F(Loaded, EachClientsLanguageWhateverTheProcesssOwn)
{
    const TrText button = TrNoop("TMainForm", "Снимок");
    const TrText reason = texts::kLinkReasons[0].cause;
    const struct {
        const char* language;
        const char* button;
        const char* reason;
    } cases[] = {
        {"en", "Snapshot", "No device found"},     {"en_US", "Snapshot", "No device found"},
        {"ru", "Снимок", "Устройство не найдено"}, {"de", "Снимок", "No device found"},
        {"", "Снимок", "No device found"},
    };
    // The same requests run while the process itself is in Russian, in English and in no language.
    // A client asking for de gets the source text even while the process shows Russian, and en_US
    // is served by en.
    for (const std::vector<std::string>& own : {std::vector<std::string>{"ru"}, {"en"}, {}}) {
        UseLanguage(own, folders);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.language);
            EXPECT_EQ(TrIn(c.language, button), c.button);
            EXPECT_EQ(TrIn(c.language, reason), c.reason);
        }
    }
}

TEST_F(Loaded, AFolderWithoutTheFilesLeavesTheSourceTexts)
{
    // A folder that does not exist counts as having no translation: the result is an empty name.
    EXPECT_EQ(UseLanguage({"en"}, {"/nonexistent"}), "");
    EXPECT_EQ(Tr("TMainForm", "Снимок"), "Снимок");
}

}  // namespace
}  // namespace ravik
