// SPDX-License-Identifier: Apache-2.0
// The writer is held to Qt's stream writer with auto-formatting, which wrote the reports
// before and which the whole program's reports still match.
#include "XmlWriter.h"
#include "ShownBytes.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace ravik {
namespace {

// One document written by both writers through the same steps.
class BothWriters {
public:
    // Qt's writer keeps the address of qtBytes_ and writes into it, so both texts grow as the
    // steps are made.
    BothWriters() : qt_(&qtBytes_)
    {
        // Set before the first write, so that the whole document is laid out with line breaks and
        // indents.
        qt_.setAutoFormatting(true);
        qt_.writeStartDocument();
        ours_.StartDocument();
    }

    void Start(const std::string& name)
    {
        // Names are passed to our writer unchanged, unlike values and text, so tests should give
        // plain ASCII names.
        qt_.writeStartElement(QString::fromStdString(name));
        ours_.StartElement(name);
    }

    // Text as our callers give it: bytes made UTF-8 the way Qt makes them text.
    void Attribute(const std::string& name, const std::string& value)
    {
        qt_.writeAttribute(QString::fromStdString(name), QString::fromUtf8(value));
        ours_.Attribute(name, ShownBytes(value));
    }

    void Characters(const std::string& text)
    {
        qt_.writeCharacters(QString::fromUtf8(text));
        ours_.Characters(ShownBytes(text));
    }

    void TextElement(const std::string& name, const std::string& text)
    {
        qt_.writeTextElement(QString::fromStdString(name), QString::fromUtf8(text));
        ours_.TextElement(name, ShownBytes(text));
    }

    void End()
    {
        // An element must be open here; callers that pick steps at random keep count of the depth.
        qt_.writeEndElement();
        ours_.EndElement();
    }

    void Finish()
    {
        // Ending the document also closes the elements still open, so a test may leave some open
        // and must call this before it compares.
        qt_.writeEndDocument();
        ours_.EndDocument();
    }

    std::string Qt() const { return qtBytes_.toStdString(); }
    const std::string& Ours() const { return ours_.Text(); }

private:
    // Declared ahead of qt_ because members are built in this order and destroyed in reverse: the
    // bytes have to outlive the writer that points to them.
    QByteArray qtBytes_;
    QXmlStreamWriter qt_;
    XmlWriter ours_;
};

// Texts with everything that is escaped, left out or replaced.
const std::string kTexts[] = {
    "",
    "plain",
    "a & b < c > d \"e\" 'f'",
    "]]>",
    "tab\tline\nreturn\r",
    "bell\a vertical\v feed\f escape\x1B nul",
    std::string("nul\0inside", 10),
    "delete\x7F next-line\xC2\x85",
    "\xEF\xBF\xBE and \xEF\xBF\xBF",
    "\xD0\xA1\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA \xF0\x9F\x98\x80",
    "bad \xFF\xC0\x80 bytes \xED\xA0\x80",
    "\xEF\xBB\xBFmark",
};

TEST(XmlWriter, TextAndAttributesEscapedAsQtDoes)
{
    for (const std::string& text : kTexts) {
        BothWriters both;
        both.Start("case");
        // The same text goes into an attribute, a text element and plain characters, as the places
        // have different rules: a tab or line break in an attribute has to be escaped to survive a
        // parser, while in text it can stand as it is.
        both.Attribute("value", text);
        both.TextElement("inner", text);
        both.Start("mixed");
        both.Characters(text);
        both.End();
        both.Finish();
        EXPECT_EQ(both.Ours(), both.Qt()) << testing::PrintToString(text);
    }
}

TEST(XmlWriter, LaidOutAsQtDoes)
{
    const std::vector<std::function<void(BothWriters&)>> documents = {
        [](BothWriters&) {},
        [](BothWriters& w) { w.Start("empty"); },
        [](BothWriters& w) {
            // "suites" is never ended here, so Finish has to close it, with its end tag on the
            // right line and at the right indent.
            w.Start("suites");
            w.Attribute("name", "x");
            w.Start("suite");
            w.Start("case");
            w.End();
            w.Start("case");
            w.TextElement("out", "[[ATTACHMENT|a.png]]\n[[ATTACHMENT|b.png]]\n");
            w.End();
            w.End();
        },
        [](BothWriters& w) {
            // Text next to child elements: a line break or indent added there would become part of
            // the text. The empty strings in "c" and "d" show whether an element given empty text
            // is written like one given none.
            w.Start("a");
            w.Characters("text ");
            w.Start("b");
            w.End();
            w.Characters(" more");
            w.TextElement("c", "");
            w.Start("d");
            w.Characters("");
            w.End();
        },
    };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        BothWriters both;
        documents[i](both);
        both.Finish();
        EXPECT_EQ(both.Ours(), both.Qt()) << "document " << i;
    }
}

TEST(XmlWriter, AnySequenceOfStepsAsQtWritesIt)
{
    // The seed is fixed, so the run number in a failure leads back to the same steps.
    std::mt19937 random(24);
    const auto text = [&random] { return kTexts[random() % std::size(kTexts)]; };
    for (int run = 0; run < 3000; ++run) {
        BothWriters both;
        // Counts the open elements. At 0 the steps for ending and for text do nothing, as there is
        // nothing to end and text may not stand outside the root. A new element may still start
        // there, even after an earlier root was closed.
        int depth = 0;
        const int steps = static_cast<int>(random() % 14);
        for (int step = 0; step < steps; ++step) {
            switch (random() % 5) {
            case 0:
                both.Start("e");
                ++depth;
                // Attributes come straight after Start, while the start tag can still take them,
                // and are numbered a0, a1 because a name may not occur twice in one element.
                for (unsigned i = 0, count = random() % 3; i < count; ++i)
                    both.Attribute("a" + std::to_string(i), text());
                break;
            case 1:
                if (depth > 0) {
                    both.End();
                    --depth;
                }
                break;
            case 2:
                if (depth > 0)
                    both.Characters(text());
                break;
            case 3:
                if (depth > 0)
                    both.TextElement("t", text());
                break;
            // With "e" this makes two starts in five steps against one end, so documents tend to
            // nest and Finish often has elements to close.
            default: both.Start("r"); ++depth;
            }
        }
        both.Finish();
        ASSERT_EQ(both.Ours(), both.Qt()) << "run " << run;
    }
}

}  // namespace
}  // namespace ravik
