// SPDX-License-Identifier: Apache-2.0
#pragma once
// Our JSON reader beside Qt's, for the tests and the fuzz target that hold one to the other:
// what each makes of a text, written out so that two equal results are two equal strings.

#include "Json.h"

#include <QJsonParseError>
#include <QJsonValue>

#include <string>

namespace ravik::test {

// A value with every distinction a reader of it could see: whole numbers ("i5") and doubles
// ("d5.5") apart, strings as the bytes a caller gets.
std::string JsonShown(const QJsonValue& value);
std::string JsonShown(const JsonValue& value);

QJsonParseError::ParseError QtParseError(JsonFault fault);

// The document's value, or "fault N (words) at BYTE".
std::string QtReadsJson(const std::string& text);
std::string WeReadJson(const std::string& text);

}  // namespace ravik::test
