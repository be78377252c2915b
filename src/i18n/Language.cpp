// SPDX-License-Identifier: Apache-2.0
#include "Language.h"

#include "Translate.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace ravik {
namespace {

constexpr char kTranslationBaseName[] = "ravik-display_";
constexpr char kQtTranslationBaseName[] = "qtbase_";
// The language the source's own English lines are written in: Qt's own texts need nothing
// loaded for it.
constexpr char kEnglish[] = "en";

// "ru_RU.UTF-8@x" -> "ru_RU".
std::string WithoutEncodingAndModifier(const std::string& entry)
{
    return entry.substr(0, entry.find_first_of(".@"));
}

bool IsPlainLocale(const std::string& locale)
{
    const std::string name = WithoutEncodingAndModifier(locale);
    return name.empty() || name == "C" || name == "POSIX";
}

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

struct Translations {
    std::unique_ptr<QTranslator> ours;
    std::unique_ptr<QTranslator> qts;
    bool installed = false;
};

Translations& Loaded()
{
    static Translations loaded;
    return loaded;
}

std::string Translated(const char* context, const char* source)
{
    const QTranslator* ours = Loaded().ours.get();
    const QString text = ours ? ours->translate(context, source) : QString();
    return text.isNull() ? std::string(source) : text.toStdString();
}

// Translators by language for TrIn(), loaded from `folders` on first use, from any thread.
struct ByLanguage {
    std::mutex mutex;
    std::vector<std::filesystem::path> folders;
    std::map<std::string, std::unique_ptr<QTranslator>> loaded;
};

ByLanguage& Languages()
{
    static ByLanguage languages;
    return languages;
}

std::unique_ptr<QTranslator> LoadTranslator(const std::string& file,
                                            const std::filesystem::path& folder);

std::string TranslatedInto(const char* language, const char* context, const char* source)
{
    ByLanguage& languages = Languages();
    const std::lock_guard lock(languages.mutex);
    auto found = languages.loaded.find(language);
    if (found == languages.loaded.end()) {
        std::unique_ptr<QTranslator> translator;
        for (const std::filesystem::path& folder : languages.folders)
            if ((translator = LoadTranslator(kTranslationBaseName + std::string(language), folder)))
                break;
        found = languages.loaded.emplace(language, std::move(translator)).first;
    }
    const QString text = found->second ? found->second->translate(context, source) : QString();
    return text.isNull() ? std::string(source) : text.toStdString();
}

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

std::unique_ptr<QTranslator> LoadTranslator(const std::string& file,
                                            const std::filesystem::path& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromStdString(file), QString::fromStdString(folder.string())))
        return nullptr;
    return translator;
}

void Uninstall(Translations& loaded)
{
    if (loaded.installed && QCoreApplication::instance()) {
        for (QTranslator* translator : {loaded.ours.get(), loaded.qts.get()})
            if (translator)
                QCoreApplication::removeTranslator(translator);
    }
    loaded.installed = false;
}

}  // namespace

std::vector<std::string> WantedLanguages(const EnvironmentReader& variable)
{
    std::string messagesLocale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messagesLocale = variable(name);
        if (!messagesLocale.empty())
            break;
    }
    std::vector<std::string> languages;
    if (IsPlainLocale(messagesLocale))
        return languages;
    const std::string list = variable("LANGUAGE");
    if (list.empty()) {
        AddWithItsLanguage(messagesLocale, languages);
        return languages;
    }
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
        languages.loaded.clear();
    }
    SetLanguageTranslator(TranslatedInto);
    Translations& loaded = Loaded();
    Uninstall(loaded);
    SetTranslator(nullptr);
    loaded.ours.reset();
    loaded.qts.reset();
    for (const std::string& language : wanted) {
        for (const std::filesystem::path& folder : folders) {
            loaded.ours = LoadTranslator(kTranslationBaseName + language, folder);
            if (!loaded.ours)
                continue;
            // (QTranslator falls back from "en_US" to "en" by itself.)
            if (loaded.ours->language() != QLatin1String(kEnglish))
                loaded.qts = LoadTranslator(
                    kQtTranslationBaseName + language,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString());
            SetTranslator(Translated);
            return loaded.ours->language().toStdString();
        }
    }
    return {};
}

std::string UseUserLanguage()
{
    return UseLanguage(WantedLanguages([](const char* name) {
                           const char* value = std::getenv(name);
                           return std::string(value ? value : "");
                       }),
                       TranslationFolders());
}

void InstallTranslators()
{
    Translations& loaded = Loaded();
    if (loaded.installed || !QCoreApplication::instance())
        return;
    for (QTranslator* translator : {loaded.ours.get(), loaded.qts.get()})
        if (translator)
            QCoreApplication::installTranslator(translator);
    loaded.installed = true;
}

}  // namespace ravik
