// SPDX-License-Identifier: Apache-2.0
// The picture files' tests run with the application object the program runs with, so Qt's
// picture format plugins load as they do there.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
