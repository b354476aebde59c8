/*
 * Passes a bool through the archive as a std::uint8_t, so writing and reading use the same stream
 * type.
 */
#include "common/ArchiveBool.h"

#include "platform/core/Archive.h"

#include <cstdint>

void ArchiveWriteBool(platform::Archive& archive, bool value)
{
    archive << static_cast<std::uint8_t>(value ? 1 : 0);
}

void ArchiveReadBool(platform::Archive& archive, bool& value)
{
    std::uint8_t byte = 0;
    archive >> byte;
    value = byte != 0;
}
