// SPDX-License-Identifier: Apache-2.0
// The JSON text is held to Qt's, which the whole program still writes and which programs that
// read our --json have seen: the same bytes out, and the same faults at the same bytes in.
#include "Json.h"
#include "ShownBytes.h"
#include "Utf8Text.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace ravik {
namespace {

// Checks the JSON writer and the number text against Qt at run time: a test builds the same value
// twice, once for Qt and once for our code, and compares the two texts byte for byte. QtCompact
// gives Qt's side, while AwkwardText and SomeDoubles supply strings and numbers to loop over. Only
// the check of NaN and infinity has its expected text written out. The tests share no state, and
// the random numbers come from a fixed seed, so a failure can be repeated.
std::string QtCompact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string QtCompact(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// Every character below 0x80 and the others a writer may be tempted to escape.
std::string AwkwardText()
{
    std::string text;
    // Starts at 1 because these texts hold no NUL; the test that uses them has a text of its own
    // for that.
    for (char32_t code = 1; code < 0x80; ++code)
        AppendUtf8(text, code);
    // U+FEFF must not come first in the text, since Qt drops a byte order mark at the start when
    // it decodes. The last two lie beyond U+FFFF: four bytes in UTF-8, a surrogate pair in a
    // QString.
    for (const char32_t code : {0x80u, 0x85u, 0xA0u, 0x416u, 0x2028u, 0x2029u, 0xFEFFu, 0xFFFDu,
                                0xFFFEu, 0xFFFFu, 0x1F600u, 0x10FFFFu})
        AppendUtf8(text, code);
    return text;
}

TEST(JsonText, StringsEscapedAsQtDoes)
{
    // The NUL text gives its length, 3 + 1 + 6 = 10 bytes; built from the bare literal it would
    // end at "nul".
    const std::string texts[] = {
        "",
        AwkwardText(),
        std::string("nul\0inside", 10),
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
        "\xEF\xBB\xBF"
        "mark",
    };
    for (const std::string& text : texts) {
        QJsonObject qt;
        // The text is both key and value, so one comparison covers the escaping of both.
        qt.insert(QString::fromUtf8(text), QString::fromUtf8(text));
        JsonValue::Object ours;
        ours[ShownBytes(text)] = ShownBytes(text);
        EXPECT_EQ(JsonText(ours), QtCompact(qt)) << testing::PrintToString(text);
    }
}

TEST(JsonText, BytesThatAreNotUtf8AsQtWritesTheirText)
{
    for (const std::string bytes :
         {"\xFF", "a\xC0\x80z", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80"}) {
        // The JsonValue below gets the raw bytes, without ShownBytes, so JsonText itself has to
        // replace what is not UTF-8 as QString::fromUtf8 does here.
        const QJsonArray qt{QString::fromUtf8(bytes)};
        EXPECT_EQ(JsonText(JsonValue::Array{bytes}), QtCompact(qt))
            << testing::PrintToString(bytes);
    }
}

TEST(JsonText, ObjectsSortedAndCompactAsQtWritesThem)
{
    QJsonObject qt{{"status", 4},
                   {"result", "different"},
                   {"box", QJsonObject{{"y", 2}, {"x", 1}, {"width", 3}, {"height", 4}}},
                   {"files", QJsonArray{"a.png", "b.png"}},
                   {"serial", QJsonValue()},
                   {"mayOpen", false},
                   {"differingPixels", qint64(307200)},
                   {"milliseconds", qint64(1) << 40},
                   {"negative", -17},
                   {"Upper", true},
                   {"empty", QJsonObject()},
                   {"none", QJsonArray()},
                   {"nested",
                    QJsonArray{QJsonArray{QJsonObject{{"b", 1}, {"a", 2}}}, QJsonValue()}}};
    // Keys are set out of order on purpose: the text must come out sorted, with "height" first in
    // the box and "Upper" ahead of the lower-case keys.
    JsonValue::Object box;
    box["y"] = 2;
    box["x"] = 1;
    box["width"] = 3;
    box["height"] = 4;
    JsonValue::Object inner;
    inner["b"] = 1;
    inner["a"] = 2;
    JsonValue::Object ours;
    ours["status"] = 4;
    ours["result"] = "different";
    ours["box"] = box;
    ours["files"] = JsonValue::Array{"a.png", "b.png"};
    ours["serial"] = JsonValue();
    ours["mayOpen"] = false;
    ours["differingPixels"] = 307200L;
    // 1099511627776, which does not fit in 32 bits. The shift is done in long, so it needs a long
    // of 64 bits.
    ours["milliseconds"] = 1L << 40;
    ours["negative"] = -17;
    ours["Upper"] = true;
    ours["empty"] = JsonValue::Object();
    ours["none"] = JsonValue::Array();
    ours["nested"] = JsonValue::Array{JsonValue::Array{inner}, JsonValue()};
    EXPECT_EQ(JsonText(ours), QtCompact(qt));
}

// Doubles: a table of the edges, then many of every size.
std::vector<double> SomeDoubles()
{
    // Among the edges are 2^53 (9007199254740992), above which doubles skip whole numbers, the
    // smallest subnormal 5e-324 and the largest finite double.
    std::vector<double> numbers = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   0.1,
                                   150.5,
                                   100,
                                   1e6,
                                   1234567,
                                   1e15,
                                   1e16,
                                   1e20,
                                   1e21,
                                   1e100,
                                   1e-4,
                                   1e-5,
                                   0.000123,
                                   123456789012345678.0,
                                   1.0 / 3,
                                   9007199254740992.0,
                                   9007199254740994.0,
                                   5e-324,
                                   1e-310,
                                   1.7976931348623157e308,
                                   -2.5e-7,
                                   96.5};
    std::mt19937_64 random(53);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double number = 0;
        // Even rounds take the random bits as a double, which reaches exponents of every size. Odd
        // rounds make ordinary decimals: remainders 15050 and 2 give 15050 / 10^2 = 150.5.
        if (i % 2 == 0)
            std::memcpy(&number, &bits, sizeof number);
        else
            number = static_cast<double>(static_cast<std::int64_t>(bits % 100000000000)) /
                     std::pow(10.0, static_cast<double>(bits % 23));
        // Random bits can also form a NaN or an infinity; those are checked apart, as JSON has no
        // number for them.
        if (std::isfinite(number))
            numbers.push_back(number);
    }
    return numbers;
}

TEST(ShortestNumberText, AsQtShowsADouble)
{
    // ASSERT stops at the first mismatch, where EXPECT could print thousands.
    for (const double number : SomeDoubles())
        ASSERT_EQ(ShortestNumberText(number), QVariant(number).toString().toStdString())
            << testing::PrintToString(number);
}

TEST(JsonText, DoublesAsQtWritesThem)
{
    for (const double number : SomeDoubles())
        ASSERT_EQ(JsonText(JsonValue::Array{number}), QtCompact(QJsonArray{number}))
            << testing::PrintToString(number);
    EXPECT_EQ(JsonText(JsonValue::Array{std::nan(""), HUGE_VAL}), "[null,null]");
}

}  // namespace
}  // namespace ravik
