// Feeds arbitrary bytes to every tagged-section reader of the stock and
// scenery files, each given the text as the body after its opening tag, in
// imperial and metric units. The readers have no errors to give, so any
// crash, hang, sanitizer report or leak is a fault.

#include "fuzz/FuzzSupport.h"
#include "library/LibraryEntry.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    platform::SetProgramFolderVariable("VIREON_HOME");
    ::setenv("VIREON_HOME", ScratchFolder("stock-sections-fuzzer").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* const end = text.data() + text.size();
    using Reader = void (*)(cLibraryEntry&, const char*&, const char*, float, bool);
    const Reader readers[] = {
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool) { e.ReadNamesSection(c, x, s); },
        [](cLibraryEntry& e, const char*& c, const char* x, float, bool) { e.ReadScriptSection(c, x); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool m)
        { e.ReadSteamSection(c, x, s, m); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool m)
        { e.ReadPhysicsSection(c, x, s, m); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool) { e.ReadControlSection(c, x, s); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool) { e.ReadLoadingSection(c, x, s); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool)
        { e.ReadQuickBuildingSection(c, x, s); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool)
        { e.ReadFootplateSection(c, x, s); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool)
        { e.ReadSignalboxSection(c, x, s); },
        [](cLibraryEntry& e, const char*& c, const char* x, float s, bool)
        { e.ReadLightingSection(c, x, s); },
    };
    for (const Reader read : readers)
    {
        for (const bool metric : {false, true})
        {
            cLibraryEntry entry;
            const char* cursor = text.data();
            read(entry, cursor, end, metric ? 0.01f : 0.03048f, metric);
            if (cursor < text.data() || cursor > end)
                std::abort();
        }
    }
    return 0;
}
