// SPDX-License-Identifier: Apache-2.0
#include "Language.h"

#include "Translate.h"
#include "TranslationFile.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

namespace ravik {
namespace {

// Turns the environment's locale variables into a ranked list of languages, finds the first
// translation file that matches one, and installs the lookup functions behind the program's texts.
// UseLanguage() fills two separate stores: the one chosen translation that Translated() reads
// without a lock, and a folder list from which TranslatedInto() loads other languages on demand
// under a mutex. A lookup that finds nothing gives back the source text.
constexpr char kTranslationBaseName[] = "ravik-display_";

// "ru_RU.UTF-8@x" -> "ru_RU".
std::string WithoutEncodingAndModifier(const std::string& entry)
{
    return entry.substr(0, entry.find_first_of(".@"));
}

// Cuts the suffix first, so "C.UTF-8" counts as plain just as "C" does.
bool IsPlainLocale(const std::string& locale)
{
    const std::string name = WithoutEncodingAndModifier(locale);
    return name.empty() || name == "C" || name == "POSIX";
}

// Keeps the order of preference and drops duplicates: "ru_RU" then "ru_UA" gives ru_RU, ru, ru_UA.
// A C or empty entry adds nothing, and the entries after it still count.
void AddWithItsLanguage(const std::string& entry, std::vector<std::string>& languages)
{
    const std::string name = WithoutEncodingAndModifier(entry);
    if (IsPlainLocale(name))
        return;
    const std::string language = name.substr(0, name.find('_'));
    for (const std::string& candidate : {name, language})
        if (std::find(languages.begin(), languages.end(), candidate) == languages.end())
            languages.push_back(candidate);
}

std::string TranslatedBy(const std::optional<TranslationFile>& file, const char* context,
                         const char* source)
{
    std::optional<std::string> text = file ? file->Find(context, source) : std::nullopt;
    return text ? std::move(*text) : std::string(source);
}

struct Translations {
    std::optional<TranslationFile> file;
    ChosenTranslation chosen;
};

// No lock guards this object, so UseLanguage() must not replace it while another thread is
// translating through it.
Translations& Loaded()
{
    static Translations loaded;
    return loaded;
}

std::string Translated(const char* context, const char* source)
{
    return TranslatedBy(Loaded().file, context, source);
}

// Translations by language for TrIn(), loaded from `folders` on first use, from any thread.
struct ByLanguage {
    std::mutex mutex;
    std::vector<std::filesystem::path> folders;
    // An empty optional records that no folder had a usable file, so the search is not repeated on
    // each lookup.
    std::map<std::string, std::optional<TranslationFile>, std::less<>> loaded;
};

ByLanguage& Languages()
{
    static ByLanguage languages;
    return languages;
}

// The lock is held through the lookup as well as the load, because UseLanguage() may clear the map
// that owns the file.
std::string TranslatedInto(const char* language, const char* context, const char* source)
{
    ByLanguage& languages = Languages();
    const std::lock_guard lock(languages.mutex);
    auto found = languages.loaded.find(std::string_view(language));
    if (found == languages.loaded.end()) {
        std::optional<TranslationFile> file;
        for (const std::filesystem::path& folder : languages.folders)
            if ((file = LoadTranslationFile(kTranslationBaseName + std::string(language), folder)))
                break;
        found = languages.loaded.emplace(language, std::move(file)).first;
    }
    return TranslatedBy(found->second, context, source);
}

// Empty when the link cannot be read; TranslationFolders() then offers only the compiled-in
// folder.
std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

std::string CategoryLocaleName(const EnvironmentReader& variable, const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        std::string value = variable(name);
        if (!value.empty())
            return value;
    }
    return {};
}

std::vector<std::string> WantedLanguages(const EnvironmentReader& variable)
{
    const std::string messagesLocale = CategoryLocaleName(variable, "LC_MESSAGES");
    std::vector<std::string> languages;
    if (IsPlainLocale(messagesLocale))
        return languages;
    const std::string list = variable("LANGUAGE");
    if (list.empty()) {
        AddWithItsLanguage(messagesLocale, languages);
        return languages;
    }
    // For "ru:en" start takes 0 and 3, then 6 ends the loop. Without a further colon, find() gives
    // npos, which min() turns into the list's end.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        AddWithItsLanguage(list.substr(start, end - start), languages);
        start = end + 1;
    }
    return languages;
}

std::vector<std::filesystem::path> TranslationFolders()
{
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path program = ProgramFolder();
    if (!program.empty()) {
        folders.push_back(program / "translations");
        // The prefix is above bin/, or above libexec/ravik-display/ for the whole program.
        for (std::filesystem::path prefix = program.parent_path(); prefix.has_relative_path();
             prefix = prefix.parent_path()) {
            folders.push_back(prefix / RAVIK_TRANSLATIONS_UNDER_PREFIX);
            // The program's own folder plus two prefixes at most; from /usr/bin the walk stops
            // sooner, at the root.
            if (folders.size() == 3)
                break;
        }
    }
    folders.emplace_back(RAVIK_TRANSLATIONS_DIR);
    return folders;
}

std::string UseLanguage(const std::vector<std::string>& wanted,
                        const std::vector<std::filesystem::path>& folders)
{
    {
        ByLanguage& languages = Languages();
        const std::lock_guard lock(languages.mutex);
        languages.folders = folders;
        // Cached files, and cached misses, belong to the previous folders.
        languages.loaded.clear();
    }
    SetLanguageTranslator(TranslatedInto);
    // Detached before the old file is destroyed, and left so when no language matches.
    SetTranslator(nullptr);
    Translations& loaded = Loaded();
    loaded = {};
    // Language goes before folder: an earlier language in the last folder beats a later one in the
    // first.
    for (const std::string& language : wanted) {
        for (const std::filesystem::path& folder : folders) {
            const std::optional<std::filesystem::path> file =
                FindTranslationFile(kTranslationBaseName + language, folder);
            // An unreadable or damaged file leaves loaded.file empty, and the search goes on with
            // the next folder.
            if (!file || !(loaded.file = TranslationFile::Read(*file)))
                continue;
            // The two names can differ: FindTranslationFile() shortens the name it tries, so
            // "ru_RU" may be served by the "ru" file.
            loaded.chosen = {*file, language, loaded.file->Language()};
            SetTranslator(Translated, loaded.chosen.language);
            return loaded.chosen.language;
        }
    }
    return {};
}

std::string ProcessEnvironmentVariable(const char* name)
{
    // getenv() gives null for an unset variable, and a std::string must not be built from null.
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
}

std::string UseUserLanguage()
{
    return UseLanguage(WantedLanguages(ProcessEnvironmentVariable), TranslationFolders());
}

ChosenTranslation CurrentTranslation()
{
    return Loaded().chosen;
}

}  // namespace ravik
