/*
 * Reads a small XML dialect into a tree of nodes and answers lookups on it. Loading joins the
 * trimmed lines of a text, takes the comments out and walks one view along the result; an element
 * reads its tag, attributes and content from that view, and child nodes read themselves from it in
 * turn. The position and the item budget are shared by the whole tree, so what a child consumes or
 * counts is gone for its parent. Parsing adds to the entries and children already held.
 */
#include "common/XmlNode.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace
{

constexpr auto npos = std::string_view::npos;

// EscapeXml protects the blanks that Trim would drop, so a character added here must be added to
// its TrimmedBlanks too.
bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

// Both parts share one string, split again at the first '='. So a value may hold more of them, as
// in expr=a=b, but a name must hold none.
std::string MakeEntry(std::string_view name, std::string_view value)
{
    std::string entry(Trim(name));
    entry += '=';
    entry += Trim(value);
    return entry;
}

std::string_view EntryName(std::string_view entry)
{
    return entry.substr(0, entry.find('='));
}

// Needs an entry built by MakeEntry: without an '=' the search gives npos, and npos + 1 wraps to
// 0, which would return the whole entry.
std::string_view EntryValue(std::string_view entry)
{
    return entry.substr(entry.find('=') + 1);
}

// Every search restarts at the front after a removal, so a "<!--" that only
// forms once the comment between its halves is gone is a comment as well. The
// close is looked for from the first character of the open, which lets the two
// share their dashes ("<!-->"). False when a comment is never closed; the text
// then keeps that comment and everything after it.
bool RemoveComments(std::string& text)
{
    constexpr std::string_view open = "<!--";
    if (text.find(open) == npos)
    {
        return true;
    }
    std::string kept;
    kept.reserve(text.size());
    const std::string_view in = text;
    std::size_t next = 0;
    while (next < in.size())
    {
        // Characters move over one by one so that the test sees the text as it will be. In "<<!--
        // a -->!-- b -->" the first comment leaves a "<" behind, the next "!--" completes a new
        // open, and the second comment goes too.
        kept.push_back(in[next++]);
        if (!kept.ends_with(open))
        {
            continue;
        }
        const std::string_view after = in.substr(next);
        std::size_t end = 0;
        if (after.starts_with('>'))
        {
            end = next + 1;
        }
        else if (after.starts_with("->"))
        {
            end = next + 2;
        }
        else if (const std::size_t close = in.find("-->", next); close != npos)
        {
            end = close + 3;
        }
        else
        {
            text = kept + std::string(after);
            return false;
        }
        kept.resize(kept.size() - open.size());
        next = end;
    }
    text = std::move(kept);
    return true;
}

} // namespace

cXmlNode::cXmlNode(std::string_view text)
{
    std::string copy(text);
    Parse(copy);
}

int cXmlNode::LoadFile(const std::string& path)
{
    // Kept before the file is opened, so Reload can try again after a failed open.
    path_ = path;
    error_.clear();
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    if (!file || std::filesystem::is_directory(path, ignored))
    {
        error_ = "Error opening file: " + path;
        platform::ShowMessage(error_);
        return 1;
    }
    std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Limits none;
    return LoadText(std::move(contents), none);
}

int cXmlNode::LoadText(std::string_view contents)
{
    Limits none;
    return LoadText(std::string(contents), none);
}

int cXmlNode::LoadText(std::string&& contents, Limits& limits)
{
    error_.clear();
    // Elements may be split over lines anywhere, so the lines are joined with
    // nothing between them. Comment lines stay for Parse to remove, as a
    // comment may run over several lines or share its line with an element.
    // A trimmed line is never longer than the text it was read from, so the
    // text joins in place: a large text is not held twice.
    std::string& joined = contents;
    std::size_t joinedSize = 0;
    for (std::size_t start = 0; start <= contents.size();)
    {
        std::size_t end = contents.find('\n', start);
        if (end == npos)
        {
            end = contents.size();
        }
        const std::string_view line = Trim(std::string_view(contents).substr(start, end - start));
        if (start != 0 || !line.starts_with("<?"))
        {
            // The line lies in the buffer being overwritten. That works because joinedSize never
            // passes start, so the copy moves towards the front, over characters already read.
            std::copy(line.begin(), line.end(), joined.begin() + static_cast<std::ptrdiff_t>(joinedSize));
            joinedSize += line.size();
        }
        start = end + 1;
    }
    joined.resize(joinedSize);

    Budget budget{&limits, limits.mostItems};
    if (ParseWithin(joined, budget) != 0)
    {
        return 1;
    }
    if (!joined.empty())
    {
        error_ = "Trailing data after end tag";
        return 1;
    }
    return 0;
}

int cXmlNode::Parse(std::string& text)
{
    Limits none;
    Budget budget{&none, none.mostItems};
    return ParseWithin(text, budget);
}

int cXmlNode::ParseWithin(std::string& text, Budget& budget)
{
    error_.clear();
    if (!RemoveComments(text))
    {
        error_ = "Unclosed comments";
        return 1;
    }
    // The parse moves a view along the text and cuts the text once at the
    // end, so a large file is not copied again for every element.
    std::string_view rest = text;
    const Outcome outcome = ParseElement(rest, 1, budget);
    // The parse only narrows rest and never points it elsewhere, so this difference is the length
    // consumed. The tail is cut first, because cutting the front would shift the offset; it holds
    // the trailing blanks that Trim took from rest.
    const auto offset = static_cast<std::size_t>(rest.data() - text.data());
    text.erase(offset + rest.size());
    text.erase(0, offset);
    return outcome == Outcome::Done ? 0 : 1;
}

int cXmlNode::Reload()
{
    if (path_.empty())
    {
        return 0;
    }
    // Loading appends to these lists, so without this a reload would hold the entries twice and
    // lookups would find the old values.
    entries_.clear();
    children_.clear();
    tag_.clear();
    return LoadFile(path_);
}

cXmlNode::Outcome cXmlNode::ParseElement(std::string_view& text, int depth, Budget& budget)
{
    if (!text.starts_with('<'))
    {
        return Fail("Missing opening tag");
    }
    const std::size_t close = text.find('>');
    // A blank before the first '>' ends the tag name. For <a b="1"> it is at 2, so the tag is "a"
    // and ParseAttributes starts at the b.
    const std::size_t blank = text.substr(0, close).find(' ');
    if (blank != npos)
    {
        tag_ = text.substr(1, blank - 1);
        text.remove_prefix(blank + 1);
        bool selfClosed = false;
        if (const Outcome outcome = ParseAttributes(text, depth, budget, selfClosed);
            outcome != Outcome::Done || selfClosed)
        {
            return outcome;
        }
        return ParseContent(text, depth, budget);
    }
    if (close == npos)
    {
        return Fail("Unclosed tag");
    }
    const std::string_view tag = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    if (tag.ends_with('/'))
    {
        tag_ = tag.substr(0, tag.size() - 1);
        return Outcome::Done;
    }
    tag_ = tag;
    return ParseContent(text, depth, budget);
}

cXmlNode::Outcome cXmlNode::ParseAttributes(std::string_view& text, int depth, Budget& budget,
                                            bool& selfClosed)
{
    // Only what comes before the tag's first '>' is consumed here, so that
    // '>' stays where it is; remembering it keeps a long tag from being
    // searched to its end once per attribute.
    const std::size_t firstClose = text.find('>');
    // Kept as a pointer because the front of text moves with each attribute while the '>' stays
    // put. closeOffset gives its distance from the current front, or npos, which lets the searches
    // run over all that is left.
    const char* tagClose = firstClose == npos ? nullptr : text.data() + firstClose;
    const auto closeOffset = [&]
    { return tagClose ? static_cast<std::size_t>(tagClose - text.data()) : npos; };

    while (!text.starts_with('>'))
    {
        text = Trim(text);
        if (text.empty())
        {
            return Fail("Unclosed tag");
        }
        if (text.starts_with('>'))
        {
            break;
        }
        if (text.starts_with("/>"))
        {
            text.remove_prefix(2);
            selfClosed = true;
            return Outcome::Done;
        }
        const std::size_t equals = text.substr(0, closeOffset()).find('=');
        if (equals == npos)
        {
            return Fail("Attribute missing =");
        }
        const std::string_view name = text.substr(0, equals);
        text.remove_prefix(equals + 1);
        if (!text.starts_with('"') && !text.starts_with('\''))
        {
            return Fail("Atribute not quoted");
        }
        const std::size_t quote = text.substr(0, closeOffset()).find(text.front(), 1);
        if (quote == npos)
        {
            return Fail("Attribute missing close quote");
        }
        // Take comes before the entry is stored and Admit after it: the limit is never exceeded,
        // and the callback sees the new entry. Additions in ParseContent keep the same order.
        if (const Outcome taken = Take(budget); taken != Outcome::Done)
        {
            return taken;
        }
        entries_.push_back(MakeEntry(name, text.substr(1, quote - 1)));
        text.remove_prefix(quote + 1);
        if (const Outcome admitted = Admit(depth, budget); admitted != Outcome::Done)
        {
            return admitted;
        }
    }
    text.remove_prefix(1);
    return Outcome::Done;
}

cXmlNode::Outcome cXmlNode::ParseContent(std::string_view& text, int depth, Budget& budget)
{
    // Built from tag_, so ParseElement must set that before it calls. Text that runs out before
    // this tag ends the element without an error.
    const std::string endTag = "</" + tag_ + ">";
    while (!text.empty())
    {
        text = Trim(text);
        if (text.empty())
        {
            break;
        }
        if (text.starts_with(endTag))
        {
            text.remove_prefix(endTag.size());
            return Outcome::Done;
        }
        if (!text.starts_with('<'))
        {
            // Text beside child elements is not part of the format. Text that
            // is all an element holds is dropped; anywhere else it ends the
            // element, since no child could start there and consume it.
            const std::size_t next = text.find('<');
            if (next == npos)
            {
                text.remove_prefix(text.size());
                break;
            }
            if (!text.substr(next).starts_with(endTag))
            {
                return Fail("Missing opening tag");
            }
            text.remove_prefix(next);
            continue;
        }

        const std::size_t close = text.find('>');
        const std::size_t blank = text.substr(0, close).find(' ');
        // A start tag with a blank in it becomes a child node, even <b />, while <b/> is stored as
        // an entry with an empty value.
        if (blank == npos)
        {
            if (close == npos)
            {
                return Fail("Unclosed tag");
            }
            const std::string_view start = text.substr(0, close + 1);
            // An end tag of another element stays unread, so the parent can still match it. In
            // <a><b x="1"></a> the node b fails here, and a then finds its own end and succeeds.
            if (start.starts_with("</"))
            {
                return Fail("Missing opening tag");
            }
            if (start.ends_with("/>"))
            {
                if (const Outcome taken = Take(budget); taken != Outcome::Done)
                {
                    return taken;
                }
                entries_.push_back(MakeEntry(start.substr(1, start.size() - 3), {}));
                text.remove_prefix(start.size());
                if (const Outcome admitted = Admit(depth, budget); admitted != Outcome::Done)
                {
                    return admitted;
                }
                continue;
            }
            // A simple element runs from its start tag to the next '<', which
            // must open its end tag; anything else makes it a child node.
            const std::string end = "</" + std::string(start.substr(1));
            // For <b>12</b> the start tag is 3 long and next is 5, so the value is the two
            // characters between them and nine are removed in all.
            const std::size_t next = text.find('<', start.size());
            if (next == npos || text.substr(next).starts_with(end))
            {
                if (const Outcome taken = Take(budget); taken != Outcome::Done)
                {
                    return taken;
                }
                const std::string_view value = text.substr(start.size(), next - start.size());
                entries_.push_back(MakeEntry(start.substr(1, start.size() - 2), value));
                text.remove_prefix(next == npos ? text.size() : next + end.size());
                if (const Outcome admitted = Admit(depth, budget); admitted != Outcome::Done)
                {
                    return admitted;
                }
                continue;
            }
        }

        // The root has depth 1, so an element at depth 256 may hold entries but no child nodes.
        // This bounds the recursion.
        if (depth >= MaxDepth)
        {
            error_ = "Elements nested too deeply";
            return Outcome::Abandoned;
        }
        if (const Outcome taken = Take(budget); taken != Outcome::Done)
        {
            return taken;
        }
        // The list owns the child before it is read, so a child that fails stays there with its
        // own error. Failed does not stop this element, which reads on from where the child left
        // off; the child has taken at least part of its start tag, so the loop moves forward.
        auto& child = children_.emplace_back(std::make_unique<cXmlNode>());
        if (child->ParseElement(text, depth + 1, budget) == Outcome::Abandoned)
        {
            error_ = child->error_;
            return Outcome::Abandoned;
        }
        if (const Outcome admitted = Admit(depth, budget); admitted != Outcome::Done)
        {
            return admitted;
        }
    }
    return Outcome::Done;
}

// The count runs down for the whole tree, not per node: with mostItems at 2, the third entry or
// child anywhere ends the parse. Setting reached tells this apart from a syntax error, which
// leaves it alone.
cXmlNode::Outcome cXmlNode::Take(Budget& budget)
{
    if (budget.itemsLeft == 0)
    {
        budget.limits->reached = true;
        error_ = "More elements than allowed";
        return Outcome::Abandoned;
    }
    --budget.itemsLeft;
    return Outcome::Done;
}

// Below the root nothing is asked; the callback sees deeper items once the root's child that holds
// them has been read. An unset admit accepts everything.
cXmlNode::Outcome cXmlNode::Admit(int depth, Budget& budget)
{
    if (depth != 1 || !budget.limits->admit || budget.limits->admit(*this))
    {
        return Outcome::Done;
    }
    budget.limits->reached = true;
    error_ = "Element refused";
    return Outcome::Abandoned;
}

// Leaves the view where it stands, so an enclosing element can go on from there.
cXmlNode::Outcome cXmlNode::Fail(const char* error)
{
    error_ = error;
    return Outcome::Failed;
}

// The pointer leads into entries_, so it is good only until that list changes. Attributes and
// simple elements are searched alike, and the first match wins.
const std::string* cXmlNode::FindEntry(std::string_view name) const
{
    for (const std::string& entry : entries_)
    {
        if (platform::EqualsNoCase(EntryName(entry), name))
        {
            return &entry;
        }
    }
    return nullptr;
}

std::string cXmlNode::GetValue(std::string_view name) const
{
    const std::string* entry = FindEntry(name);
    return entry ? std::string(EntryValue(*entry)) : std::string();
}

double cXmlNode::GetNumber(std::string_view name) const
{
    const std::string* entry = FindEntry(name);
    if (!entry)
    {
        // A NaN is unequal even to itself, so a caller has to test for it with std::isnan, not
        // with ==.
        return std::bit_cast<double>(std::uint64_t{0x7FFFFFFFFFFFFFFF});
    }
    return platform::ParseDouble(EntryValue(*entry));
}

int cXmlNode::GetValueCount() const
{
    return static_cast<int>(entries_.size());
}

std::string cXmlNode::GetNameAt(int index) const
{
    if (index < 0 || index >= GetValueCount())
    {
        return {};
    }
    return std::string(EntryName(entries_[index]));
}

std::string cXmlNode::GetValueAt(int index) const
{
    if (index < 0 || index >= GetValueCount())
    {
        return {};
    }
    return std::string(EntryValue(entries_[index]));
}

int cXmlNode::GetChildCount() const
{
    return static_cast<int>(children_.size());
}

const cXmlNode* cXmlNode::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
    {
        return nullptr;
    }
    return children_[index].get();
}

// Searches direct children only. An element kept as an entry is not among them: <b>12</b> is
// reached through GetValue instead.
const cXmlNode* cXmlNode::FindChild(std::string_view tag) const
{
    for (const auto& child : children_)
    {
        if (platform::EqualsNoCase(child->tag_, tag))
        {
            return child.get();
        }
    }
    return nullptr;
}

// Deleting a null pointer does nothing; the children go with the node through their unique_ptrs.
void DeleteXmlNode(cXmlNode* node)
{
    delete node;
}
