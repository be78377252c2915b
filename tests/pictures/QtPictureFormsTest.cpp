// SPDX-License-Identifier: Apache-2.0
// The command line shows names, extensions and time stamps without Qt; the window shows them
// through Qt. Both must read the same for the same bytes, down to names that are no UTF-8.

#include "QtPictureForms.h"
#include "ShownBytes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace ravik {
namespace {

std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (const unsigned char c : bytes) {
        constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
        hex += ' ';
    }
    return hex;
}

std::string QtShows(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes)).toStdString();
}

TEST(ShownNames, ReadAsQtDecodesThemForEveryKindOfBadByte)
{
    const std::vector<std::string> names = {
        "plain.png",
        "\xd1\x81\xd0\xbd\xd0\xb8\xd0\xbc\xd0\xbe\xd0\xba.bmp",  // Cyrillic, well-formed
        "caf\xe9.png",                                           // Latin-1
        "\xc0\xaf",                                              // overlong "/"
        "\xe0\x80\xaf",                                          // overlong, three bytes
        "\xed\xa0\x80",                                          // a surrogate
        "\xf4\x90\x80\x80",                                      // beyond U+10FFFF
        "\xf5\x80",                                              // no lead byte at all
        "\x80\xbf",                                              // continuation bytes alone
        "a\xe2\x82",                                             // cut short at the end
        "a\xe2\x82z",                                            // cut short inside
        "\xf0\x9f\x98",                                          // four bytes cut short
        "\xef\xbb\xbfname",                                      // a byte order mark first
        "n\xef\xbb\xbf",                                         // one later on
        "\xef\xbf\xbf\xf4\x8f\xbf\xbf",                          // non-characters
        std::string("nul\0inside", 10),
    };
    for (const std::string& name : names)
        EXPECT_EQ(Hex(ShownBytes(name)), Hex(QtShows(name))) << Hex(name);
}

TEST(ShownNames, ReadAsQtDecodesThemForRandomBytes)
{
    // Lead and continuation bytes are drawn far more often than chance would draw them.
    const unsigned char edges[] = {0x7f, 0x80, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xed,
                                   0xef, 0xbb, 0xf0, 0xf4, 0xf5, 0xff, 0x9f, 0xa0, 0x8f};
    std::mt19937 random(19);
    for (int n = 0; n < 20000; ++n) {
        std::string name;
        for (std::size_t k = random() % 10; k > 0; --k)
            name += static_cast<char>(random() % 2 ? edges[random() % sizeof edges] : random());
        ASSERT_EQ(Hex(ShownBytes(name)), Hex(QtShows(name))) << Hex(name);
        ASSERT_EQ(PathText(name), QFile::decodeName(QByteArray::fromStdString(name)));
    }
}

TEST(FileNames, SuffixIsWhatQtCallsTheSuffix)
{
    for (const char* path : {"a.png", "a.tar.RGB555", ".bashrc", "dir.d/shot", "dir.d/", "a.", ".",
                             "..", "/", "", "x/.png", "a..b", "a.b//", "-", "d/b.c/."})
        EXPECT_EQ(std::string(FileSuffix(path)),
                  QFileInfo(QString::fromUtf8(path)).suffix().toStdString())
            << path;
}

TEST(SnapshotTimeStamps, ReadAsQtWritesTheLocalTime)
{
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    for (const system_clock::time_point time :
         {now, now + hours(24 * 180), system_clock::time_point(seconds(0)),
          system_clock::time_point(milliseconds(1'798'761'599'999))}) {
        const QDateTime qtTime = QDateTime::fromMSecsSinceEpoch(
            duration_cast<milliseconds>(time.time_since_epoch()).count());
        const QString expected = qtTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        EXPECT_EQ(SnapshotTimeStamp(time), expected.toStdString());
        EXPECT_EQ(SnapshotTimeStamp(qtTime), expected);
    }
}

}  // namespace
}  // namespace ravik
