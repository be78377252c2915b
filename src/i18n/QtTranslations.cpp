// SPDX-License-Identifier: Apache-2.0
#include "QtTranslations.h"

#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <memory>

namespace ravik {
namespace {

constexpr char kQtTranslationBaseName[] = "qtbase_";
// The language the source's own English lines are written in: Qt's own texts need nothing
// loaded for it.
constexpr char kEnglish[] = "en";

struct Installed {
    // Null again once that application object is gone.
    QPointer<QCoreApplication> application;
    ChosenTranslation chosen;
    // A translator removes itself from the application when it goes.
    std::unique_ptr<QTranslator> ours;
    std::unique_ptr<QTranslator> qts;
};

Installed& Current()
{
    static Installed installed;
    return installed;
}

std::unique_ptr<QTranslator> Loaded(const QString& file, const QString& folder = {})
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

void InstallTranslators()
{
    QCoreApplication* application = QCoreApplication::instance();
    Installed& installed = Current();
    const ChosenTranslation chosen = CurrentTranslation();
    if (!application || (installed.application == application && installed.chosen == chosen))
        return;
    installed.ours.reset();
    installed.qts.reset();
    installed.application = application;
    installed.chosen = chosen;
    if (chosen.file.empty())
        return;
    installed.ours = Loaded(QString::fromStdString(chosen.file.string()));
    // (QTranslator falls back from "qtbase_ru_RU" to "qtbase_ru" by itself.)
    if (chosen.language != kEnglish)
        installed.qts = Loaded(QString::fromStdString(kQtTranslationBaseName + chosen.wanted),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace ravik
