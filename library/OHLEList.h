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

// One overhead line type: the first model of a ".stc" file under an "OHLE"
// folder, or a folder marker of the list.
class cOHLEType : public cLibraryEntry, public cTypeListLinks<cOHLEType>
{
public:
    // A type without a model yet: the support wire on, three-phase off.
    cOHLEType();

    // The type of a model file: its first model's header, read now.
    static std::unique_ptr<cOHLEType> FromFile(const std::filesystem::path& file);

    // Reads the first model of the file; a file that cannot be read is said
    // once and leaves the type without a name.
    void LoadModel(const std::filesystem::path& file);

    // The id this type was stored under in the layout being read; 0 when
    // none.
    std::int32_t GetSavedId() const { return savedId_; }
    void SetSavedId(std::int32_t id) { savedId_ = id; }

    // The type whose model draws this type's wire: the first component part
    // with a "cw" mark that names a type of the list; `flipped` says whether
    // it was named with "!". Null when none does.
    cOHLEType* FindWireComponent(bool& flipped) const;

private:
    std::int32_t savedId_ = 0;
};

// The overhead line types of the library. Its chain ends in "--none--" (id
// 1 in every run), which stands for no overhead line; the default type is
// the one named "OHLE". A layout stores the ids it was saved with and their
// names, and the ids read after that table are translated to this run's.
class cOHLEList : public cTypeList<cOHLEType>
{
public:
    static constexpr const char* NoneName = "--none--";

    // Scans the "OHLE" folders of the program folder and its second root
    // anew.
    void Load();

    // The first type of that name, ignoring case; null for "--none--".
    cOHLEType* FindByName(const std::string& name) const;

    // This run's id of the type a layout stored under `id`; 0 when the
    // layout's table named no type of the list. Ids of 0 or less stay.
    std::int32_t TranslateId(std::int32_t id) const;
    void ResetSavedIds();
    // Forgets what a layout's table set: no saved ids, and the list's own
    // default type ("OHLE").
    void ForgetLayoutTable();

    // The layout's table: the default id, then (id, name) for every type,
    // ended by -1.
    void Serialize(platform::Archive& archive);
};

// The program's overhead line type list.
extern cOHLEList OhleTypeList;
