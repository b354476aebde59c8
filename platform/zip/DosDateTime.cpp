/*
 * Packs a local time into the 32-bit DOS form and unpacks it again, clamping on the way in and
 * letting mktime normalise on the way out.
 */
#include "platform/zip/DosDateTime.h"

namespace platform
{

std::uint32_t ToDosDateTime(std::time_t time)
{
    std::tm local{};
    // tm_year counts from 1900, so 80 is 1980 and 207 is 2107, the last year that seven bits hold.
    // A time that cannot be converted also becomes the earliest date.
    if (localtime_r(&time, &local) == nullptr || local.tm_year < 80)
    {
        local = std::tm{};
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    else if (local.tm_year > 207)
    {
        local.tm_year = 207;
        local.tm_mon = 11;
        local.tm_mday = 31;
        local.tm_hour = 23;
        local.tm_min = 59;
        local.tm_sec = 59;
    }
    const auto year = static_cast<std::uint32_t>(local.tm_year - 80);
    const auto month = static_cast<std::uint32_t>(local.tm_mon + 1);
    // A leap second (tm_sec 60) would overflow the five-bit field.
    const auto seconds = static_cast<std::uint32_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    // 2024-03-15 13:45:31 gives year 44 and half-seconds value 15, packed as 0x586F6DAF; it reads
    // back as 13:45:30.
    return year << 25 | month << 21 | static_cast<std::uint32_t>(local.tm_mday) << 16 |
           static_cast<std::uint32_t>(local.tm_hour) << 11 | static_cast<std::uint32_t>(local.tm_min) << 5 |
           seconds / 2;
}

std::time_t FromDosDateTime(std::uint32_t dosDateTime)
{
    std::tm local{};
    local.tm_year = static_cast<int>(dosDateTime >> 25) + 80;
    // A stored month of 0 becomes -1, which mktime turns into December of the year before.
    local.tm_mon = static_cast<int>(dosDateTime >> 21 & 0x0F) - 1;
    local.tm_mday = static_cast<int>(dosDateTime >> 16 & 0x1F);
    local.tm_hour = static_cast<int>(dosDateTime >> 11 & 0x1F);
    local.tm_min = static_cast<int>(dosDateTime >> 5 & 0x3F);
    local.tm_sec = static_cast<int>(dosDateTime & 0x1F) * 2;
    // Lets mktime work out whether daylight saving time applied on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace platform
