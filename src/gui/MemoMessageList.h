// SPDX-License-Identifier: Apache-2.0
#pragma once
// The message list as the lines of a (hidden) multi-line text control.

#include "MessageList.h"

#include <QStringList>

class QPlainTextEdit;

namespace ravik {

class MemoMessageList final : public MessageList {
public:
    explicit MemoMessageList(QPlainTextEdit& memo) : memo_(memo) {}
    // `line` is UTF-8 text; file names in it are the bytes the user's files are named with.
    void Append(std::string_view line) override;
    void Clear();
    QStringList Lines() const;

private:
    QPlainTextEdit& memo_;
};

}  // namespace ravik
