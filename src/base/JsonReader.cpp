// SPDX-License-Identifier: Apache-2.0
// The reader follows Qt's closely, fault for fault and byte for byte, because the byte it names
// is shown to people: "unterminated string at byte 17" must point where the window's reader
// points. That is why a few things a strict reader would refuse are read: an unknown escape
// stands for its own letter ("\q" is "q"), and control characters may stand in a string.

#include "Json.h"

#include "Utf8Text.h"

#include <charconv>
#include <cmath>

namespace ravik {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What a lone half of a surrogate pair becomes in the text read.
constexpr char kLoneSurrogate = '?';

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsStructural(char c)
{
    return c == '[' || c == '{' || c == ':' || c == ',' || c == ']' || c == '}' || c == '"';
}

std::optional<int> HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// Text from code points and UTF-16 halves given by \u escapes, as UTF-8.
class TextBuilder {
public:
    void Add(char32_t code)
    {
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        const bool low = code >= 0xDC00 && code <= 0xDFFF;
        if (low && pendingHigh_) {
            AppendUtf8(text_, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (code - 0xDC00));
            pendingHigh_ = 0;
            return;
        }
        FlushLoneHigh();
        if (high)
            pendingHigh_ = code;
        else if (low)
            text_ += kLoneSurrogate;
        else
            AppendUtf8(text_, code);
    }

    std::string Take()
    {
        FlushLoneHigh();
        return std::move(text_);
    }

private:
    void FlushLoneHigh()
    {
        if (pendingHigh_)
            text_ += kLoneSurrogate;
        pendingHigh_ = 0;
    }

    std::string text_;
    char32_t pendingHigh_ = 0;
};

enum class StringRole { Key, Value };

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document(JsonParseFailure& failure)
    {
        if (text_.size() > kByteOrderMark.size() && text_.starts_with(kByteOrderMark))
            at_ = kByteOrderMark.size();
        std::optional<JsonValue> document = TopLevel();
        if (document && SkipSpace())
            document = Fail(JsonFault::GarbageAtEnd);
        if (!document)
            failure = {fault_, at_};
        return document;
    }

private:
    std::optional<JsonValue> TopLevel()
    {
        const char token = NextToken();
        if (token == '[')
            return ArrayValue();
        if (token == '{')
            return ObjectValue();
        return Fail(JsonFault::IllegalValue);
    }

    std::nullopt_t Fail(JsonFault fault)
    {
        fault_ = fault;
        return std::nullopt;
    }

    bool Refuse(JsonFault fault)
    {
        fault_ = fault;
        return false;
    }

    bool AtEnd() const { return at_ >= text_.size(); }

    std::size_t Left() const { return AtEnd() ? 0 : text_.size() - at_; }

    // Skips white space; whether anything is left after it.
    bool SkipSpace()
    {
        while (!AtEnd() && IsSpace(text_[at_]))
            ++at_;
        return !AtEnd();
    }

    // The next structural character, taken; 0 at the end or for anything else, which is taken
    // as well.
    char NextToken()
    {
        if (!SkipSpace())
            return 0;
        const char c = text_[at_++];
        return IsStructural(c) ? c : 0;
    }

    bool EnterContainer() { return ++nesting_ <= kJsonNestingLimit; }

    std::optional<JsonValue> ObjectValue()
    {
        if (!EnterContainer())
            return Fail(JsonFault::DeepNesting);
        JsonValue::Object members;
        char token = NextToken();
        while (token == '"') {
            if (!Member(members))
                return std::nullopt;
            token = NextToken();
            if (token != ',')
                break;
            token = NextToken();
            if (token == '}')
                return Fail(JsonFault::MissingObject);
        }
        if (token != '}')
            return Fail(JsonFault::UnterminatedObject);
        --nesting_;
        return JsonValue(std::move(members));
    }

    bool Member(JsonValue::Object& members)
    {
        std::optional<std::string> key = StringText(StringRole::Key);
        if (!key)
            return false;
        if (NextToken() != ':')
            return Refuse(JsonFault::MissingNameSeparator);
        if (!SkipSpace())
            return Refuse(JsonFault::UnterminatedObject);
        std::optional<JsonValue> value = Value();
        if (!value)
            return false;
        members.insert_or_assign(std::move(*key), std::move(*value));
        return true;
    }

    std::optional<JsonValue> ArrayValue()
    {
        if (!EnterContainer())
            return Fail(JsonFault::DeepNesting);
        if (!SkipSpace())
            return Fail(JsonFault::UnterminatedArray);
        JsonValue::Array items;
        if (text_[at_] == ']') {
            NextToken();
        } else {
            for (;;) {
                if (!SkipSpace())
                    return Fail(JsonFault::UnterminatedArray);
                std::optional<JsonValue> item = Value();
                if (!item)
                    return std::nullopt;
                items.push_back(std::move(*item));
                const char token = NextToken();
                if (token == ']')
                    break;
                if (token != ',')
                    return Fail(SkipSpace() ? JsonFault::MissingValueSeparator
                                            : JsonFault::UnterminatedArray);
            }
        }
        --nesting_;
        return JsonValue(std::move(items));
    }

    // The rest of a word that began with its first letter, already taken. Something must
    // follow it: a document never ends in a bare word.
    std::optional<JsonValue> Word(std::string_view rest, JsonValue value)
    {
        if (Left() <= rest.size())
            return Fail(JsonFault::IllegalValue);
        for (const char expected : rest)
            if (text_[at_++] != expected)
                return Fail(JsonFault::IllegalValue);
        return value;
    }

    // A value, where at least one byte is left.
    std::optional<JsonValue> Value()
    {
        const char first = text_[at_++];
        switch (first) {
        case 'n': return Word("ull", JsonValue());
        case 't': return Word("rue", JsonValue(true));
        case 'f': return Word("alse", JsonValue(false));
        case '"': {
            std::optional<std::string> text = StringText(StringRole::Value);
            if (!text)
                return std::nullopt;
            return JsonValue(std::move(*text));
        }
        case '[': return ArrayValue();
        case '{': return ObjectValue();
        case ',': return Fail(JsonFault::IllegalValue);  // a value left out after a colon
        case ']':
        case '}': return Fail(JsonFault::MissingObject);
        default: --at_; return NumberValue();
        }
    }

    void SkipDigits()
    {
        while (!AtEnd() && IsDigit(text_[at_]))
            ++at_;
    }

    bool Take(char c)
    {
        if (AtEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    // As much as looks like a number is taken, then the whole of it must be one: a whole
    // number that fits 64 bits is kept exactly, anything else as a double that neither
    // overflows nor underflows to zero.
    std::optional<JsonValue> NumberValue()
    {
        const std::size_t start = at_;
        bool whole = true;
        Take('-');
        if (!Take('0'))
            SkipDigits();
        if (Take('.')) {
            for (; !AtEnd() && IsDigit(text_[at_]); ++at_)
                whole = whole && text_[at_] == '0';
        }
        if (Take('e') || Take('E')) {
            whole = false;
            if (!Take('-'))
                Take('+');
            SkipDigits();
        }
        if (AtEnd())
            return Fail(JsonFault::TerminationByNumber);
        const std::string_view number = text_.substr(start, at_ - start);
        if (whole)
            if (const std::optional<long long> exact = ExactWhole(number))
                return JsonValue(*exact);
        if (const std::optional<double> inexact = Double(number))
            return NumberFrom(*inexact);
        return Fail(JsonFault::IllegalNumber);
    }

    // A whole double that fits 64 bits is kept as the whole number it is ("1.0", "1e3"), so it
    // reads and shows as one.
    static JsonValue NumberFrom(double number)
    {
        constexpr double kTwoTo63 = 9223372036854775808.0;
        if (number == std::floor(number) && number >= -kTwoTo63 && number < kTwoTo63)
            return JsonValue(static_cast<long long>(number));
        return JsonValue(number);
    }

    static std::optional<long long> ExactWhole(std::string_view number)
    {
        long long value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        if (error != std::errc() || end != number.data() + number.size())
            return std::nullopt;
        return value;
    }

    static bool HasNonZeroDigit(std::string_view mantissa)
    {
        return mantissa.find_first_of("123456789") != std::string_view::npos;
    }

    static std::optional<double> Double(std::string_view number)
    {
        double value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        if (end != number.data() + number.size())
            return std::nullopt;
        if (error == std::errc::result_out_of_range)
            return std::nullopt;
        if (error != std::errc() || !std::isfinite(value))
            return std::nullopt;
        if (value == 0 && HasNonZeroDigit(number.substr(0, number.find_first_of("eE"))))
            return std::nullopt;  // underflow
        return value;
    }

    // A string's text, after its opening quote. A first look finds where it ends or where its
    // first escape is, and nothing else may end the document there; only a string with
    // escapes is read a second time, escape by escape. A value without escapes is decoded as
    // any UTF-8 text is, so a byte order mark at its start is no part of it; a key is kept as
    // its bytes are, which is how it is looked up.
    std::optional<std::string> StringText(StringRole role)
    {
        const std::size_t start = at_;
        while (!AtEnd() && text_[at_] != '"' && text_[at_] != '\\') {
            const Utf8Sequence sequence = Utf8SequenceAt(text_, at_);
            if (sequence.size == 0)
                return Fail(JsonFault::IllegalUtf8String);
            at_ += sequence.size;
        }
        const bool plain = !AtEnd() && text_[at_] == '"';
        ++at_;  // the closing quote or the backslash; past the end when there is neither
        if (AtEnd())
            return Fail(JsonFault::UnterminatedString);
        if (plain) {
            std::string_view text = text_.substr(start, at_ - 1 - start);
            if (role == StringRole::Value && text.starts_with(kByteOrderMark))
                text.remove_prefix(kByteOrderMark.size());
            return std::string(text);
        }
        at_ = start;
        return EscapedText();
    }

    std::optional<std::string> EscapedText()
    {
        TextBuilder text;
        while (!AtEnd() && text_[at_] != '"') {
            if (text_[at_] == '\\') {
                if (!Escape(text))
                    return Fail(JsonFault::IllegalEscapeSequence);
                continue;
            }
            const Utf8Sequence sequence = Utf8SequenceAt(text_, at_);
            if (sequence.size == 0)
                return Fail(JsonFault::IllegalUtf8String);
            text.Add(sequence.codePoint);
            at_ += sequence.size;
        }
        ++at_;
        if (AtEnd())
            return Fail(JsonFault::UnterminatedString);
        return text.Take();
    }

    bool Escape(TextBuilder& text)
    {
        ++at_;  // the backslash
        if (AtEnd())
            return false;
        const char escaped = text_[at_++];
        switch (escaped) {
        case 'b': text.Add('\b'); return true;
        case 'f': text.Add('\f'); return true;
        case 'n': text.Add('\n'); return true;
        case 'r': text.Add('\r'); return true;
        case 't': text.Add('\t'); return true;
        case 'u': return UnicodeEscape(text);
        default: text.Add(static_cast<unsigned char>(escaped)); return true;
        }
    }

    bool UnicodeEscape(TextBuilder& text)
    {
        if (Left() < 4)
            return false;
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const std::optional<int> digit = HexDigit(text_[at_]);
            if (!digit)
                return false;
            code = (code << 4) | static_cast<char32_t>(*digit);
            ++at_;
        }
        text.Add(code);
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int nesting_ = 0;
    JsonFault fault_ = JsonFault::IllegalValue;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, JsonParseFailure& failure)
{
    return Reader(text).Document(failure);
}

TrText JsonFaultText(JsonFault fault)
{
    switch (fault) {
    case JsonFault::UnterminatedObject: return TrNoop("JsonReader", "unterminated object");
    case JsonFault::MissingNameSeparator: return TrNoop("JsonReader", "missing name separator");
    case JsonFault::UnterminatedArray: return TrNoop("JsonReader", "unterminated array");
    case JsonFault::MissingValueSeparator: return TrNoop("JsonReader", "missing value separator");
    case JsonFault::IllegalValue: return TrNoop("JsonReader", "illegal value");
    case JsonFault::TerminationByNumber:
        return TrNoop("JsonReader", "invalid termination by number");
    case JsonFault::IllegalNumber: return TrNoop("JsonReader", "illegal number");
    case JsonFault::IllegalEscapeSequence: return TrNoop("JsonReader", "invalid escape sequence");
    case JsonFault::IllegalUtf8String: return TrNoop("JsonReader", "invalid UTF8 string");
    case JsonFault::UnterminatedString: return TrNoop("JsonReader", "unterminated string");
    case JsonFault::MissingObject: return TrNoop("JsonReader", "object is missing after a comma");
    case JsonFault::DeepNesting: return TrNoop("JsonReader", "too deeply nested document");
    case JsonFault::GarbageAtEnd: return TrNoop("JsonReader", "garbage at the end of the document");
    }
    return TrNoop("JsonReader", "illegal value");
}

}  // namespace ravik
