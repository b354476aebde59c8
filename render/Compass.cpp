#include "render/Compass.h"

#include "platform/core/Strings.h"

#include <array>
#include <cmath>

std::string CompassText(float lookX, float lookPlanY)
{
    static constexpr std::array<const char*, 8> Names = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // 3.141 rather than pi keeps the bearings the status bar has always shown.
    double angle = std::atan2(lookX, lookPlanY) * 180.0 / 3.141;
    if (angle < 0.0)
        angle += 360.0;
    const int index = static_cast<int>(angle / 45.0) % static_cast<int>(Names.size());
    return platform::Format("%s. %3.0f\xB0 ", Names[index], angle);
}
