// Feeds arbitrary bytes to the library index as its index file, then asks
// it for models by name. A damaged file is answered with a rescan by the
// caller, never with a fault, so any crash, hang, sanitizer report or leak
// is a fault.

#include "library/LibraryIndex.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past the end is
    // caught rather than landing in the fuzzer's own buffer.
    const std::string text(reinterpret_cast<const char*>(data), size);
    cLibraryIndex index(LibraryKind::Stock);
    index.ReadIndexText(text);
    for (const auto& entry : index.GetEntries())
    {
        if (index.FindModel(entry->GetName()) == nullptr)
            __builtin_trap();
    }
    return 0;
}
