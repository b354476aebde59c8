#pragma once

#include <memory>
#include <string>

class cLibraryEntry;

// One folder of a library index. A node owns its first sub-folder and its
// next sibling, so the root owns the whole tree; the entries belong to the
// index, the node only points at the first of its folder's.
class cLibraryNode
{
public:
    explicit cLibraryNode(std::string path) : path_(std::move(path)) {}
    // Siblings are let go one after another, not by recursion, so a long
    // row of folders cannot exhaust the stack.
    ~cLibraryNode();
    cLibraryNode(const cLibraryNode&) = delete;
    cLibraryNode& operator=(const cLibraryNode&) = delete;

    // "Stock" or "Scenery" for the root; a folder name or path otherwise.
    const std::string& GetPath() const { return path_; }
    cLibraryNode* GetFirstChild() const { return firstChild_.get(); }
    cLibraryNode* GetNextSibling() const { return nextSibling_.get(); }
    // The entries of the folder run on through cLibraryEntry::GetNextInFolder.
    cLibraryEntry* GetFirstEntry() const { return firstEntry_; }
    void SetFirstEntry(cLibraryEntry* entry) { firstEntry_ = entry; }

    // Adds a sub-folder after the others and answers it.
    cLibraryNode* AppendChild(std::string path);

private:
    std::unique_ptr<cLibraryNode> firstChild_;
    std::unique_ptr<cLibraryNode> nextSibling_;
    cLibraryNode* lastChild_ = nullptr;
    cLibraryEntry* firstEntry_ = nullptr;
    std::string path_;
};
