#pragma once

#include <cstddef>

namespace platform
{

// Asks the kernel to back the range with huge pages. It is advice only: the
// memory works the same either way. False when the kernel refuses (no
// transparent huge pages, or a start that is not page-aligned).
bool AdviseHugePages(void* start, std::size_t size) noexcept;

} // namespace platform
