#pragma once

#include "platform/core/MappedFile.h"

#include <cstddef>
#include <string>

// Reads a whole file through a read-only mapping that the caller keeps for as
// long as it uses the bytes. Any mapping the caller still holds is released
// first. Returns the first byte and sets `size`, or returns nullptr with
// `size` 0: a file that cannot be opened is reported ("Can't open file",
// captioned with the path) only when `showOpenError` is set, one that cannot
// be mapped (an empty file, for one) always is.
const char* MapFileView(const std::string& path, platform::MappedFile& mapping, std::size_t& size,
                        bool showOpenError);

// Releases the mapping; `size` becomes 0.
void UnmapFileView(platform::MappedFile& mapping, std::size_t& size);
