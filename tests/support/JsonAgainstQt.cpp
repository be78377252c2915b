// SPDX-License-Identifier: Apache-2.0
#include "JsonAgainstQt.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <cstdio>

namespace ravik::test {
namespace {

// A string with every byte that is not plain printable ASCII as \xNN.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, byte 0xE9 is negative and %02X would print it as FFFFFFE9; the
        // unsigned copy gives \xE9.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash and the quote are escaped too, so the four characters \x41 in a string
        // show as \x5Cx41 and cannot pass for an escaped byte.
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            quoted += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        }
    }
    return quoted + "\"";
}

// Qt gives a key back decoded as text, without the byte order marks at its start, though it
// looks it up by its bytes, as we do; shown, such marks are left out on both sides.
std::string ShownKey(std::string_view key)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    while (key.starts_with(kByteOrderMark))
        key.remove_prefix(kByteOrderMark.size());
    return Quoted(std::string(key));
}

}  // namespace

// A value written out with every distinction a reader of it could see: whole numbers and
// doubles apart, strings as the bytes a caller gets.
std::string JsonShown(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return value.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        // Qt reports integers and doubles alike as Double; the variant's type tells them apart, so
        // 12 shows as i12 and 0.5 as d0.5.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return "i" + std::to_string(number.toLongLong());
        char text[40];
        // Seventeen significant digits tell any two different finite doubles apart; a longest form
        // such as d-1.2345678901234567e-308 takes 25 characters and fits the buffer.
        std::snprintf(text, sizeof text, "d%.17g", value.toDouble());
        return text;
    }
    case QJsonValue::String: return Quoted(value.toString().toStdString());
    case QJsonValue::Array: {
        std::string text = "[";
        // A comma follows each item, the last one too: the items 1 and 2 give [i1,i2,] and an
        // empty array gives [].
        for (const QJsonValue& item : value.toArray())
            text += JsonShown(item) + ",";
        return text + "]";
    }
    case QJsonValue::Object: {
        std::string text = "{";
        const QJsonObject object = value.toObject();
        // Members are written in the order the object yields them, with no sorting here, so the
        // two overloads agree only while both objects are walked in the same key order.
        for (auto member = object.begin(); member != object.end(); ++member)
            text += ShownKey(member.key().toStdString()) + ":" + JsonShown(member.value()) + ",";
        return text + "}";
    }
    default: return "undefined";
    }
}

// Must write each kind of value exactly as the Qt overload does, brackets, commas and number
// format included, because the results are compared as plain strings.
std::string JsonShown(const JsonValue& value)
{
    if (value.IsNull())
        return "null";
    if (value.IsBool())
        return value.Bool() ? "true" : "false";
    // Asked before IsNumber, so an integer takes the i form whatever IsNumber answers for it.
    if (value.IsInteger())
        return "i" + std::to_string(value.Integer());
    if (value.IsNumber()) {
        char text[40];
        std::snprintf(text, sizeof text, "d%.17g", value.Number());
        return text;
    }
    if (value.IsString())
        return Quoted(value.String());
    if (value.IsArray()) {
        std::string text = "[";
        for (const JsonValue& item : value.Items())
            text += JsonShown(item) + ",";
        return text + "]";
    }
    // Whatever passed none of the tests above is treated as an object.
    std::string text = "{";
    for (const auto& [key, member] : value.Members())
        text += ShownKey(key) + ":" + JsonShown(member) + ",";
    return text + "}";
}

QJsonParseError::ParseError QtParseError(JsonFault fault)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points at a
    // fault added without its Qt partner; such a value would come out as NoError, shown as fault
    // 0.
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

std::string QtReadsJson(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError)
        return "fault " + std::to_string(error.error) + " (" + error.errorString().toStdString() +
               ") at " + std::to_string(error.offset);
    return document.isArray() ? JsonShown(document.array()) : JsonShown(document.object());
}

std::string WeReadJson(const std::string& text)
{
    JsonParseFailure failure;
    const std::optional<JsonValue> document = ParseJson(text, failure);
    // Number, words and offset go into the same frame as in QtReadsJson, so a rejected text
    // compares equal only when both readers name the same fault at the same byte.
    if (!document)
        return "fault " + std::to_string(QtParseError(failure.fault)) + " (" +
               JsonFaultText(failure.fault).source + ") at " + std::to_string(failure.offset);
    return JsonShown(*document);
}

}  // namespace ravik::test
