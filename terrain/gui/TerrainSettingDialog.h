#pragma once

#include "platform/gui/ExchangeWindow.h"
#include "render/SettingTrainWindows.h"

#include <wx/dialog.h>

class CTrackView;

// "Terrain Setting": the modeless window whose options a running train
// follows as it shapes the ground along its track. Its four numbers start
// empty and read as 0 until something is typed.
class dTerrainSetting final : public platform::ExchangeWindow<wxDialog>, public TerrainSettingWindow
{
public:
    enum
    {
        IdSettingOn = 1041,
        IdStitch = 1045,
        IdRestitch = 1044,
        IdRiver = 1054,
        IdCoarse = 1048,
        IdLeftSlope = 1022,
        IdLeftLength = 1018,
        IdRightSlope = 1023,
        IdRightLength = 1019,
        IdLeft = 1073,
        IdRight = 1074,
    };

    dTerrainSetting(wxWindow* parent, CTrackView& view);
    ~dTerrainSetting() override;

    // TerrainSettingWindow
    TerrainSettingOptions ReadOptions() override;

private:
    CTrackView& view_;
    TerrainSettingOptions options_;
};

// The "Terrain Setting Train" command: opens the window, or closes it when
// it is open.
void ToggleTerrainSettingWindow(wxWindow* parent, CTrackView& view);
