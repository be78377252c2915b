// SPDX-License-Identifier: Apache-2.0
// The reader of the translation files against Qt's own QTranslator: the same answer for every
// text of the program's files, and for files lrelease makes of what the program's do not hold
// yet (equal hashes, one text in two contexts, disambiguations, plural forms, characters
// beyond 16 bits, a compressed file); cut and damaged files refused; a file found by name as
// QTranslator finds it.

#include "TranslationFile.h"

#include "ChildProcess.h"
#include "FileBytes.h"
#include "ScratchDirectory.h"
#include "TsMessages.h"

#include <QTranslator>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ravik {
namespace {

namespace fs = std::filesystem;

// Puts the same questions to TranslationFile and to QTranslator over one .qm file and expects
// equal answers. The questions come from a .ts file or from the hand-written source below, are
// widened by WithNearMisses and compared in ExpectAnswersAsQt. The tests that cut or damage a file
// work on copies of the built English one and take their offsets from SectionsOf, so they rest on
// the layout of a sound file. The last tests cover which files Read accepts and how a name leads
// to a file.
const fs::path kBuildTranslations = RAVIK_BUILD_TRANSLATIONS;
const fs::path kSourceFolder = fs::path(RAVIK_SOURCE_ROOT) / "src/i18n";

struct Asked {
    std::string context;
    std::string source;
};

std::optional<std::string> QtAnswer(const QTranslator& qt, const Asked& asked)
{
    const QString text = qt.translate(asked.context.c_str(), asked.source.c_str());
    // A null text is Qt's "no translation"; testing isNull and not isEmpty keeps a translation
    // that is present but empty apart from it.
    return text.isNull() ? std::nullopt : std::optional(text.toStdString());
}

// Each text as asked, and near misses of it: another context, none, a source a little longer
// or shorter.
std::vector<Asked> WithNearMisses(const std::vector<Asked>& texts)
{
    // Two fixed questions and five for each text: the 18 made texts give 92.
    std::vector<Asked> asked{{"", ""}, {"TMainForm", "not a text of the program"}};
    for (const Asked& text : texts) {
        asked.push_back(text);
        asked.push_back({text.context + "x", text.source});
        asked.push_back({"", text.source});
        asked.push_back({text.context, text.source + " "});
        // The half is counted in bytes, so it can end inside a Cyrillic letter: three letters are
        // six bytes and leave three. Broken UTF-8 is thereby asked of both readers too. A source
        // of one byte leaves an empty one.
        asked.push_back({text.context, text.source.substr(0, text.source.size() / 2)});
    }
    return asked;
}

void ExpectAnswersAsQt(const fs::path& file, const std::vector<Asked>& asked)
{
    QTranslator qt;
    // ASSERT leaves only this helper, not the test that called it; a loop of files goes on with
    // the next one.
    ASSERT_TRUE(qt.load(QString::fromStdString(file.string()))) << file;
    const std::optional<TranslationFile> ours = TranslationFile::Read(file);
    ASSERT_TRUE(ours) << file;
    EXPECT_EQ(ours->Language(), qt.language().toStdString());
    for (const Asked& text : asked)
        EXPECT_EQ(ours->Find(text.context, text.source), QtAnswer(qt, text))
            << file.filename() << ": " << text.context << " / " << text.source;
}

TEST(TranslationFile, AnswersEveryTextOfTheProgramsFilesAsQt)
{
    for (const char* language : {"en", "ru"}) {
        const std::string name = std::string("ravik-display_") + language;
        std::vector<Asked> texts;
        // The questions come from the .ts source and not from the .qm, so texts that have no
        // translation are asked as well.
        for (const test::Message& m : test::ReadMessages(kSourceFolder / (name + ".ts")))
            texts.push_back({m.context.toStdString(), m.source.toStdString()});
        ExpectAnswersAsQt(kBuildTranslations / (name + ".qm"), WithNearMisses(texts));
    }
    // Both kinds of answer are among them: a text translated, and one left unfinished and empty
    // in the English file, for which the source is shown.
    const std::optional<TranslationFile> english =
        TranslationFile::Read(kBuildTranslations / "ravik-display_en.qm");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->Language(), "en");
    EXPECT_EQ(english->Find("TMainForm", "Снимок"), "Snapshot");
    EXPECT_EQ(english->Find("LinkReason", "No device found"), std::nullopt);
}

// What the program's files do not hold yet. "AQ" and "BA" have the same hash.
constexpr char kMadeSource[] = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>First</name>
    <message><source>AQ</source><translation>a-q</translation></message>
    <message><source>BA</source><translation>b-a</translation></message>
    <message><source>Both</source><translation>both, first</translation></message>
    <message><source>Open</source><comment>menu</comment><translation>open, menu</translation></message>
    <message><source>Open</source><translation>open</translation></message>
    <message><source>Only with a comment</source><comment>button</comment><translation>button</translation></message>
    <message><source>Draft</source><translation type="unfinished">draft</translation></message>
    <message><source>Empty</source><translation></translation></message>
    <message><source>Unfinished and empty</source><translation type="unfinished"></translation></message>
    <message><source>Gone</source><translation type="vanished">gone</translation></message>
    <message><source>Old</source><translation type="obsolete">old</translation></message>
    <message numerus="yes"><source>%n files</source><translation><numerusform>%n файл</numerusform><numerusform>%n файла</numerusform><numerusform>%n файлов</numerusform></translation></message>
    <message><source>Faces</source><translation>😀 &amp; 𝄞 — ё</translation></message>
    <message><source>Same</source><translation>Same</translation></message>
    <message><source>Two
lines</source><translation>Две
строки</translation></message>
    <message><source>Half one</source><translation>Xq</translation></message>
    <message><source>Half two</source><translation>Yq</translation></message>
    <message><source>Half three</source><translation>qZ</translation></message>
</context>
<context>
    <name>Second</name>
    <message><source>Both</source><translation>both, second</translation></message>
</context>
</TS>
)";

// Kept in step with kMadeSource by hand. A question carries no disambiguation, so "Open" and "Only
// with a comment" are asked without theirs, and the answer to the latter is whatever Qt gives.
const std::vector<Asked> kMadeTexts{
    {"First", "AQ"},       {"First", "BA"},       {"First", "Both"},
    {"Second", "Both"},    {"First", "Open"},     {"First", "Only with a comment"},
    {"First", "Draft"},    {"First", "Empty"},    {"First", "Unfinished and empty"},
    {"First", "Gone"},     {"First", "Old"},      {"First", "%n files"},
    {"First", "Faces"},    {"First", "Same"},     {"First", "Two\nlines"},
    {"First", "Half one"}, {"First", "Half two"}, {"First", "Half three"},
};

// Writes the source into the scratch directory and has lrelease compile it there with the extra
// options. The names are fixed, so a second call with the same directory replaces the first file.
// A failed run is only recorded, because ASSERT cannot be used in a function that returns a value.
fs::path MadeFile(const test::ScratchDirectory& scratch, const std::vector<std::string>& options)
{
    const fs::path source = scratch / "made.ts";
    const fs::path made = scratch / "made.qm";
    test::WriteText(source, kMadeSource);
    std::vector<std::string> command{RAVIK_LRELEASE, "-silent", source.string(), "-qm",
                                     made.string()};
    command.insert(command.end(), options.begin(), options.end());
    const test::ProcessResult result = test::RunProcess(command);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return made;
}

// UTF-16BE of the two characters.
std::string Utf16Of(char first, char second)
{
    // The braces build the string from single characters, so the zeros are kept: 'X' and 'q' give
    // the four bytes 00 58 00 71. The high byte is a fixed zero, which suits the ASCII letters
    // passed here.
    return {'\0', first, '\0', second};
}

// The translations "Xq", "Yq" and "qZ" with one half of a surrogate pair for X, Y and Z.
void PutLoneSurrogates(const fs::path& file)
{
    // The halves are put in after lrelease has run, because XML does not allow a lone surrogate in
    // the .ts file.
    std::string bytes = test::ReadText(file);
    const struct {
        std::string from;
        std::string to;
    } halves[] = {
        {Utf16Of('X', 'q'), std::string("\xd8\x00\0q", 4)},
        {Utf16Of('Y', 'q'), std::string("\xdc\x00\0q", 4)},
        {Utf16Of('q', 'Z'), std::string("\0q\xd8\x3d", 4)},
    };
    for (const auto& half : halves) {
        const std::size_t at = bytes.find(half.from);
        ASSERT_NE(at, std::string::npos);
        // Both sides are four bytes long, so no length or offset stored elsewhere in the file has
        // to change.
        bytes.replace(at, half.to.size(), half.to);
    }
    test::WriteText(file, bytes);
}

TEST(TranslationFile, AnswersAsQtForWhatLreleaseMakesOfEveryKindOfMessage)
{
    const std::vector<std::vector<std::string>> forms{{}, {"-compress"}, {"-nounfinished"}};
    for (const std::vector<std::string>& options : forms) {
        SCOPED_TRACE(options.empty() ? "plain" : options.front());
        const test::ScratchDirectory scratch;
        const fs::path made = MadeFile(scratch, options);
        PutLoneSurrogates(made);
        ExpectAnswersAsQt(made, WithNearMisses(kMadeTexts));
    }
    // Agreement with Qt is followed by answers spelled out here, so the test also shows that the
    // translations are really found.
    const test::ScratchDirectory scratch;
    const std::optional<TranslationFile> made = TranslationFile::Read(MadeFile(scratch, {}));
    ASSERT_TRUE(made);
    // The hash shifts by four bits and adds the next byte: 0x41 * 16 + 0x51 and 0x42 * 16 + 0x41
    // are both 0x461. Only the stored source text can tell the two apart.
    EXPECT_EQ(made->Find("First", "AQ"), "a-q");
    EXPECT_EQ(made->Find("First", "BA"), "b-a");
    // "Both" hashes alike in the two contexts, so the context has to decide.
    EXPECT_EQ(made->Find("Second", "Both"), "both, second");
    EXPECT_EQ(made->Find("First", "Faces"), "😀 & 𝄞 — ё");
}

// Where each section of a sound file begins (its tag byte) and how long its content is.
struct Section {
    // The content begins at `at` + 5, after the tag byte and four bytes of length.
    std::size_t at;
    std::size_t length;
};

std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    // The caller sees to it that four bytes follow `at`. The cast to unsigned char matters where
    // char is signed: 0xd8 would otherwise widen to 0xffffffd8 and spoil the bytes already read.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // The highest byte goes first, by shifts of 24, 16, 8 and 0: 0x7ffffff0 is written as 7f ff ff
    // f0. The length of the string stays as it is.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * (3 - i)));
}

std::map<unsigned char, Section> SectionsOf(const std::string& bytes)
{
    std::map<unsigned char, Section> sections;
    // The sections start after the 16 bytes of the magic. A section at 16 with 10 bytes of content
    // puts the next at 31. The walk ends when no whole header of five bytes is left; it does not
    // check that the content fits, so it is meant for sound files only.
    for (std::size_t at = 16; at + 5 <= bytes.size();) {
        const std::size_t length = BigEndian(bytes, at + 1);
        sections[static_cast<unsigned char>(bytes[at])] = {at, length};
        at += 5 + length;
    }
    return sections;
}

// The content is a row of eight-byte entries, four bytes of hash and four of an offset into the
// content of the messages section.
constexpr unsigned char kHashes = 0x42;
constexpr unsigned char kMessages = 0x69;

std::string ProgramFile()
{
    return test::ReadText(kBuildTranslations / "ravik-display_en.qm");
}

// Between sections a cut file is sound, unless the cut leaves the hash table without the
// messages it leads to.
TEST(TranslationFile, RefusesAFileCutAnywhereButBetweenSections)
{
    const std::string whole = ProgramFile();
    ASSERT_TRUE(TranslationFile::FromBytes(whole));
    const std::map<unsigned char, Section> sections = SectionsOf(whole);
    // The magic alone, with no section after it, counts as a sound file.
    std::set<std::size_t> boundaries{16};
    for (const auto& [tag, section] : sections)
        boundaries.insert(section.at + 5 + section.length);
    // The one boundary at which a refusal is expected.
    const std::size_t withoutMessages = sections.at(kMessages).at;
    ASSERT_TRUE(boundaries.contains(withoutMessages));
    std::set<std::size_t> cuts(boundaries);
    // Each length up to 64 is tried, then every 97th: 64, 161, 258 and so on, which keeps the
    // number of parses small.
    for (std::size_t length = 0; length < whole.size(); length += length < 64 ? 1 : 97)
        cuts.insert(length);
    for (const std::size_t boundary : boundaries)
        for (const std::size_t near : {boundary - 1, boundary + 1, boundary + 5})
            cuts.insert(near);
    for (const std::size_t length : cuts) {
        // Past the end substr would return the whole file, which is sound, though such a length is
        // not among the boundaries.
        if (length > whole.size())
            continue;
        EXPECT_EQ(TranslationFile::FromBytes(whole.substr(0, length)).has_value(),
                  boundaries.contains(length) && length != withoutMessages)
            << "cut to " << length << " of " << whole.size();
    }
}

TEST(TranslationFile, RefusesADamagedFile)
{
    const std::string whole = ProgramFile();
    const std::map<unsigned char, Section> sections = SectionsOf(whole);
    const std::size_t hashes = sections.at(kHashes).at + 5;
    const std::size_t hashLength = sections.at(kHashes).length;
    const std::size_t messages = sections.at(kMessages).at + 5;
    const std::size_t messagesLength = sections.at(kMessages).length;
    // The first message begins with its translation: tag 0x03 and its length.
    ASSERT_EQ(whole[messages + BigEndian(whole, hashes + 4)], '\x03');
    // The message that the first hash entry leads to; the cases below overwrite its tag and
    // length, hence the check above that they are where expected.
    const std::size_t firstMessage = messages + BigEndian(whole, hashes + 4);
    // Looks for the first two neighbours with different hashes, since swapping equal ones would
    // leave the table in order. The loop relies on the table holding two different hashes.
    std::size_t unequal = 0;
    while (BigEndian(whole, hashes + 8 * unequal) == BigEndian(whole, hashes + 8 * unequal + 8))
        ++unequal;

    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"another magic", [](std::string& bytes) { bytes[3] ^= 1; }},
        {"an offset past the messages",
         [&](std::string& bytes) { PutBigEndian(bytes, hashes + 4, messagesLength); }},
        {"hashes out of order",
         [&](std::string& bytes) {
             // Whole entries change places, so each hash keeps its own offset and only the order
             // is wrong.
             const std::string first = bytes.substr(hashes + 8 * unequal, 8);
             bytes.replace(hashes + 8 * unequal, 8, bytes.substr(hashes + 8 * unequal + 8, 8));
             bytes.replace(hashes + 8 * unequal + 8, 8, first);
         }},
        {"half an entry in the hash table",
         [&](std::string& bytes) {
             // The length field, four bytes before the content, is lowered to match. The sections
             // after it can still be walked, and the fault left is a table that is no multiple of
             // eight bytes.
             bytes.erase(hashes + hashLength - 4, 4);
             PutBigEndian(bytes, hashes - 4, hashLength - 4);
         }},
        {"a translation longer than the messages",
         [&](std::string& bytes) { PutBigEndian(bytes, firstMessage + 1, 0x7ffffff0); }},
        {"a translation of an odd length",
         [&](std::string& bytes) {
             // UTF-16 takes two bytes a unit, so a sound length is even and one less is odd: 12
             // becomes 11.
             PutBigEndian(bytes, firstMessage + 1, BigEndian(bytes, firstMessage + 1) - 1);
         }},
        {"a field of a kind Qt no longer reads",
         [&](std::string& bytes) { bytes[firstMessage] = '\x02'; }},
        {"the last message without its end",
         [&](std::string& bytes) {
             // Makes sure that the byte taken away is the end tag. The section length is then
             // lowered with it, so that the section itself still fits the file.
             ASSERT_EQ(bytes[messages + messagesLength - 1], '\x01');
             bytes.erase(messages + messagesLength - 1, 1);
             PutBigEndian(bytes, messages - 4, messagesLength - 1);
         }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one damage does not hide another.
        std::string bytes = whole;
        c.damage(bytes);
        EXPECT_FALSE(TranslationFile::FromBytes(bytes)) << c.what;
    }
}

TEST(TranslationFile, ReadsOnlyARegularFileOfASaneSize)
{
    const test::ScratchDirectory scratch;
    // Whatever follows a section with no tag is not read, so only the size refuses these.
    const auto padded = [&](const char* name, std::uintmax_t size) {
        const fs::path file = scratch / name;
        test::WriteText(file, ProgramFile());
        // The file grows by zero bytes, and a zero where a tag is due stands for no tag.
        fs::resize_file(file, size);
        return file;
    };
    // The limit itself is still accepted; one byte more is not.
    EXPECT_TRUE(TranslationFile::Read(padded("small.qm", TranslationFile::kMaxBytes)));
    EXPECT_FALSE(TranslationFile::Read(padded("large.qm", TranslationFile::kMaxBytes + 1)));
    // Opening a fifo for reading normally waits for a writer, and there is none here, so Read must
    // also return without hanging.
    ASSERT_EQ(::mkfifo((scratch / "fifo.qm").c_str(), 0600), 0);
    EXPECT_FALSE(TranslationFile::Read(scratch / "fifo.qm"));
    EXPECT_FALSE(TranslationFile::Read(scratch.Path()));
    EXPECT_FALSE(TranslationFile::Read(scratch / "missing.qm"));
}

TEST(TranslationFile, IsFoundByNameAsQtFindsIt)
{
    const test::ScratchDirectory scratch;
    const std::string english = ProgramFile();
    test::WriteText(scratch / "ravik-display_en.qm", english);
    // Stored without the .qm suffix, to show that the bare name is tried as well.
    test::WriteText(scratch / "ravik-display_ru",
                    test::ReadText(kBuildTranslations / "ravik-display_ru.qm"));
    test::WriteText(scratch / "ravik-display_fr.qm", english.substr(0, 100));
    fs::create_directory(scratch / "ravik-display_pt.qm");
    const struct {
        const char* name;
        const char* found;  // empty: none
        bool loads;
    } cases[] = {
        {"ravik-display_en", "ravik-display_en.qm", true},
        {"ravik-display_en_US", "ravik-display_en.qm", true},
        {"ravik-display_en_US.UTF-8", "ravik-display_en.qm", true},
        {"ravik-display_ru_RU", "ravik-display_ru", true},
        // Found, but cut: no shorter name is tried then.
        {"ravik-display_fr_FR", "ravik-display_fr.qm", false},
        // A folder is not a file.
        {"ravik-display_pt", "", false},
        {"ravik-display_de_DE", "", false},
        {"ravik-display", "", false},
    };
    // A name is shortened from its end at "_" or ".": "ravik-display_en_US.UTF-8" loses ".UTF-8",
    // then "_US", and "ravik-display_en" with the suffix is there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<fs::path> found = FindTranslationFile(c.name, scratch.Path());
        // `*c.found` is the first character, which is the terminating zero for an empty string, so
        // "" expects no path.
        EXPECT_EQ(found, *c.found ? std::optional(scratch / c.found) : std::nullopt);
        const std::optional<TranslationFile> loaded = LoadTranslationFile(c.name, scratch.Path());
        EXPECT_EQ(loaded.has_value(), c.loads);
        QTranslator qt;
        EXPECT_EQ(qt.load(QString::fromUtf8(c.name), QString::fromStdString(scratch.Path())),
                  c.loads);
        if (c.loads) {
            // Both loading is not enough: Qt's own path shows that the same file was picked.
            EXPECT_EQ(qt.filePath().toStdString(), found->string());
        }
    }
}

}  // namespace
}  // namespace ravik
