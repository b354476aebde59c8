#pragma once

#include "library/LibraryFolders.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Entry> class cTypeList;

// What every entry of a type list carries besides its model: its place in
// the chain, its number in this run (0 for folder markers) and whether it
// is a folder marker.
template <class Entry> class cTypeListLinks
{
public:
    Entry* GetListNext() const { return next_; }
    std::int32_t GetListId() const { return id_; }
    bool IsFolder() const { return folder_; }

private:
    friend class cTypeList<Entry>;
    Entry* next_ = nullptr;
    std::int32_t id_ = 0;
    bool folder_ = false;
};

// The design the overhead line, track and signal type lists share: a chain
// of entries built by scanning two library folders, new entries always put
// at the head, so that each folder reads from the head as an opening marker
// ("\" and the folder's name), its model files in the reverse of listing
// order, its sub-folders' blocks likewise, and a closing marker ("-"). Ids
// count up from 1 in scan order and are only meaningful in this run: a
// layout keeps a table of the ids it stored with their names.
template <class Entry> class cTypeList
{
public:
    Entry* GetFirst() const { return first_; }
    std::int32_t GetDefaultId() const { return defaultId_; }
    void SetDefaultId(std::int32_t id) { defaultId_ = id; }

    // Empties the chain; the next type gets id 1 again.
    void Clear()
    {
        first_ = nullptr;
        owned_.clear();
        defaultId_ = 0;
        nextId_ = 1;
    }

    // Puts a type without a model file at the head of the chain with the
    // next id, and answers that id.
    std::int32_t AddType(const std::string& name)
    {
        auto entry = std::make_unique<Entry>();
        entry->SetName(name);
        return PutAtHead(std::move(entry), false)->GetListId();
    }
    // Puts a folder marker at the head.
    void AddFolder(const std::string& name)
    {
        auto entry = std::make_unique<Entry>();
        entry->SetName(name);
        PutAtHead(std::move(entry), true);
    }

    // An id of 0 or less stands for the default; the first entry from the
    // head with that id, folder markers included (id 0 finds the first).
    Entry* FindById(std::int32_t id) const
    {
        if (id <= 0)
            id = defaultId_;
        for (Entry* entry = first_; entry != nullptr; entry = entry->GetListNext())
        {
            if (entry->GetListId() == id)
                return entry;
        }
        return nullptr;
    }
    // The first type of that name from the head, ignoring letter case.
    Entry* FindType(std::string_view name) const
    {
        for (Entry* entry = first_; entry != nullptr; entry = entry->GetListNext())
        {
            if (!entry->IsFolder() && platform::EqualsNoCase(entry->GetName(), name))
                return entry;
        }
        return nullptr;
    }
    // 0 when no type has that name.
    std::int32_t GetIdByName(std::string_view name) const
    {
        const Entry* entry = FindType(name);
        return entry != nullptr ? entry->GetListId() : 0;
    }
    // An id of 0 or less stands for the default; empty when no type has it.
    std::string GetNameById(std::int32_t id) const
    {
        if (id <= 0)
            id = defaultId_;
        for (Entry* entry = first_; entry != nullptr; entry = entry->GetListNext())
        {
            if (!entry->IsFolder() && entry->GetListId() == id)
                return entry->GetName();
        }
        return {};
    }

protected:
    // Makes the type of one model file.
    using MakeEntry = std::unique_ptr<Entry> (*)(const std::filesystem::path& file);

    // Scans the list's folder below the program folder and then below its
    // second root (XPL), each with every sub-folder: `folder` is the folder
    // name, `pattern` the model files' wildcard.
    void ScanRoots(const std::filesystem::path& programFolder, const std::string& folder,
                   std::string_view pattern, MakeEntry make);

    Entry* PutAtHead(std::unique_ptr<Entry> entry, bool folder)
    {
        entry->folder_ = folder;
        entry->id_ = folder ? 0 : nextId_++;
        entry->next_ = first_;
        first_ = entry.get();
        owned_.push_back(std::move(entry));
        return first_;
    }

private:
    void ScanFolder(const std::filesystem::path& folder, std::string_view pattern, MakeEntry make,
                    VisitedFolders& visited);

    // The chain runs from the last owned entry to the first.
    Entry* first_ = nullptr;
    std::vector<std::unique_ptr<Entry>> owned_;
    std::int32_t defaultId_ = 0;
    std::int32_t nextId_ = 1;
};

template <class Entry>
void cTypeList<Entry>::ScanRoots(const std::filesystem::path& programFolder, const std::string& folder,
                                 std::string_view pattern, MakeEntry make)
{
    VisitedFolders visited;
    for (const std::string& root : {folder, "XPL\\" + folder})
    {
        if (const auto found = platform::ResolveUnder(programFolder, root))
            ScanFolder(*found, pattern, make, visited);
    }
}

template <class Entry>
void cTypeList<Entry>::ScanFolder(const std::filesystem::path& folder, std::string_view pattern,
                                  MakeEntry make, VisitedFolders& visited)
{
    if (!visited.Enter(folder))
        return;
    auto closing = std::make_unique<Entry>();
    closing->SetName("-");
    PutAtHead(std::move(closing), true);
    for (const std::string& name : ListLibraryFolders(folder))
        ScanFolder(folder / name, pattern, make, visited);
    for (const std::string& name : ListLibraryFiles(folder, pattern))
    {
        std::unique_ptr<Entry> entry = make(folder / name);
        PutAtHead(std::move(entry), false);
    }
    auto opening = std::make_unique<Entry>();
    opening->SetName("\\" + platform::Utf8ToCp1252(folder.filename().string()));
    PutAtHead(std::move(opening), true);
}
