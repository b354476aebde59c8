#include "app/DisplayRanges.h"

#include "app/ProgramSettings.h"

namespace
{

DisplayRanges FromSettings(const ProgramSettingValues& settings)
{
    return {{settings.Terrain, settings.Steam, settings.TrainRange, settings.SceneryRange,
             settings.TrackRange, settings.SignalRange, settings.OHLERange}};
}

} // namespace

DisplayRanges DisplayRangesInForce = FromSettings(ProgramSettingValues{});

void ResetDisplayRanges()
{
    DisplayRangesInForce = FromSettings(ProgramSettings);
}
