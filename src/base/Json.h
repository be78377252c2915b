// SPDX-License-Identifier: Apache-2.0
#pragma once
// JSON for the programs that run this one (--json) and for the region references it reads. The
// text is Qt's, byte for byte, so the command line and the whole program (which keeps Qt's own
// JSON) answer alike: the compact form, an object's keys in order, only what must be escaped
// escaped (the quote, the backslash and the control characters, \u00XX where there is no
// short form), everything else as UTF-8. A document read is an object or an array; a fault is
// reported with the same kind and at the same byte as Qt's reader reports it.

#include "Translate.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ravik {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    // Keys in byte order, as the text has them; a key given twice keeps its last value.
    using Object = std::map<std::string, JsonValue, std::less<>>;

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(int value) : value_(std::int64_t{value}) {}
    JsonValue(long value) : value_(std::int64_t{value}) {}
    JsonValue(long long value) : value_(std::int64_t{value}) {}
    JsonValue(double value) : value_(value) {}
    // Text is UTF-8; bytes that are not are written as U+FFFD.
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(Array value) : value_(std::move(value)) {}
    JsonValue(Object value) : value_(std::move(value)) {}
    // Out of line: inlined, GCC's warnings lose track of which alternative a copy holds.
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool IsBool() const { return std::holds_alternative<bool>(value_); }
    // Whole numbers that fit 64 bits are kept exactly; every other number as a double.
    bool IsInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    bool IsArray() const { return std::holds_alternative<Array>(value_); }
    bool IsObject() const { return std::holds_alternative<Object>(value_); }

    bool Bool() const { return IsBool() && std::get<bool>(value_); }
    std::int64_t Integer() const { return IsInteger() ? std::get<std::int64_t>(value_) : 0; }
    // The number, or `otherwise` for anything else.
    double Number(double otherwise = 0) const;
    // Each empty for a value of another kind.
    const std::string& String() const;
    const Array& Items() const;
    const Object& Members() const;
    // The member `key` of an object; nothing for a missing key or a value that is no object.
    const JsonValue* Find(std::string_view key) const;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value_;
};

// The value in the compact form, with no line end.
std::string JsonText(const JsonValue& value);

// A double as Qt shows one: the fewest digits that read back as the same number, in the
// shorter of the plain and the exponent form ("150.5", "1e+20", "1e-05"); the plain one when
// both are as long.
std::string ShortestNumberText(double number);

// Why a text is not a JSON document.
enum class JsonFault {
    UnterminatedObject,
    MissingNameSeparator,
    UnterminatedArray,
    MissingValueSeparator,
    IllegalValue,
    TerminationByNumber,
    IllegalNumber,
    IllegalEscapeSequence,
    IllegalUtf8String,
    UnterminatedString,
    MissingObject,
    DeepNesting,
    GarbageAtEnd,
};

struct JsonParseFailure {
    JsonFault fault = JsonFault::IllegalValue;
    std::size_t offset = 0;  // the byte where reading stopped
};

// Containers nest at most this deep.
inline constexpr int kJsonNestingLimit = 1024;

// The document in `text`: an object or an array, after an optional UTF-8 byte order mark.
std::optional<JsonValue> ParseJson(std::string_view text, JsonParseFailure& failure);

// What is wrong, in words for people ("unterminated object").
TrText JsonFaultText(JsonFault fault);

}  // namespace ravik
