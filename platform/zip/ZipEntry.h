#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform
{

// One item of a zip archive as its central directory describes it.
struct ZipEntry
{
    std::string name;         // as stored: 8-bit bytes, '/' or '\' between folders
    std::uint64_t size = 0;   // uncompressed, as declared
    std::time_t modified = 0; // the stored DOS time read as local time
};

} // namespace platform
