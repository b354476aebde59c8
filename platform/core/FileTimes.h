#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform
{

// Seconds since 1970-01-01 UTC of the file's last modification (a symbolic
// link is followed), or empty when the file cannot be examined.
std::optional<std::int64_t> FileModificationTime(const std::filesystem::path& path);

} // namespace platform
