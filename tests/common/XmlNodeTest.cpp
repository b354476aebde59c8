/*
 * Checks the XML reader on strings and files: the tree it builds, the error it keeps, what it
 * leaves unread and the limits it obeys. Attributes and elements with text alone become values of
 * their parent, while elements with attributes or children become child nodes. Describe flattens
 * such a tree into one string, so a case can compare values, children and errors at once. The
 * grammar table runs twice, through Parse and through LoadFile, which also refuses trailing data.
 */
#include "common/XmlNode.h"

#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// tag{entries}!(error)[children], leaving out the parts a node does not have.
std::string Describe(const cXmlNode& node)
{
    std::string text = node.GetTag();
    if (node.GetValueCount() > 0)
    {
        text += '{';
        for (int i = 0; i < node.GetValueCount(); ++i)
        {
            text += (i ? "," : "") + node.GetNameAt(i) + '=' + node.GetValueAt(i);
        }
        text += '}';
    }
    if (!node.GetError().empty())
    {
        text += "!(" + node.GetError() + ')';
    }
    if (node.GetChildCount() > 0)
    {
        text += '[';
        for (int i = 0; i < node.GetChildCount(); ++i)
        {
            // Recursion brings errors of nested nodes into the string, so a failure deep in the
            // tree cannot go unnoticed.
            text += (i ? "," : "") + Describe(*node.GetChild(i));
        }
        text += ']';
    }
    return text;
}

// Binary mode keeps \r\n as given on each platform. The stream is a temporary that closes at the
// end of its statement, so the file is complete before its path is returned, and an older file of
// that name is replaced.
std::filesystem::path WriteFile(const std::string& name, const std::string& contents)
{
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// What was read before an error stays in the node: the tag with x="1" and a bare y gives a{x=1}
// plus the error, and leaves y> in the text.
struct GrammarCase
{
    const char* text;
    const char* tree;      // as Describe gives it, the root's error included
    const char* remaining; // what Parse leaves of the text
};

// Text that ends inside an element closes it without an error, but text that ends inside a tag is
// an unclosed tag. Equal names are kept as separate values, as in i=1,i=2. End tags match by exact
// case, so </A> does not close <a> and is then tried as an opening tag.
const GrammarCase grammarCases[] = {
    {"<a x='1'><b>2</b></a>", "a{x=1,b=2}", ""},
    {"<a k=\"p=q\" e=\"\" t=\"x &amp; y\"/>", "a{k=p=q,e=,t=x &amp; y}", ""},
    {"<a  x=\"1\"   y='2' >  <b> 3 </b>  <c></c></a>", "a{x=1,y=2,b=3,c=}", ""},
    {"<r><c x=\"1\"/><d>4</d></r>", "r{d=4}[c{x=1}]", ""},
    {"<r><c x=\"1\" /><d>4</d></r>", "r{d=4}[c{x=1}]", ""},
    {"<r><list><i>1</i><i>2</i></list><n id=\"7\">text kept nowhere</n></r>", "r[list{i=1,i=2},n{id=7}]", ""},
    {"<r><b/><c>1</c></r>", "r{b=,c=1}", ""},
    {"<a x=\"1\"/>tail", "a{x=1}", "tail"},
    {"<a><b>1</b></a>  <a/>", "a{b=1}", "  <a/>"},
    {"<a><b>1</b>", "a{b=1}", ""},
    {"<a x=\"1\">text", "a{x=1}", ""},
    // Comments go wherever they are, also when removing one closes up another.
    {"<a><!-- note --><b>1<!--x-->2</b></a>", "a{b=12}", ""},
    {"<a><<!--x-->!-- y --><b>1</b></a>", "a{b=1}", ""},
    // A failing child keeps its error and the parent reads on after it.
    {"<r><c x=\"1\"><d y=2/></c><e>5</e></r>", "r{e=5}[c{x=1}[d!(Atribute not quoted)]]", ""},
    {"", "!(Missing opening tag)", ""},
    {" <a/>", "!(Missing opening tag)", " <a/>"},
    {"<a><!-- open</a>", "!(Unclosed comments)", "<a><!-- open</a>"},
    {"<a x=\"1\"", "a{x=1}!(Unclosed tag)", ""},
    {"<a", "!(Unclosed tag)", "<a"},
    {"<a x=\"1\" y>", "a{x=1}!(Attribute missing =)", "y>"},
    {"<a x=1>", "a!(Atribute not quoted)", "1>"},
    {"<a x=\"1>\"/>", "a!(Attribute missing close quote)", "\"1>\"/>"},
    {"<a x='1>", "a!(Attribute missing close quote)", "'1>"},
    {"<a><b>1</b></A>", "a{b=1}!(Missing opening tag)", "</A>"},
    // Text beside a child no child can consume; the element ends there.
    {"<a>hello <b x=\"1\"/></a>", "a!(Missing opening tag)", "hello <b x=\"1\"/></a>"},
    {"<a>1<b>2</b></a>", "a!(Missing opening tag)", "1<b>2</b></a>"},
};

TEST(XmlNodeTest, ParsesEachGrammarCaseFromAText)
{
    for (const GrammarCase& c : grammarCases)
    {
        std::string text = c.text;
        cXmlNode node;
        // Parse takes the string by reference and cuts off what it has consumed, hence the copy
        // for each case.
        const int result = node.Parse(text);
        EXPECT_EQ(Describe(node), c.tree) << c.text;
        // The result speaks for the root alone: the case whose nested d fails still returns 0.
        EXPECT_EQ(result, node.GetError().empty() ? 0 : 1) << c.text;
        EXPECT_EQ(text, c.remaining) << c.text;
    }
}

TEST(XmlNodeTest, ParsesEachGrammarCaseFromAFileAndRefusesTrailingData)
{
    int index = 0;
    for (const GrammarCase& c : grammarCases)
    {
        const std::string body = c.text;
        if (body.empty() || body.front() == ' ')
        {
            continue; // a file's lines are trimmed, so these read differently
        }
        // Each case gets a file of its own. The declaration and the line breaks around the body
        // must not change the tree.
        const auto path = WriteFile("grammar" + std::to_string(index++) + ".xml",
                                    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + body + "\r\n");
        std::string expected = c.tree;
        // A rest after a good tree becomes an error when read from a file, as with "tail" after <a
        // x="1"/>. The search for '!' would also find a child's error, so a new case with both a
        // failed child and a rest would need more care here.
        if (std::string(c.remaining) != "" && expected.find('!') == std::string::npos)
        {
            expected += "!(Trailing data after end tag)";
        }
        cXmlNode node;
        const int result = node.LoadFile(path.string());
        EXPECT_EQ(Describe(node), expected) << c.text;
        EXPECT_EQ(result, node.GetError().empty() ? 0 : 1) << c.text;
        // The path is kept even when the content fails to parse.
        EXPECT_EQ(node.GetPath(), path.string());
    }
}

TEST(XmlNodeTest, LoadsAFileWrittenOverManyLinesWithComments)
{
    const auto path = WriteFile("session.xml", "<?xml version=\"1.0\"?>\r\n"
                                               "<!-- written by hand -->\r\n"
                                               "<Session Name=\"Harbour\"\r\n"
                                               "         Scale='0.5'>\r\n"
                                               "\r\n"
                                               "  <!--\r\n"
                                               "     <Offset>99</Offset>\r\n"
                                               "  -->\r\n"
                                               "  <OffsetX>12</OffsetX> <!-- metres -->\n"
                                               "  <Tile File=\"a.png\"/>\n"
                                               "</Session>\n");
    cXmlNode node;
    EXPECT_EQ(node.LoadFile(path.string()), 0) << node.GetError();
    // Attributes come before elements, in file order, and the Offset inside the comment is gone
    // although its tags stand on a line of their own.
    EXPECT_EQ(Describe(node), "Session{Name=Harbour,Scale=0.5,OffsetX=12}[Tile{File=a.png}]");

    // A comment on the first line is kept there and removed with the others.
    const auto commented = WriteFile("commented.xml", "<!-- first --><a x=\"1\"/>\n");
    cXmlNode commentedNode;
    EXPECT_EQ(commentedNode.LoadFile(commented.string()), 0);
    EXPECT_EQ(Describe(commentedNode), "a{x=1}");
}

TEST(XmlNodeTest, ReportsAFileThatCannotBeOpenedAndStaysEmpty)
{
    platform::ScriptedHost host;
    const std::string missing = (std::filesystem::path(testing::TempDir()) / "no such file.xml").string();
    // The second path is the temporary folder itself: opening a folder must fail in the same way
    // as a missing file.
    for (const std::string& path : {missing, testing::TempDir()})
    {
        cXmlNode node;
        EXPECT_EQ(node.LoadFile(path), 1);
        EXPECT_EQ(host.LastMessage().text, "Error opening file: " + path);
        EXPECT_EQ(node.GetChildCount(), 0);
        EXPECT_EQ(node.GetValueCount(), 0);
    }
    EXPECT_EQ(host.Messages().size(), 2u);
}

TEST(XmlNodeTest, ReloadReadsTheChangedFileAfresh)
{
    const auto path = WriteFile("reload.xml", "<a v=\"1\"><c x=\"1\"/></a>");
    cXmlNode node;
    ASSERT_EQ(node.LoadFile(path.string()), 0);
    WriteFile("reload.xml", "<b v=\"2\"/>");
    EXPECT_EQ(node.Reload(), 0);
    // Nothing of the first tree may remain, neither v=1 nor the child c.
    EXPECT_EQ(Describe(node), "b{v=2}");

    // A node built from text has no file to read again, so Reload succeeds and leaves it as it
    // was.
    cXmlNode neverLoaded("<a v=\"1\"/>");
    EXPECT_EQ(neverLoaded.Reload(), 0);
    EXPECT_EQ(Describe(neverLoaded), "a{v=1}");
}

TEST(XmlNodeTest, LooksUpNamesAndTagsIgnoringCase)
{
    const cXmlNode node(
        "<Train Speed=\"12.5m\" empty=\"\" text='abc'><Car id=\"1\"/><car id=\"2\"/><Name>x</Name></Train>");
    EXPECT_EQ(node.GetTag(), "Train");
    EXPECT_EQ(node.GetValue("SPEED"), "12.5m");
    EXPECT_EQ(node.GetValue("name"), "x");
    EXPECT_EQ(node.GetValue("missing"), "");
    // The number at the front counts and the rest is ignored, so 12.5m gives 12.5.
    EXPECT_EQ(node.GetNumber("speed"), 12.5);
    EXPECT_EQ(node.GetNumber("EMPTY"), 0.0);
    EXPECT_EQ(node.GetNumber("text"), 0.0);
    // A missing value gives a NaN, unlike an empty one, which gives 0. NaN is unequal even to
    // itself, so the bits are compared.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(node.GetNumber("missing")), 0x7FFFFFFFFFFFFFFFu);

    ASSERT_NE(node.FindChild("CAR"), nullptr);
    // Both Car and car match, and the first in the text wins.
    EXPECT_EQ(node.FindChild("CAR")->GetValue("id"), "1");
    EXPECT_EQ(node.FindChild("wagon"), nullptr);

    // Speed, empty, text and Name are values 0 to 3, so 4 is the first index outside; below, two
    // children make it 2.
    for (int outside : {-1, 4})
    {
        EXPECT_EQ(node.GetNameAt(outside), "");
        EXPECT_EQ(node.GetValueAt(outside), "");
    }
    for (int outside : {-1, 2})
    {
        EXPECT_EQ(node.GetChild(outside), nullptr);
    }
}

TEST(XmlNodeTest, RefusesNestingDeeperThanTheLimitWithoutOverflowingTheStack)
{
    // The elements are never closed, which the reader accepts at the end of the text. The
    // attribute makes the innermost one a child node too, not a value of its parent.
    const auto nested = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
        {
            text += "<e d=\"1\">";
        }
        return text;
    };

    cXmlNode deepest(nested(cXmlNode::MaxDepth));
    EXPECT_EQ(deepest.GetError(), "");

    // The first depth is just over the limit. The second would exhaust the stack of a parser that
    // recursed without one.
    for (int depth : {cXmlNode::MaxDepth + 1, 200000})
    {
        cXmlNode node(nested(depth));
        EXPECT_EQ(node.GetError(), "Elements nested too deeply") << depth;
        // Unlike an ordinary error in a child, which the parent reads past, this one is passed up
        // to the root.
        EXPECT_EQ(node.GetChild(0)->GetError(), "Elements nested too deeply") << depth;
    }
}

// Within limits a parse builds no more items than allowed, be they values,
// attributes or children at any depth, and asks the root's admission each
// time the root gains one, a child once it is whole.
TEST(XmlNodeTest, LimitsStopTheParseAtTheFirstItemTheyRefuse)
{
    // Six items: a, v, c with b and w, e.
    const std::string text = "<r a=\"1\"><v>2</v><c b=\"3\"><w>4</w></c><e/></r>";
    // With 5, all of c still fits and e is refused, so only a and v are values. With 3 the parse
    // stops inside c, which stays attached to the root unfinished. With 0 even the attribute a is
    // refused.
    const struct
    {
        std::size_t mostItems;
        int values;
        int children;
    } cases[] = {{6, 3, 1}, {5, 2, 1}, {3, 2, 1}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mostItems);
        cXmlNode node;
        cXmlNode::Limits limits;
        limits.mostItems = c.mostItems;
        EXPECT_EQ(node.LoadText(std::string(text), limits), c.mostItems == 6 ? 0 : 1);
        EXPECT_EQ(limits.reached, c.mostItems != 6);
        EXPECT_EQ(node.GetValueCount(), c.values);
        EXPECT_EQ(node.GetChildCount(), c.children);
    }

    std::vector<std::pair<int, int>> asked;
    cXmlNode admitted;
    cXmlNode::Limits limits;
    limits.admit = [&asked](const cXmlNode& root)
    {
        asked.emplace_back(root.GetValueCount(), root.GetChildCount());
        // When c is offered it must already hold both b and w; otherwise this would refuse it and
        // the load would fail.
        return root.GetChildCount() == 0 || root.GetChild(0)->GetValueCount() == 2;
    };
    EXPECT_EQ(admitted.LoadText(std::string(text), limits), 0);
    // The counts include the item being asked about: a, v, c and e in turn. Adding b and w to c
    // causes no call.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}, {3, 1}}));

    asked.clear();
    cXmlNode refused;
    limits.admit = [&asked](const cXmlNode& root)
    {
        asked.emplace_back(root.GetValueCount(), root.GetChildCount());
        return root.GetChildCount() == 0;
    };
    EXPECT_EQ(refused.LoadText(std::string(text), limits), 1);
    EXPECT_TRUE(limits.reached);
    // The third call refuses c and ends the parse, so e is never reached and the values stay at
    // two.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(refused.GetValueCount(), 2);
}

TEST(XmlNodeTest, ParsesLargeInputsInOnePass)
{
    // Each of these takes minutes when the parse copies or searches the rest
    // of the text for every element or attribute.
    std::string flat = "<r>";
    std::string openTag = "<r";
    for (int i = 0; i < 200000; ++i)
    {
        flat += "<v>" + std::to_string(i) + "</v>";
        // This tag never gets its >, so looking for one anew at each attribute would scan the
        // whole rest every time.
        openTag += " a=\"" + std::to_string(i) + "\"";
    }
    flat += "</r>";

    const cXmlNode flatNode(flat);
    EXPECT_EQ(flatNode.GetValueCount(), 200000);
    EXPECT_EQ(flatNode.GetValueAt(199999), "199999");

    const cXmlNode unclosed(openTag);
    EXPECT_EQ(unclosed.GetError(), "Unclosed tag");
    // The attributes read before the error are kept.
    EXPECT_EQ(unclosed.GetValueCount(), 200000);
}

} // namespace
