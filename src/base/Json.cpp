// SPDX-License-Identifier: Apache-2.0
#include "Json.h"

#include "Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ravik {
namespace {

// Writes a JsonValue as JSON text and gives typed access to what it holds. JsonText starts one
// string, and AppendValue walks the tree depth first: AppendArray and AppendObject call it back
// for their children, and all append to that same string. Doubles that are not written as whole
// numbers go through ShortestNumberText, which has DigitsOf split the number and then picks
// PlainForm or ExponentForm. The accessors return references, so for a value of another kind they
// hand out the shared empty constants here.
const std::string kNoText;
const JsonValue::Array kNoItems;
const JsonValue::Object kNoMembers;

// Whole doubles up to this size are written as whole numbers: every one of them is exact.
constexpr double kLargestExactWhole = 9007199254740992.0;  // 2^53

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendEscaped(std::string& out, char32_t code)
{
    switch (code) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (code < 0x20) {
        out += "\\u00";
        out += kHexDigits[code >> 4];
        out += kHexDigits[code & 0xF];
        return;
    }
    AppendUtf8(out, code);
}

void AppendString(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Sequence sequence = Utf8SequenceAt(text, at);
        // A size of 0 means no valid sequence starts here. That one byte becomes a replacement
        // character and is skipped alone, so the loop moves on and good text right after it is
        // kept.
        AppendEscaped(out, sequence.size ? sequence.codePoint : kReplacementCharacter);
        at += sequence.size ? sequence.size : 1;
    }
    out += '"';
}

void AppendDouble(std::string& out, double number)
{
    if (!std::isfinite(number)) {
        out += "null";  // JSON has no infinity and no NaN
        return;
    }
    // The size limit also keeps the cast to long long in range. 3.0 is written "3" and -0.0 is
    // written "0"; 1e20 is whole but too large, and goes on to the shortest form.
    if (number == std::floor(number) && std::fabs(number) <= kLargestExactWhole) {
        out += std::to_string(static_cast<long long>(number));
        return;
    }
    out += ShortestNumberText(number);
}

// Declared ahead because arrays and objects write their children through it.
void AppendValue(std::string& out, const JsonValue& value);

void AppendArray(std::string& out, const JsonValue::Array& items)
{
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendValue(out, items[i]);
    }
    out += ']';
}

void AppendObject(std::string& out, const JsonValue::Object& members)
{
    out += '{';
    bool first = true;
    // The map yields its keys in byte order, so equal objects give equal text whatever order they
    // were filled in.
    for (const auto& [key, value] : members) {
        if (!first)
            out += ',';
        first = false;
        AppendString(out, key);
        out += ':';
        AppendValue(out, value);
    }
    out += '}';
}

// Integers must be tested before numbers: IsNumber() is true for them too, and a trip through
// double would round 9007199254740993 to an even neighbour.
void AppendValue(std::string& out, const JsonValue& value)
{
    if (value.IsBool())
        out += value.Bool() ? "true" : "false";
    else if (value.IsInteger())
        out += std::to_string(value.Integer());
    else if (value.IsNumber())
        AppendDouble(out, value.Number());
    else if (value.IsString())
        AppendString(out, value.String());
    else if (value.IsArray())
        AppendArray(out, value.Items());
    else if (value.IsObject())
        AppendObject(out, value.Members());
    else
        out += "null";
}

// The shortest digits of a finite, non-zero, positive number and where its decimal point goes:
// 150.5 is "1505" with the point after 3 digits.
struct ShortestDigits {
    std::string digits;
    // May be zero, negative or beyond the last digit: 1e-05 is "1" with -4, 1e+20 is "1" with 21.
    int pointAt = 0;
};

// With no precision given, std::to_chars yields the fewest digits that read back as the same
// double. 150.5 comes out as "1.505e+02": the digits are "1505", and exponent 2 plus 1 puts the
// point after 3 of them.
ShortestDigits DigitsOf(double positive)
{
    // A double needs at most 17 digits, a point and a short exponent, so the conversion cannot run
    // out of room.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, positive, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    ShortestDigits shortest;
    for (const char c : text.substr(0, e))
        if (c != '.')
            shortest.digits += c;
    // atoi needs a terminated string, hence the copy; it takes the sign and the leading zero of
    // "+02".
    shortest.pointAt = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return shortest;
}

// The exponent has a sign and at least two digits: "1" with the point at -4 has exponent -5 and
// becomes "1e-05".
std::string ExponentForm(const ShortestDigits& number)
{
    std::string text = number.digits.substr(0, 1);
    if (number.digits.size() > 1)
        text += '.' + number.digits.substr(1);
    const int exponent = number.pointAt - 1;
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    text += exponent < 0 ? "e-" : "e+";
    if (exponentDigits.size() < 2)
        text += '0';
    return text + exponentDigits;
}

// Three cases by where the point falls: "15" at -3 gives "0.00015", "15" at 4 gives "1500", and
// "1505" at 3 gives "150.5".
std::string PlainForm(const ShortestDigits& number)
{
    const auto count = static_cast<int>(number.digits.size());
    if (number.pointAt <= 0)
        return "0." + std::string(static_cast<std::size_t>(-number.pointAt), '0') + number.digits;
    if (number.pointAt >= count)
        return number.digits + std::string(static_cast<std::size_t>(number.pointAt - count), '0');
    return number.digits.substr(0, static_cast<std::size_t>(number.pointAt)) + '.' +
           number.digits.substr(static_cast<std::size_t>(number.pointAt));
}

}  // namespace

JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

// An integer beyond 2^53 may be rounded here; Integer() keeps it exact.
double JsonValue::Number(double otherwise) const
{
    if (IsInteger())
        return static_cast<double>(std::get<std::int64_t>(value_));
    if (const double* number = std::get_if<double>(&value_))
        return *number;
    return otherwise;
}

// The reference points into this value or at the shared empty text, so it must not outlive the
// value or a new assignment to it. The same holds for Items() and Members().
const std::string& JsonValue::String() const
{
    const std::string* text = std::get_if<std::string>(&value_);
    return text ? *text : kNoText;
}

const JsonValue::Array& JsonValue::Items() const
{
    const Array* items = std::get_if<Array>(&value_);
    return items ? *items : kNoItems;
}

const JsonValue::Object& JsonValue::Members() const
{
    const Object* members = std::get_if<Object>(&value_);
    return members ? *members : kNoMembers;
}

// A value that is no object is searched as the empty map. The map's transparent comparison lets
// the key be looked up without building a string.
const JsonValue* JsonValue::Find(std::string_view key) const
{
    const Object& members = Members();
    const auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

std::string JsonText(const JsonValue& value)
{
    std::string out;
    AppendValue(out, value);
    return out;
}

std::string ShortestNumberText(double number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    // Zero has no leading non-zero digit for DigitsOf to work with. Negative zero compares equal
    // and loses its sign here.
    if (number == 0)
        return "0";
    const ShortestDigits digits = DigitsOf(std::fabs(number));
    const std::string plain = PlainForm(digits);
    const std::string exponent = ExponentForm(digits);
    // The sign is left out of the comparison, as it adds the same to both. 10000 stays plain, five
    // characters against "1e+04"; 100000 becomes "1e+05".
    return (number < 0 ? "-" : "") + (plain.size() <= exponent.size() ? plain : exponent);
}

}  // namespace ravik
