// SPDX-License-Identifier: Apache-2.0
// The service's tests run with the application object its commands run with, so Qt's
// picture format plugins load as they do there.

#include "Language.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    // No language of its own (the source's texts), and each client's from the build's files.
    ravik::UseLanguage({}, {RAVIK_BUILD_TRANSLATIONS});
    return RUN_ALL_TESTS();
}
