// SPDX-License-Identifier: Apache-2.0
#pragma once
// An XML document written as it goes, element by element, laid out as Qt's stream writer lays
// it out with auto-formatting, so a report reads the same from every part of the program: each
// element on a line of its own, indented four spaces a level; an element with nothing in it
// closed as <name/>; text kept on the lines it has. Text and attribute values are UTF-8 and are
// escaped (& < > " in both; tab, line feed and carriage return in values as character
// references); characters XML cannot hold (the other control characters, U+FFFE, U+FFFF) are
// left out, and bytes that are not UTF-8 become U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace ravik {

class XmlWriter {
public:
    // The declaration: version 1.0, UTF-8.
    void StartDocument();
    void StartElement(std::string_view name);
    // An attribute of the element just started, before anything is written into it.
    void Attribute(std::string_view name, std::string_view value);
    void Characters(std::string_view text);
    // An element that holds only `text`.
    void TextElement(std::string_view name, std::string_view text);
    void EndElement();
    // Closes every element still open and ends the last line.
    void EndDocument();

    const std::string& Text() const { return out_; }

private:
    // Closes the tag of the element just started, if one is open: with ">" or, for an element
    // ended before anything was written into it, "/>". Returns whether something was written
    // into the parent since the previous call, and records whether `content` comes now.
    bool CloseStartTag(bool content);
    void NewLine(std::size_t level);

    std::string out_;
    std::vector<std::string> open_;
    bool inStartTag_ = false;
    bool lastWasStart_ = false;
    bool wroteContent_ = false;
};

}  // namespace ravik
