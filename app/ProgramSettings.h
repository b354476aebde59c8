#pragma once

#include <array>
#include <string>

// The user's preferences as the program holds them while it runs. Flags keep
// the integer they were stored as.
struct ProgramSettingValues
{
    int HardwareAcc = 1;
    int bDisableTween = 0;
    int MultiPassTerrainTexture = 0; // read, never written back

    // Drawing ranges, held as the stored value times 100.
    int Terrain = 10000;
    int Steam = 3000;
    int TrainRange = 2000;
    int SceneryRange = 2000;
    int TrackRange = 2000;
    int SignalRange = 2000;
    int OHLERange = 1500;

    int LightHardness = 20;
    int MainSoundOn = 1;
    int EnableSound = 0; // read, never written back
    int TrainSoundOn = 1;
    int ControlMarkers = 1;
    int D3DRange = 50;
    int Track3D = 1; // D3D/3DTrack
    int PreventSaver = 0;
    int Logging = 0;
    int Metric = 0;
    int NoAWSRing = 0;
    int Backups = 2;

    int DragShowSourcePos = 0;
    int DragShowSourceEl = 0;
    int DragShowDestPos = 0;
    int DragShowDestEl = 0;
    int DragShowAngle = 1;
    int DragShowLength = 1;

    // Stored in hundredths.
    float TrackSpace = 3.2f;

    // The signal types chosen last, most recent first.
    std::array<std::string, 5> RecentSignalTypes;
};

extern ProgramSettingValues ProgramSettings;

// Both also record the program folder in Paths/Program and switch the program
// log to the Logging value.
void LoadSettings();
// An empty recent signal type is not written, so the one stored before stays.
void SaveSettings();
// A signal type chosen in the signal type picker becomes the first of the
// recent list and the others move down; a later copy of the name is taken
// out and the slot it frees left empty. The list is stored at once, empty
// slots included, so that no stored name comes back doubled.
void ChooseRecentSignalType(const std::string& name);
