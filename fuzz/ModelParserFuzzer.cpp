// Feeds arbitrary bytes to the model reader as a model file: every model of
// the text is read, stepping over each "[end]" as the library's loader does,
// with and without geometry and in both programs' dialects. The reader has
// no errors to give, so any crash, hang, sanitizer report or leak is a fault.

#include "fuzz/FuzzSupport.h"
#include "library/LibraryEntry.h"
#include "library/ModelParser.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void ReadEveryModel(const char* text, std::size_t size, ModelDialect dialect, bool geometry)
{
    cModelReader reader(dialect);
    const char* cursor = text;
    const char* end = text + size;
    while (cursor < end && *cursor != 0)
    {
        cLibraryEntry entry;
        const char* before = cursor;
        reader.ParseModel(entry, cursor, end, geometry);
        if (cursor < before || cursor > end)
            std::abort();
        if (cursor == before)
            ++cursor;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    // Names of sound and script files in the input are looked up below a
    // program folder of the fuzzer's own, which holds nothing.
    platform::SetProgramFolderVariable("VIREON_HOME");
    ::setenv("VIREON_HOME", ScratchFolder("model-parser-fuzzer").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past the end is
    // caught rather than landing in the fuzzer's own buffer.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const ModelDialect dialect : {ModelDialect::Vireon, ModelDialect::Modelsmithy})
    {
        ReadEveryModel(text.data(), text.size(), dialect, true);
        ReadEveryModel(text.data(), text.size(), dialect, false);
    }
    return 0;
}
