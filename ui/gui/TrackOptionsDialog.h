#pragma once

#include "platform/gui/ExchangeWindow.h"
#include "render/TrackLayingOptionsWindow.h"

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class CTrackView;
struct TrackLayingSettings;

// "Track Laying Options": the modeless window that edits the settings the
// view lays new track with, and can make them the layout's defaults. The
// view reads it before it lays track; a click on a check box or leaving an
// edit hands the values over at once.
class dTrackOptions final : public platform::ExchangeWindow<wxDialog>, public TrackLayingOptionsWindow
{
public:
    enum
    {
        IdSnapToNodes = 1041,
        IdSnapStraight = 1044,
        IdSnapToSpacing = 1048,
        IdTrackType = 1022,
        IdChangeTrackType = 1023,
        IdSpacing = 1018,
        IdLayParallel = 1049,
        IdOhle = 1054,
        IdOhleHeight = 1057,
        IdPostSpacing = 1181,
        IdOhleType = 1180,
        IdChangeOhleType = 1025,
        IdCuttingWidth = 1134,
        IdSpeedLimit = 1135,
        IdAutoCutting = 1073,
        IdRockCutting = 1074,
        IdAutoHand = 1075,
        IdSteamInTunnel = 1042,
        IdLayAtTerrainLevel = 1077,
        IdDarkness = 1136,
        IdIllumination = 1137,
        IdMakeDefault = 1036,
    };

    dTrackOptions(wxWindow* parent, CTrackView& view);
    ~dTrackOptions() override;

    // Shows every field of the settings; the cutting width shown is twice
    // the stored half width.
    void Fill(const TrackLayingSettings& settings);
    // TrackLayingOptionsWindow
    void ReadInto(TrackLayingSettings& settings) override;
    // "Make default": the window's values become the layout's defaults,
    // except "Steam in Tunnel" and "Lay at terrain level", which the layout
    // keeps.
    void MakeDefault();

private:
    // Every setting the window edits, from the members.
    void WriteMembers(TrackLayingSettings& settings) const;
    // A type picked from the track (or overhead line) type list.
    void ChangeType(bool overheadLine);

    CTrackView& view_;
    bool snapToNodes_ = false;
    bool snapStraight_ = false;
    bool snapToSpacing_ = false;
    std::string trackType_;
    double spacing_ = 0.0;
    bool layParallel_ = false;
    bool ohle_ = false;
    double ohleHeight_ = 0.0;
    float postSpacing_ = 0.0f;
    std::string ohleType_;
    float cuttingWidth_ = 0.0f;
    float speedLimit_ = 0.0f;
    bool autoCutting_ = false;
    bool rockCutting_ = false;
    bool autoHand_ = false;
    bool steamInTunnel_ = false;
    bool layAtTerrainLevel_ = false;
    std::uint8_t darkness_ = 0;
    std::uint8_t illumination_ = 0;
};

// The "Track Laying Options" command: opens the window, or closes it when
// it is open.
void ToggleTrackOptionsWindow(wxWindow* parent, CTrackView& view);
bool IsTrackOptionsWindowOpen(const CTrackView& view);
