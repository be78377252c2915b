// SPDX-License-Identifier: Apache-2.0
// The chosen language handed to Qt: the program's texts through Qt's translate(), and Qt's own
// texts (its dialogs' buttons) in Russian.

#include "QtTranslations.h"

#include "Language.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace ravik {
namespace {

std::string QtShows(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source).toStdString();
}

TEST(QtTranslations, FollowTheChosenLanguage)
{
    int argc = 1;
    char name[] = "i18n_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    const struct {
        std::vector<std::string> wanted;
        const char* button;
        const char* cancel;
    } cases[] = {
        {{"ru_RU", "ru"}, "Снимок", "Отмена"},
        {{"en_US", "en"}, "Snapshot", "Cancel"},
        {{}, "Снимок", "Cancel"},
        {{"ru"}, "Снимок", "Отмена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancel);
        UseLanguage(c.wanted, {RAVIK_BUILD_TRANSLATIONS});
        InstallTranslators();
        // A second call changes nothing.
        InstallTranslators();
        EXPECT_EQ(QtShows("TMainForm", "Снимок"), c.button);
        EXPECT_EQ(QtShows("QPlatformTheme", "Cancel"), c.cancel);
    }
    UseLanguage({}, {});
    InstallTranslators();
    EXPECT_EQ(QtShows("QPlatformTheme", "Cancel"), "Cancel");
}

}  // namespace
}  // namespace ravik
