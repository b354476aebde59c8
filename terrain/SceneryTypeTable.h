#pragma once

#include <string>
#include <vector>

namespace platform
{
class Archive;
}

class cLibraryEntry;

// The scenery types of a layout: model names numbered from 1 in the order
// they were entered. Scenery items carry the number.
class cSceneryTypeTable
{
public:
    // Slots, slot 0 (no type) included: a layout names at most one fewer.
    static constexpr int Capacity = 1280;

    // The number of the name (compared exactly), appended when missing; 0
    // when the table is full.
    int FindOrAdd(const std::string& name);
    // False, with `name` emptied, for a number the table does not have.
    bool GetName(std::string& name, int number) const;
    // Gives the type another name; false for a number the table does not
    // have.
    bool Rename(int number, const std::string& name);
    int GetCount() const { return static_cast<int>(names_.size()); }
    // The scenery library's model of the type's name; none for a number the
    // table does not have or a name the library does not hold.
    cLibraryEntry* GetModel(int number) const;
    // The scenery library's model of that name, whatever the table holds.
    static cLibraryEntry* FindSceneryModel(const std::string& name);

    // The table record: a marker byte, the slot count and every slot's name
    // from slot 0 (stored empty). Loading replaces the table; a file with
    // more slots than the table has raises ArchiveError.
    void Serialize(platform::Archive& archive);

private:
    std::vector<std::string> names_;
};
