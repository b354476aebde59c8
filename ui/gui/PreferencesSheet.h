#pragma once

#include "platform/gui/PropertySheet.h"

class xDirectX;

// "General": backups, units of new layouts, logging, sound and markers.
class dPrefGen final : public platform::PropertyPage
{
public:
    enum
    {
        IdBackups = 1022,
        IdBackupsSpin = 1161,
        IdMetric = 1044,
        IdPreventSaver = 1054,
        IdLogging = 1055,
        IdSoundOn = 1041,
        IdControlMarkers = 1048,
    };
    static constexpr int MostBackups = 10;
    // The arrows stop here; more can only be typed.
    static constexpr int MostBackupsByArrow = 5;

    explicit dPrefGen(wxWindow* parent);

    // One step of the arrows beside the number of backups.
    void StepBackups(bool up);

    int backups = 0;
    bool metric = false;
    bool preventSaver = false;
    bool logging = false;
    bool soundOn = false;
    bool controlMarkers = false;
};

// "DirectX Preferences": the display's settings and the default drawing
// ranges, in metres.
class dPrefD3D final : public platform::PropertyPage
{
public:
    enum
    {
        IdHardwareAcc = 1041,
        Id3DTrack = 1042,
        IdDisableTween = 1044,
        IdLighting = 1106,
        IdTrackRange = 1022,
        IdTrainRange = 1018,
        IdSignalRange = 1057,
        IdOhleRange = 1023,
        IdSceneryRange = 1134,
        IdTerrainRange = 1136,
        IdSteamRange = 1135,
    };

    explicit dPrefD3D(wxWindow* parent);

    // The lighting bar is read and set beside the bound controls.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The lighting is shown on the display while the bar moves.
    void OnLightingScroll();

    bool hardwareAcc = false;
    bool track3D = false;
    bool disableTween = false;
    int lightHardness = 0;
    // None before the view has made its display.
    xDirectX* device = nullptr;
    int trackRange = 0;
    int trainRange = 0;
    int signalRange = 0;
    int ohleRange = 0;
    int sceneryRange = 0;
    int terrainRange = 0;
    int steamRange = 0;
};

// "Track Laying Preferences": what the label beside a dragged piece of track
// shows, and the spacing new layouts start with.
class dTrackLayPref final : public platform::PropertyPage
{
public:
    enum
    {
        IdSourcePos = 1041,
        IdSourceEl = 1044,
        IdDestPos = 1048,
        IdDestEl = 1054,
        IdLength = 1073,
        IdAngle = 1074,
        IdSpacing = 1022,
    };

    explicit dTrackLayPref(wxWindow* parent);

    bool sourcePos = false;
    bool sourceEl = false;
    bool destPos = false;
    bool destEl = false;
    bool length = false;
    bool angle = false;
    float spacing = 0.0f;
};
