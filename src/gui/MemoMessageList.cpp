// SPDX-License-Identifier: Apache-2.0
#include "MemoMessageList.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace ravik {

// Holds the messages as text blocks of a plain text edit, appended at the end and read back in
// order.
void MemoMessageList::Append(std::string_view line)
{
    memo_.appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void MemoMessageList::Clear()
{
    memo_.clear();
}

QStringList MemoMessageList::Lines() const
{
    QStringList lines;
    // Even an empty document has one block, which would otherwise read as an empty line.
    if (memo_.document()->isEmpty())
        return lines;
    for (QTextBlock block = memo_.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

}  // namespace ravik
