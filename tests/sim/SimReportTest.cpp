// SPDX-License-Identifier: Apache-2.0
// The JSON report: it parses, and it says what the wire log and the counters say.

#include "SimDisplay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ravik::sim;

namespace {

// Just enough of a strict JSON reader to take the report apart (no escapes beyond \" \\ \/,
// which the report never needs); anything malformed gives nothing.
struct Json {
    // Tells which of the fields below holds the value; the others keep their defaults.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // A missing key throws from at(), so a report that lacks a member fails the test instead of
    // reading as zero.
    const Json& operator[](const std::string& key) const { return members.at(key); }
};

class JsonReader {
public:
    // Keeps a reference, so the text must outlive the reader. The Json it returns owns its data.
    explicit JsonReader(const std::string& text) : s_(text) {}

    std::optional<Json> Document()
    {
        auto value = Value();
        SkipSpace();
        // Anything but white space after the first value makes the whole document malformed.
        if (!value || pos_ != s_.size())
            return std::nullopt;
        return value;
    }

private:
    void SkipSpace()
    {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    // Skips white space first, and moves past the character only if it matches, so a caller can
    // try one character and then another.
    bool Eat(char c)
    {
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Does not skip white space; Value has done that. Near the end of the text compare sees a
    // shorter piece and reports a mismatch.
    bool Word(const char* word)
    {
        const std::string w(word);
        if (s_.compare(pos_, w.size(), w) != 0)
            return false;
        pos_ += w.size();
        return true;
    }
    std::optional<std::string> String()
    {
        if (!Eat('"'))
            return std::nullopt;
        std::string out;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            if (s_[pos_] == '\\') {
                // Steps over the backslash and lets the shared line below append the character
                // after it, so an escaped quote does not end the string.
                if (++pos_ >= s_.size() || std::string("\"\\/").find(s_[pos_]) == std::string::npos)
                    return std::nullopt;
            } else if (static_cast<unsigned char>(s_[pos_]) < 0x20) {
                return std::nullopt;
            }
            out += s_[pos_++];
        }
        // The text ended before the closing quote.
        if (pos_ >= s_.size())
            return std::nullopt;
        ++pos_;
        return out;
    }
    // Picks the kind of value from its first character and calls itself for members and items.
    // When it gives nothing, its callers give nothing too, up to Document.
    std::optional<Json> Value()
    {
        SkipSpace();
        if (pos_ >= s_.size())
            return std::nullopt;
        Json v;
        const char c = s_[pos_];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++pos_;
            // The empty object is handled here, because the loop below demands a member after the
            // brace and after each comma. That is also what rejects a trailing comma.
            if (Eat('}'))
                return v;
            do {
                auto key = String();
                if (!key || !Eat(':'))
                    return std::nullopt;
                auto member = Value();
                // A repeated key is malformed. Otherwise the second value would be dropped without
                // a trace.
                if (!member || v.members.count(*key))
                    return std::nullopt;
                v.members.emplace(*key, std::move(*member));
            } while (Eat(','));
            return Eat('}') ? std::optional<Json>(v) : std::nullopt;
        }
        if (c == '[') {
            v.kind = Json::Kind::Array;
            ++pos_;
            // As with objects, an empty array is settled before the loop, which needs at least one
            // item.
            if (Eat(']'))
                return v;
            do {
                auto item = Value();
                if (!item)
                    return std::nullopt;
                v.items.push_back(std::move(*item));
            } while (Eat(','));
            return Eat(']') ? std::optional<Json>(v) : std::nullopt;
        }
        if (c == '"') {
            auto text = String();
            if (!text)
                return std::nullopt;
            v.kind = Json::Kind::String;
            v.text = std::move(*text);
            return v;
        }
        if (Word("null"))
            return v;
        if (Word("true") || Word("false")) {
            v.kind = Json::Kind::Bool;
            // Both words end in 'e', and the letter before it tells them apart: 'u' in true, 's'
            // in false.
            v.boolean = s_[pos_ - 1] == 'e' && s_[pos_ - 2] == 'u';
            return v;
        }
        // Reads whole numbers only. In 1.5 the reading stops after the 1, and the dot left over
        // makes the enclosing value or Document fail.
        const std::size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-')
            ++pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
        // No digit and no sign: whatever stands here starts no value at all.
        if (pos_ == start)
            return std::nullopt;
        v.kind = Json::Kind::Number;
        v.number = std::stod(s_.substr(start, pos_ - start));
        return v;
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

// Takes two digits at a time: "7741" gives 0x77 and 0x41, an empty string gives no bytes, and a
// single digit left at the end is ignored.
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

TEST(SimReport, AFreshDisplayReportsNothingYet)
{
    const std::string report = SimDisplay().ReportJson();
    const auto json = JsonReader(report).Document();
    ASSERT_TRUE(json) << report;
    EXPECT_EQ((*json)["counters"]["linkOpens"].number, 0);
    // Null stands for no command received yet, which a number could not show, since 0 is a
    // possible flag byte.
    EXPECT_EQ((*json)["lastKbFlagByte"].kind, Json::Kind::Null);
    EXPECT_FALSE((*json)["startupPicture"].boolean);
    EXPECT_EQ((*json)["wireBytesForgotten"].number, 0);
    EXPECT_EQ((*json)["wire"].kind, Json::Kind::Array);
    // The kind is checked separately above, because items is empty for any value that is not an
    // array.
    EXPECT_TRUE((*json)["wire"].items.empty());
}

TEST(SimReport, CarriesTheCountersAndTheWholeWireLog)
{
    SimDisplay display;
    display.LinkOpened();
    const std::vector<std::uint8_t> request{'w', 'A'};
    display.HostSends(request, 8'000'000);
    const std::span<const std::uint8_t> queued = display.Output().AllBytes();
    // Copied before Clear, since the span only points into the queue.
    const std::vector<std::uint8_t> answer(queued.begin(), queued.end());
    display.Output().Clear();
    display.DeviceSent(answer, 8'000'000);
    // The first three bytes are a complete command; the 0x00 after them is the one noise byte
    // expected below.
    const std::vector<std::uint8_t> command{0x4B, 0x62, 0xAA, 0x00};
    display.HostSends(command, 2'400);

    const std::string report = display.ReportJson();
    const auto json = JsonReader(report).Document();
    ASSERT_TRUE(json);

    const Json& counters = (*json)["counters"];
    const std::map<std::string, int> expected = {
        {"linkOpens", 1},     {"snapshotRequests", 1}, {"groupRequests", 1},
        {"framesSent", 0},    {"logoRequests", 0},     {"groupsReceived", 0},
        {"logosReceived", 0}, {"kbCommands", 1},       {"noiseBytes", 1},
    };
    // With the sizes equal and each expected name looked up, a counter added to the report must be
    // added here as well.
    EXPECT_EQ(counters.members.size(), expected.size());
    for (const auto& [name, value] : expected)
        EXPECT_EQ(counters[name].number, value) << name;
    EXPECT_EQ((*json)["lastKbFlagByte"].number, 0xAA);

    const auto& wire = (*json)["wire"].items;
    const auto& log = display.WireLog();
    ASSERT_EQ(wire.size(), log.size());
    // Request, answer and command each make one chunk, as direction or rate changes between them.
    ASSERT_EQ(wire.size(), 3u);
    // Goes in step with the log, so the order of the chunks is checked along with their contents.
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(wire[i]["direction"].text,
                  log[i].direction == Direction::ToDevice ? "toDevice" : "fromDevice");
        EXPECT_EQ(wire[i]["baud"].number, log[i].baud);
        EXPECT_EQ(FromHex(wire[i]["bytes"].text), log[i].bytes);
    }
    EXPECT_EQ(wire[0]["bytes"].text, "7741");
    // Two hex digits a byte: the opening '4' and one group are 10243 bytes, 20486 digits.
    EXPECT_EQ(wire[1]["bytes"].text.size(), 2u * (1 + 10242));
}
