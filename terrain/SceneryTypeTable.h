#pragma once

#include <string>
#include <vector>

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

private:
    std::vector<std::string> names_;
};
