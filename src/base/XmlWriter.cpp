// SPDX-License-Identifier: Apache-2.0
#include "XmlWriter.h"

#include "Utf8Text.h"

namespace ravik {
namespace {

// Appends XML to out_ as the calls come, leaving a start tag without its '>' until the next call
// shows whether the element has content. open_ holds the names of the elements not yet ended,
// which gives both the end tags and the indentation depth. wroteContent_ remembers that character
// data came last; no line break is then added, since it would become part of the text.
constexpr std::string_view kIndent = "    ";

enum class Place { Text, AttributeValue };

bool XmlCanHold(char32_t code)
{
    if (code < 0x20)
        return code == '\t' || code == '\n' || code == '\r';
    return code != 0xFFFE && code != 0xFFFF;
}

void AppendEscaped(std::string& out, char32_t code, Place place)
{
    const bool inValue = place == Place::AttributeValue;
    switch (code) {
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '&': out += "&amp;"; return;
    case '"': out += "&quot;"; return;
    // A parser turns a raw tab or line break in an attribute value into a space; a character
    // reference survives.
    case '\t': out += inValue ? "&#9;" : "\t"; return;
    case '\n': out += inValue ? "&#10;" : "\n"; return;
    case '\r': out += inValue ? "&#13;" : "\r"; return;
    default: break;
    }
    // XML 1.0 has no way to write the remaining control characters, not even as references, so
    // they are left out.
    if (XmlCanHold(code))
        AppendUtf8(out, code);
}

void AppendEscaped(std::string& out, std::string_view text, Place place)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Sequence sequence = Utf8SequenceAt(text, at);
        AppendEscaped(out, sequence.size ? sequence.codePoint : kReplacementCharacter, place);
        at += sequence.size ? sequence.size : 1;
    }
}

}  // namespace

void XmlWriter::StartDocument()
{
    CloseStartTag(false);
    out_ += R"(<?xml version="1.0" encoding="UTF-8"?>)";
}

void XmlWriter::StartElement(std::string_view name)
{
    if (!CloseStartTag(false))
        NewLine(open_.size());
    out_ += '<';
    out_ += name;
    open_.emplace_back(name);
    inStartTag_ = true;
    lastWasStart_ = true;
}

// Valid only after StartElement or another Attribute, while the start tag still lacks its '>'.
void XmlWriter::Attribute(std::string_view name, std::string_view value)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendEscaped(out_, value, Place::AttributeValue);
    out_ += '"';
}

void XmlWriter::Characters(std::string_view text)
{
    CloseStartTag(true);
    AppendEscaped(out_, text, Place::Text);
}

void XmlWriter::TextElement(std::string_view name, std::string_view text)
{
    StartElement(name);
    Characters(text);
    EndElement();
}

void XmlWriter::EndElement()
{
    if (open_.empty())
        return;
    // Only an element that got no Characters call ends up here: TextElement("a", "") has already
    // closed its start tag and gives <a></a>, not <a/>.
    if (inStartTag_) {
        out_ += "/>";
        inStartTag_ = false;
        lastWasStart_ = false;
        open_.pop_back();
        return;
    }
    // After a child element the end tag goes on its own line, level with its start tag; after text
    // it follows directly.
    if (!CloseStartTag(false) && !lastWasStart_)
        NewLine(open_.size() - 1);
    lastWasStart_ = false;
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
    open_.pop_back();
}

void XmlWriter::EndDocument()
{
    while (!open_.empty())
        EndElement();
    out_ += '\n';
}

// Sets the flag for what comes next and returns its former value, so a second call in the same
// step would lose the answer.
bool XmlWriter::CloseStartTag(bool content)
{
    const bool wroteBefore = wroteContent_;
    wroteContent_ = content;
    if (inStartTag_) {
        out_ += '>';
        inStartTag_ = false;
    }
    return wroteBefore;
}

void XmlWriter::NewLine(std::size_t level)
{
    out_ += '\n';
    for (std::size_t i = 0; i < level; ++i)
        out_ += kIndent;
}

}  // namespace ravik
