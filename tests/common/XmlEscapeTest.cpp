/*
 * Checks the escaping of text for XML and its decoding, both alone and through cXmlNode. The node
 * returns values undecoded, so the full path is escape, load, get the value, decode, and the text
 * must come out unchanged.
 */
#include "common/XmlEscape.h"
#include "common/XmlNode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

TEST(XmlEscapeTest, DecodesReferencesAndKeepsAnythingElse)
{
    // Decoding makes a single pass, so the third case ends as &lt; and is not decoded again. A
    // numeric reference becomes one byte: 233 gives E9, while 0 and 256 are left as written, like
    // a reference with no semicolon.
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#X43;&#233;", "ABC\xE9"},
        {"&amp;lt;", "&lt;"},
        {"AT&T & co;", "AT&T & co;"},
        {"&#0; &#256; &#x; &#-1; &#65", "&#0; &#256; &#x; &#-1; &#65"},
        {"&", "&"},
        {"&AMP;", "&AMP;"},
    };
    for (const auto& [text, decoded] : cases)
    {
        EXPECT_EQ(DecodeXmlText(text), decoded) << text;
    }
}

TEST(XmlEscapeTest, DecodingUndoesEscaping)
{
    const std::string text = "<a href=\"x\">R&D's</a> &amp; \xE9";
    EXPECT_EQ(EscapeXml(text), "&lt;a href=&quot;x&quot;&gt;R&amp;D&apos;s&lt;/a&gt; &amp;amp; \xE9");
    EXPECT_EQ(DecodeXmlText(EscapeXml(text)), text);

    // A line break survives the reader, which joins and trims lines.
    const std::string lines = "two\r\nlines \n";
    EXPECT_EQ(EscapeXml(lines), "two&#13;&#10;lines &#10;");
    cXmlNode root;
    ASSERT_EQ(root.LoadText("<a>\n<t>" + EscapeXml(lines) + "</t>\n</a>\n"), 0);
    EXPECT_EQ(DecodeXmlText(root.GetValue("t")), lines);

    // Blanks that begin or end a text survive the reader, which trims
    // values; those between words are written as they are.
    EXPECT_EQ(EscapeXml(" A B\t"), "&#32;A B&#9;");
    // Blanks alone are the hardest case, since trimming would leave nothing. Each text goes in
    // both as an attribute and as an element, and GetValue finds either.
    for (const std::string blanks : {"  ", " A ", "\tA B\f", "\v"})
    {
        SCOPED_TRACE("[" + blanks + "]");
        cXmlNode element;
        ASSERT_EQ(
            element.LoadText("<a v=\"" + EscapeXml(blanks) + "\">\n<t>" + EscapeXml(blanks) + "</t>\n</a>\n"),
            0);
        EXPECT_EQ(DecodeXmlText(element.GetValue("v")), blanks);
        EXPECT_EQ(DecodeXmlText(element.GetValue("t")), blanks);
    }
}

} // namespace
