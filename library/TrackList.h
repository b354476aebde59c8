#pragma once

#include "library/LibraryEntry.h"
#include "library/TypeList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

// One track type: a ".stt" file under a "Track" folder (the whole file is
// one type), or a folder marker of the list.
class cTrackType : public cLibraryEntry, public cTypeListLinks<cTrackType>
{
public:
    cTrackType();

    static std::unique_ptr<cTrackType> FromFile(const std::filesystem::path& file);

    // Reads the type's file; a file that cannot be read is said once and
    // leaves the type without a name.
    void LoadTrackType(const std::filesystem::path& file);
    // The keywords of a type file, from the cursor to the end of the text.
    void ReadTrackType(const char*& cursor, const char* end);

    // ";id;" for every id that names this type in the layout being read.
    const std::string& GetSavedIds() const { return savedIds_; }
    void AddSavedId(std::int32_t id);
    void ResetSavedIds() { savedIds_.clear(); }

private:
    std::string savedIds_;
};

// The track types of the library, built as the overhead line list is but
// without a "no type" entry; the default type is the one named "Concrete".
class cTrackList : public cTypeList<cTrackType>
{
public:
    // Scans the "Track" folders of the program folder and its second root
    // anew.
    void Load();

    cTrackType* FindByName(const std::string& name) const { return FindType(name); }

    // This run's id of the type a layout stored under `id`; 0 when the
    // layout's table named no type of the list. Ids of 0 or less stay.
    std::int32_t TranslateId(std::int32_t id) const;
    void ResetSavedIds();

    // The layout's table: the default id, then (id, name) for every type,
    // ended by -1. Names are stored without ".3D".
    void Serialize(platform::Archive& archive);
};

// The program's track type list.
extern cTrackList TrackTypeList;
