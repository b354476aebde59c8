// Feeds arbitrary bytes to the settings store as its INI file. Loading takes
// what it can read and passes over the rest, so any crash, sanitizer report
// or leak is a fault. What was loaded must also survive the store's own
// writing: the file written after one change, loaded again and written
// after the same changes, comes out byte for byte the same.

#include "fuzz/FuzzSupport.h"
#include "platform/core/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Loads the file and writes it back through a change that ends where it
// began the second time round (a value left as it is writes nothing).
std::string LoadAndWrite(const std::filesystem::path& file)
{
    platform::SettingsStore store(file);
    for (const int value : {1, 2})
    {
        if (!store.SetInt("Fuzzer", "Round", value) || store.GetInt("Fuzzer", "Round", 0) != value)
        {
            std::abort();
        }
    }
    return Contents(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = ScratchFolder("settings-store-fuzzer") / "settings.ini";
    WriteInput(file, data, size);
    const std::string first = LoadAndWrite(file);
    const std::string second = LoadAndWrite(file);
    if (first != second)
    {
        std::abort();
    }
    return 0;
}
