#pragma once

#include "platform/gui/ExchangeWindow.h"
#include "render/SettingTrainWindows.h"

#include <wx/dialog.h>

class CTrackView;

// "Set Track Options": the modeless window of the track setting train. While
// it is open a running train lays the track-laying settings it chooses onto
// the track it passes, and can line up the tracks beside it.
class dTrackSetOptions final : public platform::ExchangeWindow<wxDialog>, public TrackSettingWindow
{
public:
    enum
    {
        IdSettingOn = 1041,
        IdSetTrackType = 1044,
        IdSetOhle = 1074,
        IdSetWireHeight = 1054,
        IdSetPostSpacing = 1073,
        IdSetOhleType = 1048,
        IdCuttingWidth = 1075,
        IdAutoCutting = 1042,
        IdLeftSnap = 1153,
        IdRight = 1079,
        IdMax = 1022,
        IdAngle = 1018,
        IdSteamInTunnel = 1045,
        IdDarkInTunnel = 1046,
        IdIlluminated = 1047,
        IdSetCant = 1049,
        IdCant = 1023,
        IdSetSpeed = 1214,
        IdSetHand = 1077,
    };

    dTrackSetOptions(wxWindow* parent, CTrackView& view);
    ~dTrackSetOptions() override;

    // TrackSettingWindow
    TrackSettingOptions ReadOptions() override;

    // "Cant...": the cant factor and maximum cant, asked for modally.
    void EditCant();

private:
    CTrackView& view_;
    TrackSettingOptions options_;
};

// The "Track Setting Options" command: opens the window, or closes it when
// it is open.
void ToggleTrackSettingWindow(wxWindow* parent, CTrackView& view);
