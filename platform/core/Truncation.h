#pragma once

#include <cmath>
#include <limits>

namespace platform
{

// Toward zero; NaN gives 0 and what lies beyond the int range is clamped,
// where a plain conversion of a number read from a file or a script would
// be undefined.
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace platform
