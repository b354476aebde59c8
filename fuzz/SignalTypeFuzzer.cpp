// Feeds arbitrary bytes to the signal type reader as a ".sig" file, every
// model of the text into one type as the list's loader does, and to the
// lamp section reader on its own, as an arm and as a lamp, with and without
// a lamp script to translate into. Malformed text is read as far as it goes;
// any crash, hang, sanitizer report or leak is a fault.

#include "fuzz/FuzzSupport.h"
#include "library/ModelText.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    // Included script names are looked up below a program folder of the
    // fuzzer's own, which holds nothing.
    platform::SetProgramFolderVariable("VIREON_HOME");
    ::setenv("VIREON_HOME", ScratchFolder("signal-type-fuzzer").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes, so that a read past the end is caught.
    const std::vector<char> text(data, data + size);
    const char* const end = text.data() + text.size();

    cSignalType type;
    const char* cursor = text.data();
    while (!AtTextEnd(cursor, end))
    {
        const char* before = cursor;
        type.ReadSignalModel(cursor, end);
        if (cursor <= before || cursor > end)
            std::abort();
    }
    type.ResolveComponents();
    type.GetLampProgramText();

    for (const int kind : {cSignalLamp::Lamp, cSignalLamp::Arm})
    {
        for (const bool withScript : {false, true})
        {
            cSignalLamp lamp(kind);
            std::string script;
            cursor = text.data();
            lamp.CompileSignalDefinition(cursor, end, 0.03048f, withScript ? &script : nullptr);
            if (cursor < text.data() || cursor > end)
                std::abort();
        }
    }
    return 0;
}
