#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

class cLibraryEntry;
class cSignalType;

// One row of a workspace tree: a category, a library folder or a model. An
// item with children is a folder. Children stay in byte order of their
// text, an equal text going after the ones there. An item owns its children
// and the siblings after it.
class TreeItem
{
public:
    // The model a row stands for: a library entry (stock, scenery, track and
    // overhead line types are entries) or a signal type; none for folders.
    using Record = std::variant<std::monostate, cLibraryEntry*, cSignalType*>;

    explicit TreeItem(std::string text, Record record = {});
    ~TreeItem();
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    const std::string& Text() const { return text_; }
    // A folder's path shows from its last backslash; a path with no
    // backslash after its first character shows whole.
    std::string DisplayText() const;

    TreeItem* NextSibling() const { return next_.get(); }
    TreeItem* FirstChild() const { return firstChild_.get(); }
    TreeItem* Parent() const { return parent_; }
    bool IsFolder() const { return firstChild_ != nullptr; }

    const Record& GetRecord() const { return record_; }
    bool HasRecord() const { return !std::holds_alternative<std::monostate>(record_); }

    bool duplicate = false;
    bool expanded = false;
    bool hidden = false;

    // Takes the child in by its text and answers it.
    TreeItem* InsertChild(std::unique_ptr<TreeItem> child);
    // Takes this item out of its parent's children and hands it over; the
    // siblings after it stay with the parent.
    std::unique_ptr<TreeItem> Unlink();
    // Depth first from this item over its children and the siblings after
    // it: the first item without children whose text is `text` (letter case
    // counts).
    TreeItem* FindLeaf(const std::string& text);
    // This item and every item above it.
    void MarkDuplicateUpwards();

    // The rows shown from this item on: the item, the children of an
    // expanded folder, then the siblings after it, with each row's depth.
    struct Row
    {
        TreeItem* item;
        int depth;
    };
    std::vector<Row> VisibleRows();

private:
    void AddVisibleRows(std::vector<Row>& rows, int depth);

    std::unique_ptr<TreeItem> next_;
    std::unique_ptr<TreeItem> firstChild_;
    TreeItem* parent_ = nullptr;
    std::string text_;
    Record record_;
};
