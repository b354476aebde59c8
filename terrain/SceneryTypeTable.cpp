/*
 * Turns model names into the numbers scenery items carry and back, and stores the list with the
 * layout. Number n sits at names_[n - 1]; the file also has a slot 0, which is not kept in memory.
 * Names are appended or replaced in place, never removed singly, so a number given out stays valid
 * until loading replaces the table.
 */
#include "terrain/SceneryTypeTable.h"

#include "app/LayoutGlobals.h"
#include "library/LibraryIndex.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{

// Scenery names of early layouts and the library models that replaced them.
constexpr std::array<std::pair<const char*, const char*>, 13> RenamedScenery{{
    {"TTree1", "~Tree1"},
    {"TTree2", "~Tree2"},
    {"TTree3", "~Tree3"},
    {"TTree4", "~Tree4"},
    {"mh_tree1", "~Tree1"},
    {"mh_tree2", "~Tree2"},
    {"mh_tree3", "~Tree3"},
    {"mh_tree4", "~Tree4"},
    {"TPine1", "~Pine1"},
    {"TPine2", "~Pine1"},
    {"TPine3", "~Pine1"},
    {"TPine4", "~Pine1"},
    {"TTree5", "~Tree5"},
}};

void RenameOldScenery(std::string& name)
{
    for (const auto& [stored, current] : RenamedScenery)
    {
        if (name == stored)
        {
            name = current;
            return;
        }
    }
}

} // namespace

// With 1279 names the sum below is 1280 and a new name gets 0; names already entered are still
// found.
int cSceneryTypeTable::FindOrAdd(const std::string& name)
{
    auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end())
    {
        // Slot 0 is not in names_.
        if (GetCount() + 1 >= Capacity)
            return 0;
        names_.push_back(name);
        return static_cast<int>(names_.size());
    }
    return static_cast<int>(found - names_.begin()) + 1;
}

bool cSceneryTypeTable::GetName(std::string& name, int number) const
{
    if (number < 1 || number > GetCount())
    {
        name.clear();
        return false;
    }
    name = names_[number - 1];
    return true;
}

bool cSceneryTypeTable::Rename(int number, const std::string& name)
{
    if (number < 1 || number > GetCount())
        return false;
    names_[static_cast<std::size_t>(number - 1)] = name;
    return true;
}

cLibraryEntry* cSceneryTypeTable::GetModel(int number) const
{
    std::string name;
    if (!GetName(name, number))
        return nullptr;
    return FindSceneryModel(name);
}

cLibraryEntry* cSceneryTypeTable::FindSceneryModel(const std::string& name)
{
    return SceneryIndex.FindModel(name);
}

void cSceneryTypeTable::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        // The count includes slot 0, written here as an empty name: two types are stored with a
        // count of 3.
        archive << std::uint8_t{1} << static_cast<std::int32_t>(names_.size() + 1) << std::string();
        for (const std::string& name : names_)
        {
            archive << name;
        }
        return;
    }

    // Emptied before the count is checked, so a refused file leaves no names.
    names_.clear();
    std::uint8_t marker = 0;
    std::int32_t count = 0;
    archive >> marker >> count;
    if (count > Capacity)
        throw platform::ArchiveError(platform::Format("Scenery types: %d names, at most %d fit", count, Capacity));
    for (std::int32_t slot = 0; slot < count; ++slot)
    {
        std::string name;
        archive >> name;
        // Duplicates are not merged: TPine1 and TPine2 both become ~Pine1 under two numbers, so
        // the numbers in the items still fit.
        if (LayoutFileVersion < LayoutVersion::NewTreeTypeNames)
        {
            RenameOldScenery(name);
        }
        // Slot 0 is the unnamed type that items without a type carry.
        if (slot > 0)
        {
            names_.push_back(std::move(name));
        }
    }
}
