// SPDX-License-Identifier: Apache-2.0
// The reader is held to Qt's: the same documents read to the same values, and every fault
// named with Qt's words at the byte Qt names, since that byte is shown to people.
#include "Json.h"
#include "JsonAgainstQt.h"

#include <gtest/gtest.h>

#include <random>

namespace ravik {
namespace {

using test::QtReadsJson;
using test::WeReadJson;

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
    // a byte order mark at the start of a string
    "[\"\xEF\xBB\xBFx\", \"\\ufeffx\", \"\xEF\xBB\xBF\", \"\xEF\xBB\xBF\xEF\xBB\xBFx\", \"\xEF\xBB\xBF\\n\", \"a\xEF\xBB\xBF\"]",
    "{\"\xEF\xBB\xBF"
    "a\": 1, \"a\": 2}",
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
        EXPECT_EQ(WeReadJson(text), QtReadsJson(text)) << testing::PrintToString(text);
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
            EXPECT_EQ(WeReadJson(text), QtReadsJson(text)) << "depth " << depth;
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
            ASSERT_EQ(WeReadJson(prefix), QtReadsJson(prefix)) << testing::PrintToString(prefix);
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
            ASSERT_EQ(WeReadJson(text), QtReadsJson(text)) << testing::PrintToString(text);
        }
    }
}

}  // namespace
}  // namespace ravik
