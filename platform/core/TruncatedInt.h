#pragma once

#include <cmath>
#include <limits>

namespace platform
{

// The whole number towards zero; NaN gives 0 and values beyond int's range
// its ends, where a plain conversion would be undefined.
inline int TruncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace platform
