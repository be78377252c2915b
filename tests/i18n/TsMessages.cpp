// SPDX-License-Identifier: Apache-2.0
#include "TsMessages.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace ravik::test {

// Walks the XML as a stream and builds the list as it goes: a name sets the context for the
// messages after it, a message opens an entry, and the source and translation that follow fill the
// last entry.
std::vector<Message> ReadMessages(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    QXmlStreamReader xml(&in);
    std::vector<Message> messages;
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.push_back({context, {}, {}, false});
        } else if (xml.name() == QLatin1String("source")) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Any type, such as unfinished or vanished, means not finished. The attribute is read
            // first because readElementText moves the reader past the element.
            messages.back().finished = type.isEmpty();
            messages.back().translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << file << ": " << xml.errorString().toStdString();
    return messages;
}

}  // namespace ravik::test
