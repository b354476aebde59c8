#include "terrain/SceneryTypeTable.h"

#include <algorithm>

int cSceneryTypeTable::FindOrAdd(const std::string& name)
{
    auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end())
    {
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
