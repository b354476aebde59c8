#include "library/LibraryEntry.h"

#include "library/ModelText.h"

#include <initializer_list>
#include <string_view>

// The tagged sections of stock and scenery files are read in full by their
// own readers; until a model needs their values, a section is passed over up
// to its closing tag so that nothing inside it is taken for a model keyword.

namespace
{

void SkipSection(const char*& cursor, const char* end, std::initializer_list<std::string_view> closingTags)
{
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        for (const std::string_view tag : closingTags)
        {
            if (MatchesKeyword(cursor, end, tag))
            {
                cursor += tag.size();
                return;
            }
        }
    }
}

} // namespace

void cLibraryEntry::ReadNamesSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</names>"});
}

void cLibraryEntry::ReadScriptSection(const char*& cursor, const char* end)
{
    SkipSection(cursor, end, {"</script>"});
}

void cLibraryEntry::ReadSteamSection(const char*& cursor, const char* end, float, bool)
{
    SkipSection(cursor, end, {"</steam>", "</physics>"});
}

void cLibraryEntry::ReadPhysicsSection(const char*& cursor, const char* end, float, bool)
{
    SkipSection(cursor, end, {"</steam>", "</physics>"});
}

void cLibraryEntry::ReadControlSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</control>"});
}

void cLibraryEntry::ReadLoadingSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</loading>"});
}

void cLibraryEntry::ReadQuickBuildingSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</quickbuilding>"});
}

void cLibraryEntry::ReadFootplateSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</footplate>"});
}

void cLibraryEntry::ReadSignalboxSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</signalbox>"});
}

void cLibraryEntry::ReadLightingSection(const char*& cursor, const char* end, float)
{
    SkipSection(cursor, end, {"</headlamp>", "</lighting>"});
}
