// SPDX-License-Identifier: Apache-2.0
// The reader is held to Qt's: the same documents read to the same values, and every fault
// named with Qt's words at the byte Qt names, since that byte is shown to people.
#include "Json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace ravik {
namespace {

// A value written out with every distinction a reader of it could see: whole numbers and
// doubles apart, strings as the bytes a caller gets.
std::string Shown(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return value.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return "i" + std::to_string(number.toLongLong());
        char text[40];
        std::snprintf(text, sizeof text, "d%.17g", value.toDouble());
        return text;
    }
    case QJsonValue::String: return testing::PrintToString(value.toString().toStdString());
    case QJsonValue::Array: {
        std::string text = "[";
        for (const QJsonValue& item : value.toArray())
            text += Shown(item) + ",";
        return text + "]";
    }
    case QJsonValue::Object: {
        std::string text = "{";
        const QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            text += testing::PrintToString(member.key().toStdString()) + ":" +
                    Shown(member.value()) + ",";
        return text + "}";
    }
    default: return "undefined";
    }
}

std::string Shown(const JsonValue& value)
{
    if (value.IsNull())
        return "null";
    if (value.IsBool())
        return value.Bool() ? "true" : "false";
    if (value.IsInteger())
        return "i" + std::to_string(value.Integer());
    if (value.IsNumber()) {
        char text[40];
        std::snprintf(text, sizeof text, "d%.17g", value.Number());
        return text;
    }
    if (value.IsString())
        return testing::PrintToString(value.String());
    if (value.IsArray()) {
        std::string text = "[";
        for (const JsonValue& item : value.Items())
            text += Shown(item) + ",";
        return text + "]";
    }
    std::string text = "{";
    for (const auto& [key, member] : value.Members())
        text += testing::PrintToString(key) + ":" + Shown(member) + ",";
    return text + "}";
}

QJsonParseError::ParseError QtError(JsonFault fault)
{
    switch (fault) {
    case JsonFault::UnterminatedObject: return QJsonParseError::UnterminatedObject;
    case JsonFault::MissingNameSeparator: return QJsonParseError::MissingNameSeparator;
    case JsonFault::UnterminatedArray: return QJsonParseError::UnterminatedArray;
    case JsonFault::MissingValueSeparator: return QJsonParseError::MissingValueSeparator;
    case JsonFault::IllegalValue: return QJsonParseError::IllegalValue;
    case JsonFault::TerminationByNumber: return QJsonParseError::TerminationByNumber;
    case JsonFault::IllegalNumber: return QJsonParseError::IllegalNumber;
    case JsonFault::IllegalEscapeSequence: return QJsonParseError::IllegalEscapeSequence;
    case JsonFault::IllegalUtf8String: return QJsonParseError::IllegalUTF8String;
    case JsonFault::UnterminatedString: return QJsonParseError::UnterminatedString;
    case JsonFault::MissingObject: return QJsonParseError::MissingObject;
    case JsonFault::DeepNesting: return QJsonParseError::DeepNesting;
    case JsonFault::GarbageAtEnd: return QJsonParseError::GarbageAtEnd;
    }
    return QJsonParseError::NoError;
}

// What each reader makes of `text`: the value, or the fault's kind, words and byte.
std::string QtReads(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError)
        return "fault " + std::to_string(error.error) + " (" + error.errorString().toStdString() +
               ") at " + std::to_string(error.offset);
    return document.isArray() ? Shown(document.array()) : Shown(document.object());
}

std::string WeRead(const std::string& text)
{
    JsonParseFailure failure;
    const std::optional<JsonValue> document = ParseJson(text, failure);
    if (!document)
        return "fault " + std::to_string(QtError(failure.fault)) + " (" +
               JsonFaultText(failure.fault).source + ") at " + std::to_string(failure.offset);
    return Shown(*document);
}

// What people write by hand in a region reference, and how they get it wrong.
const std::string kDocuments[] = {
    // read
    R"({"area":[{"xpos":10,"ypos":20,"width":100,"height":50,"type":"match","match":96.5,"margin":8}],"tags":["login"]})",
    "\xEF\xBB\xBF{\"area\": []}",
    " \t\r\n[ ] \n",
    R"([1, -2, 0, -0, 3.5e3, 1E5, 1.0, 0.0000, 12345678901234567890, -9223372036854775808, 9223372036854775807, 9223372036854775808, 4.9e-324, 1e-310])",
    R"([.5, -.5, 1., 1.e5, true, false, null, [], {}, [[{}]]])",
    R"(["a\"b\\c\/d\b\f\n\r\t\u00e9\u0416\ud83d\ude00", "\q\x", "\ud800", "\udc00\ud800x", "raw	tab"])",
    "[\"\xD0\x96\xD1\x83\xD0\xBA\", \"\xEF\xBF\xBE\", \"\x7F\"]",
    R"({"a": 1, "a": 2, "b": {"c": 3, "c": [4]}})",
    R"({"\u0074ype": "match"})",
    // unterminated
    R"({"area": [)",
    R"({"area": [{"xpos": 1})",
    R"({"area": [{"xpos": 1}])",
    R"({"area")",
    R"({"area":)",
    R"({"area": "match)",
    R"({"area": "match\)",
    R"(["a\)",
    R"([)",
    R"({)",
    "{\"a\":1",
    "[1",
    // separators
    R"({"xpos" 1})",
    R"({"xpos": 1 "ypos": 2})",
    R"([1 2])",
    R"([1;2])",
    R"({"a": 1,})",
    R"([1,])",
    R"({"a": 1,, "b": 2})",
    R"({"a": , "b": 2})",
    R"({"a": ])",
    R"({,})",
    R"({'a': 1})",
    R"({a: 1})",
    // values and numbers
    R"({"type": match})",
    R"({"match": nul})",
    R"({"match": tru})",
    R"({"match": True})",
    R"({"match": fals})",
    R"([null)",
    R"([true)",
    R"([-])",
    R"([--1])",
    R"([+1])",
    R"([1e])",
    R"([1e+])",
    R"([01])",
    R"([0x10])",
    R"([1e400])",
    R"([-1e400])",
    R"([1e-400])",
    R"([2e-324])",
    R"([NaN])",
    R"([Infinity])",
    "[1",
    "[-",
    "{\"a\":12",
    // escapes and UTF-8
    R"(["\u12"])",
    R"(["\u12G4"])",
    R"(["\uZZZZ"])",
    "[\"\\",
    "[\"\\u00",
    "[\"\xFF\"]",
    "[\"ok \xC0\x80\"]",
    "[\"\xED\xA0\x80\"]",
    "[\"\xE2\x82\"]",
    "[\"\\n \xF4\x90\x80\x80\"]",
    "{\"\xFF\": 1}",
    // at the top and at the end
    "",
    " ",
    "\xEF\xBB\xBF",
    "\xEF\xBB\xBF ",
    "true",
    "\"area\"",
    "5",
    "null",
    "[] x",
    "{} {}",
    "[]]",
    "{\"area\": []}\n\x00",
    "<html></html>",
    std::string("[\0]", 3),
};

TEST(ParseJson, ReadsAndRefusesAsQtDoes)
{
    for (const std::string& text : kDocuments)
        EXPECT_EQ(WeRead(text), QtReads(text)) << testing::PrintToString(text);
}

TEST(ParseJson, NestingLimitAsQtHasIt)
{
    for (const int depth : {kJsonNestingLimit - 1, kJsonNestingLimit, kJsonNestingLimit + 1}) {
        const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
        const std::string objects = [depth] {
            std::string text;
            for (int i = 0; i < depth; ++i)
                text += "{\"a\":";
            return text + "1" + std::string(depth, '}');
        }();
        for (const std::string& text : {arrays, objects, std::string(depth, '[')})
            EXPECT_EQ(WeRead(text), QtReads(text)) << "depth " << depth;
    }
}

// Every prefix of each document, and each with a few bytes changed, as a file cut short or
// mistyped would be.
TEST(ParseJson, DamagedDocumentsAsQtReadsThem)
{
    std::mt19937 random(42);
    constexpr char kBytes[] = "{}[]:,\" \\\t\nnultrfase0123456789.-+eEu\xC3\xA9\xFF\x80\xED\xA0";
    for (const std::string& document : kDocuments) {
        for (std::size_t length = 0; length <= document.size(); ++length) {
            const std::string prefix = document.substr(0, length);
            ASSERT_EQ(WeRead(prefix), QtReads(prefix)) << testing::PrintToString(prefix);
        }
        for (int run = 0; run < 300; ++run) {
            std::string text = document;
            for (unsigned edit = 0, edits = 1 + random() % 3; edit < edits && !text.empty();
                 ++edit) {
                const std::size_t at = random() % text.size();
                const char byte = kBytes[random() % (sizeof kBytes - 1)];
                switch (random() % 3) {
                case 0: text[at] = byte; break;
                case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
                default: text.erase(at, 1);
                }
            }
            ASSERT_EQ(WeRead(text), QtReads(text)) << testing::PrintToString(text);
        }
    }
}

}  // namespace
}  // namespace ravik
