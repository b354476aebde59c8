#pragma once

#include <string>
#include <vector>

namespace platform
{
class Archive;
}

// The scenery types of a layout: model names numbered from 1 in the order
// they were entered. Scenery items carry the number.
class cSceneryTypeTable
{
public:
    // The number of the name (compared exactly), appended when missing.
    int FindOrAdd(const std::string& name);
    // False, with `name` emptied, for a number the table does not have.
    bool GetName(std::string& name, int number) const;
    int GetCount() const { return static_cast<int>(names_.size()); }

    // The table record: a marker byte, the slot count and every slot's name
    // from slot 0 (stored empty). Loading replaces the table.
    void Serialize(platform::Archive& archive);

private:
    std::vector<std::string> names_;
};
