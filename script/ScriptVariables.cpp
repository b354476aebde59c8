#include "script/Script.h"

#include "platform/core/Archive.h"

#include <cstdint>

namespace
{

// The value of one record, by the type letter after the entry's "/".
void SkipValue(platform::Archive& archive, const std::string& entry)
{
    const std::size_t slash = entry.find('/');
    const char letter = slash != std::string::npos && slash + 1 < entry.size() ? entry[slash + 1] : '\0';
    switch (letter)
    {
    case 'F':
    {
        double value = 0.0;
        archive >> value;
        break;
    }
    case 'I':
    {
        std::int32_t value = 0;
        archive >> value;
        break;
    }
    case 'S':
    {
        std::string value;
        archive >> value;
        break;
    }
    default:
        // Other letters carry no value.
        break;
    }
}

} // namespace

void cScript::SerializeVariables(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << std::uint8_t{0};
        return;
    }
    SkipVariables(archive);
}

void cScript::SkipVariables(platform::Archive& archive)
{
    std::uint8_t marker = 0;
    archive >> marker;
    while (marker != 0)
    {
        std::string entry;
        archive >> entry;
        SkipValue(archive, entry);
        archive >> marker;
    }
}
