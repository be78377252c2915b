// SPDX-License-Identifier: Apache-2.0
// The translation files against the sources: every text the sources mark is in them, none they
// no longer use, and each has its translation with the same placeholders.

#include "ChildProcess.h"
#include "ScratchDirectory.h"
#include "TsMessages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ravik {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::ReadMessages;

// Checks the two .ts files of the source tree in two ways. The first test runs the update script
// on copies and expects them to come out byte for byte the same; the second reads the messages
// through ReadMessages and checks each translation's language and placeholders with the small text
// helpers below.
const fs::path kSourceRoot = RAVIK_SOURCE_ROOT;
const fs::path kFolder = kSourceRoot / "src/i18n";

std::string ReadAll(const fs::path& file)
{
    // Binary mode keeps the comparison exact to the byte. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool HasCyrillic(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

bool HasLatinLetters(const QString& text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

QStringList Placeholders(const QString& text)
{
    QStringList found;
    // One digit only: "%n" is not matched, and "%10" counts as "%1".
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (auto match = placeholder.globalMatch(text); match.hasNext();)
        found << match.next().captured();
    // Sorted, because a translation may change the order but not the set or the number of uses:
    // "%2 of %1" and "%1: %2" both give %1, %2.
    found.sort();
    return found;
}

std::string Named(const Message& m)
{
    return (m.context + QStringLiteral(" / ") + m.source).toStdString();
}

TEST(TranslationFiles, HoldExactlyTheTextsTheSourcesMark)
{
    test::ScratchDirectory dir;
    std::vector<std::string> argv{(kSourceRoot / "scripts/update-translations").string()};
    for (const char* name : {"ravik-display_en.ts", "ravik-display_ru.ts"}) {
        // The script is given copies, so the test leaves the source tree as it was.
        fs::copy_file(kFolder / name, dir / name);
        argv.push_back((dir / name).string());
    }
    const test::ProcessResult update = test::RunProcess(argv);
    ASSERT_EQ(update.exitCode, 0) << update.err;
    for (const char* name : {"ravik-display_en.ts", "ravik-display_ru.ts"})
        EXPECT_EQ(ReadAll(dir / name), ReadAll(kFolder / name))
            << name << " is not up to date with the sources: run scripts/update-translations "
            << "and translate what it adds";
}

// English for every Russian text, Russian for every English one; a text without letters
// ("%1: %2") needs none.
TEST(TranslationFiles, TranslateEveryTextKeepingItsPlaceholders)
{
    // A source that mixes both alphabets needs only English. For English no Cyrillic letter may
    // remain, while for Russian one is enough, so Latin names may stay in the text.
    const struct {
        const char* file;
        bool (*needsTranslation)(const QString& source);
        bool (*inTheLanguage)(const QString& translation);
    } languages[] = {
        {"ravik-display_en.ts", HasCyrillic,
         [](const QString& text) { return !HasCyrillic(text); }},
        {"ravik-display_ru.ts",
         [](const QString& source) { return !HasCyrillic(source) && HasLatinLetters(source); },
         HasCyrillic},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        for (const Message& m : ReadMessages(kFolder / language.file)) {
            if (!language.needsTranslation(m.source))
                continue;
            EXPECT_TRUE(m.finished && !m.translation.isEmpty()) << "untranslated: " << Named(m);
            // The failure above has already named an unfinished text; going on would report it
            // again.
            if (!m.finished)
                continue;
            EXPECT_TRUE(language.inTheLanguage(m.translation))
                << Named(m) << " -> " << m.translation.toStdString();
            EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source))
                << Named(m) << " -> " << m.translation.toStdString();
        }
    }
}

}  // namespace
}  // namespace ravik
