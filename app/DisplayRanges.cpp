/*
 * Keeps the program-wide drawing ranges, filled from the settings, and limits a range to its
 * bounds.
 */
#include "app/DisplayRanges.h"

#include "app/ProgramSettings.h"
#include "platform/core/TruncatedInt.h"

#include <algorithm>

namespace
{

DisplayRanges FromSettings(const ProgramSettingValues& settings)
{
    // Filled by position, so this order must match DisplayRanges::Index; a swap would still
    // compile.
    return {{settings.Terrain, settings.Steam, settings.TrainRange, settings.SceneryRange,
             settings.TrackRange, settings.SignalRange, settings.OHLERange}};
}

} // namespace

DisplayRanges DisplayRangesInForce = FromSettings(ProgramSettingValues{});

void ResetDisplayRanges()
{
    DisplayRangesInForce = FromSettings(ProgramSettings);
}

std::int32_t HeldDisplayRange(double metres)
{
    return std::clamp(platform::TruncatedInt(metres), 0, MostDisplayRange);
}
