#pragma once

#include <filesystem>

// Writes the starting corpus of the layout load fuzzer into the folder: the
// fixture layout in every format version whose gates differ, the fixture
// with a train in versions whose train records differ, and a small track
// network stored by the program itself, with and without a train.
void WriteLayoutSeeds(const std::filesystem::path& folder);
