#pragma once

#include "library/LibraryEntry.h"
#include "library/LibraryNode.h"
#include "library/ModelNameTable.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class cModelReaderServices;

enum class LibraryKind
{
    Stock = 0,
    Scenery = 1,
};

// Every model of one library (rolling stock or scenery) by name, with the
// file that holds it and the folder it lies in, without reading the models:
// each entry reads its file on first use. The index is read from its index
// file beside the program ("Stock Index", "Scenery Index"); when that is
// missing or damaged the library folders are scanned and the file written
// anew. Entries live as long as the index; callers keep plain pointers.
class cLibraryIndex
{
public:
    explicit cLibraryIndex(LibraryKind kind);
    ~cLibraryIndex();
    cLibraryIndex(const cLibraryIndex&) = delete;
    cLibraryIndex& operator=(const cLibraryIndex&) = delete;

    LibraryKind GetKind() const { return kind_; }

    // Empties the index, then reads the index file, or scans the library and
    // writes the file when there is none or it is damaged.
    void Load();
    void Clear();
    // Scans the library again and rewrites the index file. The entries the
    // index held until now stay alive (layouts, trains and cached parts
    // still point at them) until ReleaseRetired, which the layout's clearing
    // calls once nothing of it remains.
    void Rebuild();
    void ReleaseRetired();
    // Takes this index's place: the other index's folders and entries
    // become this one's, and this one's entries are kept alive as retired.
    void TakeContents(cLibraryIndex& fresh);
    // How many entries earlier rebuilds keep alive.
    std::size_t GetRetiredCount() const { return retired_.size(); }

    // The first entry of that name, ignoring letter case; null when there is
    // none or the index is being cleared.
    cLibraryEntry* FindModel(std::string_view name) const;
    // A model written since the index was read, taken into the folder of
    // that stored path (the top folder when the index has no such folder).
    cLibraryEntry* AddModel(const std::string& folder, const std::string& name, const std::string& path,
                            bool hidden = false);
    // The models of a deleted file leave the index: no lookup finds them
    // again; the entries stay alive, as retired ones, for whoever still
    // points at them.
    void RemoveModelsOf(const std::string& path);
    int GetCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::unique_ptr<cLibraryEntry>>& GetEntries() const { return entries_; }
    cLibraryNode* GetRoot() const { return root_.get(); }

    // Every entry reads its file again on next use ("Reload Definitions").
    void UnloadAll();
    // The renderer's device is going: every entry lets go of its object.
    void ReleaseObjects();

    // "Stock Index" or "Scenery Index".
    std::string IndexFileName() const;
    // The main library folder below the program folder: "Stock" or
    // "Scenery".
    std::string LibraryFolderName() const;
    std::filesystem::path IndexFilePath() const;

    // The index file's text read into this (empty) index; false when it is
    // damaged, leaving what was read for the caller to clear.
    bool ReadIndexText(std::string_view text);
    // Scans the two library folders below `programFolder` and answers the
    // index file's text.
    std::string ScanLibrary(const std::filesystem::path& programFolder);

private:
    cLibraryEntry* AddEntry(cLibraryNode& node, std::string_view name, std::string_view path, bool hidden);
    void RetireEntries();

    LibraryKind kind_;
    bool busy_ = false;
    std::vector<std::unique_ptr<cLibraryEntry>> entries_;
    // The first entry of each name; the entries' names never change once
    // indexed.
    cModelNameTable byName_;
    std::unique_ptr<cLibraryNode> root_;
    std::vector<std::unique_ptr<cLibraryEntry>> retired_;
};

// A model of a model file's text as the index lists it: a model marked
// "hide" or "component" before its "[end]" is hidden from the tree.
struct IndexedModelName
{
    std::string name;
    bool hidden = false;
};
// The models a scan of the library finds in one file's text, in the order
// they stand.
std::vector<IndexedModelName> IndexedModelNames(std::string_view modelText);
// A model's line of an index file, without its line break: the name, a tab
// and the stored path of its file. A leading "#" marks a hidden model; a
// shown name that begins with "#" gets a blank before it, which reading
// trims. Every writer of index lines writes them so.
std::string IndexFileLine(const IndexedModelName& model, std::string_view storedPath);

extern cLibraryIndex StockIndex;
extern cLibraryIndex SceneryIndex;

cLibraryIndex& LibraryIndexOf(LibraryKind kind);
// The model of that name in the stock index, else in the scenery index.
cLibraryEntry* FindLibraryModel(std::string_view name);

// How the library's models answer the model reader: a bogie names a stock
// model whose wheelbase it takes.
cModelReaderServices& LibraryReaderServices();
