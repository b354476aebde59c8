/*
 * Turns the set flags into readable text, names in a fixed order, joined by commas with "and"
 * before the last one.
 */
#include "app/UnkeptData.h"

#include <vector>

std::string UnkeptData::Describe() const
{
    std::vector<const char*> names;
    if (panelElements)
        names.push_back("panel elements");
    if (terrainPoints)
        names.push_back("terrain points");
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}
