#pragma once

#include <cstdint>
#include <ctime>

namespace platform
{

// Zip entries carry their modification time as an MS-DOS date and time in
// local time: years 1980 to 2107, seconds in steps of two.

// Times before 1980 become 1980-01-01 00:00:00, times after 2107 the last
// representable second; odd seconds round down.
std::uint32_t ToDosDateTime(std::time_t time);

// Out-of-range fields (a damaged archive) are normalised rather than refused.
std::time_t FromDosDateTime(std::uint32_t dosDateTime);

} // namespace platform
