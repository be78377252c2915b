// SPDX-License-Identifier: Apache-2.0
#pragma once
// The ordered list of text lines into which the link and the transfers write one line per
// failure. The window shows it as its (hidden) message list; tests and the command line keep
// their own.

#include <string>
#include <string_view>
#include <vector>

namespace ravik {

class MessageList {
public:
    virtual ~MessageList() = default;
    virtual void Append(std::string_view line) = 0;
};

// A plain in-memory list.
class MessageLines final : public MessageList {
public:
    void Append(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

}  // namespace ravik
