#pragma once

namespace platform
{
class Archive;
}

// One byte: 1 for true, 0 for false; any non-zero byte reads as true.
void ArchiveWriteBool(platform::Archive& archive, bool value);
void ArchiveReadBool(platform::Archive& archive, bool& value);
