#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

// The track types of the library. Ids are positions in this run's scan order,
// so a layout stores a table of the ids it was saved with and their names;
// reading that table lets the ids read later be translated to this run's.
// Until the library folders are scanned the list holds what AddType gave it.
class cTrackList
{
public:
    struct Entry
    {
        std::string name;
        std::int32_t id = 0;
        // ";id;" for every stored id that names this type in the layout
        // being read.
        std::string savedIds;
        bool folder = false;
    };

    // Appends a type with the next id and answers that id.
    std::int32_t AddType(const std::string& name);
    // Marks a folder of the list; folders are never types.
    void AddFolder(const std::string& name);
    // Empties the list; the next type gets id 1 again.
    void Clear();
    const std::vector<Entry>& GetEntries() const { return entries_; }

    std::int32_t GetDefaultId() const { return defaultId_; }
    void SetDefaultId(std::int32_t id) { defaultId_ = id; }

    // The id of the first type with that name, ignoring case; 0 when none.
    std::int32_t GetIdByName(const std::string& name) const;
    // An id of 0 or less stands for the default; empty when no type has it.
    std::string GetNameById(std::int32_t id) const;
    // This run's id of the type a layout stored under `id`; 0 when the
    // layout's table named no type of the list. Ids of 0 or less stay.
    std::int32_t TranslateId(std::int32_t id) const;
    void ResetSavedIds();

    // The layout's table: the default id, then (id, name) for every type,
    // ended by -1. Names are stored without ".3D".
    void Serialize(platform::Archive& archive);

private:
    std::vector<Entry> entries_;
    std::int32_t defaultId_ = 0;
    std::int32_t nextId_ = 1;
};

// The program's track type list.
extern cTrackList TrackTypeList;
