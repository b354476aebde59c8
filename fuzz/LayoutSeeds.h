#pragma once

#include <filesystem>

// Writes the starting corpus of the layout load fuzzer into the folder: the
// fixture layout in every format version whose gates differ, and a small
// track network stored by the program itself.
void WriteLayoutSeeds(const std::filesystem::path& folder);
