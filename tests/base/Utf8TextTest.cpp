// SPDX-License-Identifier: Apache-2.0
// Names and lines that are not UTF-8 must come out as the whole program (Qt) shows them, so a
// file is named alike by the command line and the window.
#include "Utf8Text.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <random>

namespace ravik {
namespace {

std::string QtDecoded(const std::string& bytes)
{
    return QString::fromUtf8(QByteArray::fromStdString(bytes)).toStdString();
}

std::string QtDecodedName(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes)).toStdString();
}

TEST(Utf8FromBytes, AsQtDecodesThem)
{
    const std::string cases[] = {
        "",
        "plain ascii",
        "\xD0\x9A\xD0\xB0\xD0\xB4\xD1\x80.png",  // Cyrillic
        "\xF0\x9F\x98\x80",                      // beyond the BMP
        "\xC0\x80",                              // overlong NUL
        "\xE0\x80\xAF",                          // overlong '/'
        "\xED\xA0\x80",                          // a surrogate
        "\xF4\x90\x80\x80",                      // beyond U+10FFFF
        "\xF5\x80\x80\x80",
        "\xE2\x82",   // cut short at the end
        "\xE2\x82x",  // cut short before ASCII
        "\xF0\x9F\x98",
        "\x80\xBF",  // lone continuation bytes
        "\xFF\xFE",
        "\xEF\xBF\xBE\xEF\xBF\xBF",  // non-characters stay
        "\xEF\xBB\xBF"
        "a",  // a byte order mark at the start goes
        "\xEF\xBB\xBF",
        "a\xEF\xBB\xBF",  // elsewhere it stays
        "\xEF\xBB",
        "snap\xFF"
        "shot\xD0.png",
        std::string("nul\0inside", 10),
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(Utf8FromBytes(bytes), QtDecoded(bytes)) << bytes;
        EXPECT_EQ(Utf8FromBytes(bytes), QtDecodedName(bytes)) << bytes;
    }
}

TEST(Utf8FromBytes, AsQtDecodesShortRunsOfAnyBytes)
{
    std::mt19937 random(19);
    for (int run = 0; run < 20000; ++run) {
        std::string bytes;
        const int length = static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) {
            // Mostly bytes above ASCII, where the decoder's rules are.
            const unsigned value = random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80;
            bytes += static_cast<char>(value);
        }
        ASSERT_EQ(Utf8FromBytes(bytes), QtDecoded(bytes)) << testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace ravik
