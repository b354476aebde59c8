#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The program's own small XML reader, for exactly the subset its files use.
// An element keeps its attributes and its simple child elements (those that
// hold only text) together as one ordered list of name=value entries, so a
// writer may move a value from one form to the other; child elements with
// attributes or children of their own become child nodes. Entity references
// are kept as written. Lookups by name ignore letter case; end tags must
// match their start tags exactly.
class cXmlNode
{
public:
    // The nesting depth the reader accepts; deeper input is refused rather
    // than recursed into.
    static constexpr int MaxDepth = 256;

    // What a parse of text from someone else may build: a text of millions
    // of small elements is stopped while it is read, not once it fills the
    // memory.
    struct Limits
    {
        // Entries and child nodes of the whole tree.
        std::size_t mostItems = std::numeric_limits<std::size_t>::max();
        // Asked with the root each time it has gained an entry, or a child
        // that has been read whole; false stops the parse.
        std::function<bool(const cXmlNode& root)> admit;
        // Set when the parse stopped at a limit or at `admit`.
        bool reached = false;
    };

    cXmlNode() = default;
    // Parses one element from the front of `text`.
    explicit cXmlNode(std::string_view text);
    cXmlNode(const cXmlNode&) = delete;
    cXmlNode& operator=(const cXmlNode&) = delete;

    // Reads and parses a file; 0 on success, 1 on failure. A file that cannot
    // be opened is reported to the user; parse errors are only kept in
    // GetError(). Lines are trimmed and joined without separators, and a first
    // line holding an XML declaration is dropped.
    int LoadFile(const std::string& path);
    // The same for a file's contents already in memory; no path is kept.
    int LoadText(std::string_view contents);
    // The same within limits, joining the lines in the text itself.
    int LoadText(std::string&& contents, Limits& limits);
    // Parses one element from the front of `text` into this node and removes
    // what it consumed; 0 on success, 1 with GetError() set on an error. The
    // entries and children read before an error stay.
    int Parse(std::string& text);
    // Empties the node and loads its file again; 0 without loading when no
    // file was ever loaded.
    int Reload();

    const std::string& GetTag() const { return tag_; }
    const std::string& GetError() const { return error_; }
    const std::string& GetPath() const { return path_; }

    // The value of the first entry named `name`; empty when there is none.
    std::string GetValue(std::string_view name) const;
    // That value's leading number as atof reads it (0.0 when it has none); a
    // quiet NaN (bit pattern 0x7FFFFFFFFFFFFFFF) when there is no such entry.
    double GetNumber(std::string_view name) const;

    int GetValueCount() const;
    // Empty outside 0 .. GetValueCount() - 1.
    std::string GetNameAt(int index) const;
    std::string GetValueAt(int index) const;

    int GetChildCount() const;
    // nullptr outside 0 .. GetChildCount() - 1.
    const cXmlNode* GetChild(int index) const;
    // The first child whose tag is `tag`; nullptr when there is none.
    const cXmlNode* FindChild(std::string_view tag) const;

private:
    enum class Outcome
    {
        Done,
        Failed,
        // Stops every enclosing element too: going on would only reach the
        // same hostile nesting again, or pass a limit again.
        Abandoned,
    };

    // What is left of the limits while a tree is read; the root's parse
    // owns it.
    struct Budget
    {
        Limits* limits;
        std::size_t itemsLeft;
    };

    int ParseWithin(std::string& text, Budget& budget);
    Outcome ParseElement(std::string_view& text, int depth, Budget& budget);
    Outcome ParseAttributes(std::string_view& text, int depth, Budget& budget, bool& selfClosed);
    Outcome ParseContent(std::string_view& text, int depth, Budget& budget);
    // Counts an item about to be added; a refusal when no more may come.
    Outcome Take(Budget& budget);
    // Asks `admit` of the limits once the root has gained an item.
    Outcome Admit(int depth, Budget& budget);
    Outcome Fail(const char* error);
    const std::string* FindEntry(std::string_view name) const;

    std::vector<std::string> entries_;
    std::vector<std::unique_ptr<cXmlNode>> children_;
    std::string tag_;
    std::string error_;
    std::string path_;
};

// Destroys a node held by pointer, with its children.
void DeleteXmlNode(cXmlNode* node);
