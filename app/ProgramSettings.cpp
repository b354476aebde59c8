/*
 * Moves the preferences between the global ProgramSettings and the platform's settings store.
 * LoadSettings overwrites the global from the store, and SaveSettings writes it back under the
 * same sections and keys. Values scaled by 100 go in opposite directions: drawing ranges are
 * larger in memory, the track spacing is larger in the store. ChooseRecentSignalType changes the
 * global and stores the result in one step.
 */
#include "app/ProgramSettings.h"

#include "app/DisplayRanges.h"
#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>

// Holds the built-in defaults until LoadSettings runs, so a SaveSettings before that would store
// them over the user's values.
ProgramSettingValues ProgramSettings;

namespace
{

// Held ranges are divided by this as integers, which drops what lies below a full hundred: 1550 is
// stored as 15.
constexpr int RangeScale = 100;
// A double, so that dividing a stored integer keeps its fraction: 325 gives 3.25, where an integer
// divisor would give 3.
constexpr double TrackSpaceScale = 100.0;

// Numbered from zero, so the five slots are Signal00 to Signal04. Loading, saving and choosing all
// rely on this one form to reach the same entries.
std::string RecentSignalName(int index)
{
    return platform::Format("Signal%02d", index);
}

} // namespace

void LoadSettings()
{
    platform::SettingsStore& store = platform::ProgramSettingsStore();
    ProgramSettingValues& s = ProgramSettings;
    // Built fresh instead of copied from ProgramSettings, so a second load falls back on the
    // built-in values and not on those in use.
    const ProgramSettingValues defaults;

    auto read = [&store](const char* section, const char* name, int defaultValue)
    { return store.GetInt(section, name, defaultValue); };
    // The default goes down to stored units for the read and the result up again: Terrain's 10000
    // is offered as 100, which becomes 10000 before HeldDisplayRange gets it. Multiplying as
    // double keeps a huge stored number from overflowing int.
    auto readRange = [&read](const char* name, int heldDefault)
    { return HeldDisplayRange(double{RangeScale} * read("D3D", name, heldDefault / RangeScale)); };

    s.HardwareAcc = read("D3D", "HardwareAcc", defaults.HardwareAcc);
    s.bDisableTween = read("D3D", "bDisableTween", defaults.bDisableTween);
    s.MultiPassTerrainTexture = read("D3D", "MultiPassTerrainTexture", defaults.MultiPassTerrainTexture);
    s.Terrain = readRange("Terrain", defaults.Terrain);
    s.Steam = readRange("Steam", defaults.Steam);
    s.TrainRange = readRange("TrainRange", defaults.TrainRange);
    s.SceneryRange = readRange("SceneryRange", defaults.SceneryRange);
    s.TrackRange = readRange("TrackRange", defaults.TrackRange);
    s.SignalRange = readRange("SignalRange", defaults.SignalRange);
    s.OHLERange = readRange("OHLERange", defaults.OHLERange);
    s.LightHardness = read("D3D", "LightHardness", defaults.LightHardness);
    s.MainSoundOn = read("D3D", "MainSoundOn", defaults.MainSoundOn);
    s.EnableSound = read("D3D", "EnableSound", defaults.EnableSound);
    s.TrainSoundOn = read("General", "TrainSoundOn", defaults.TrainSoundOn);
    s.ControlMarkers = read("General", "ControlMarkers", defaults.ControlMarkers);
    s.D3DRange = read("D3D", "D3DRange", defaults.D3DRange);
    // The key differs from the field because a C++ name cannot begin with a digit.
    s.Track3D = read("D3D", "3DTrack", defaults.Track3D);
    s.PreventSaver = read("General", "PreventSaver", defaults.PreventSaver);
    s.Logging = read("General", "Logging", defaults.Logging);
    s.Metric = read("General", "Metric", defaults.Metric);
    s.NoAWSRing = read("General", "NoAWSRing", defaults.NoAWSRing);
    s.Backups = read("General", "Backups", defaults.Backups);
    s.DragShowSourcePos = read("Track", "DragShowSourcePos", defaults.DragShowSourcePos);
    s.DragShowSourceEl = read("Track", "DragShowSourceEl", defaults.DragShowSourceEl);
    s.DragShowDestPos = read("Track", "DragShowDestPos", defaults.DragShowDestPos);
    s.DragShowDestEl = read("Track", "DragShowDestEl", defaults.DragShowDestEl);
    s.DragShowAngle = read("Track", "DragShowAngle", defaults.DragShowAngle);
    s.DragShowLength = read("Track", "DragShowLength", defaults.DragShowLength);
    // The default 3.2 is offered as 320, rounded since a float times 100 need not come out whole.
    s.TrackSpace = static_cast<float>(
        read("Track", "TrackSpace", static_cast<int>(std::lround(defaults.TrackSpace * TrackSpaceScale))) /
        TrackSpaceScale);

    store.SetString("Paths", "Program", GetProgramFolder());

    for (int i = 0; i < static_cast<int>(s.RecentSignalTypes.size()); ++i)
        s.RecentSignalTypes[i] = store.GetString("Recent", RecentSignalName(i), "");

    SetLoggingEnabled(s.Logging != 0);
}

void SaveSettings()
{
    platform::SettingsStore& store = platform::ProgramSettingsStore();
    const ProgramSettingValues& s = ProgramSettings;

    store.SetInt("D3D", "D3DRange", s.D3DRange);
    store.SetInt("D3D", "3DTrack", s.Track3D);
    store.SetInt("D3D", "HardwareAcc", s.HardwareAcc);
    store.SetInt("D3D", "bDisableTween", s.bDisableTween);
    store.SetInt("D3D", "MainSoundOn", s.MainSoundOn);
    store.SetInt("D3D", "Terrain", s.Terrain / RangeScale);
    store.SetInt("D3D", "Steam", s.Steam / RangeScale);
    store.SetInt("D3D", "TrainRange", s.TrainRange / RangeScale);
    store.SetInt("D3D", "SceneryRange", s.SceneryRange / RangeScale);
    store.SetInt("D3D", "TrackRange", s.TrackRange / RangeScale);
    store.SetInt("D3D", "SignalRange", s.SignalRange / RangeScale);
    store.SetInt("D3D", "OHLERange", s.OHLERange / RangeScale);
    store.SetInt("D3D", "LightHardness", s.LightHardness);
    store.SetInt("General", "Metric", s.Metric);
    store.SetInt("General", "NoAWSRing", s.NoAWSRing);
    store.SetInt("General", "PreventSaver", s.PreventSaver);
    store.SetInt("General", "Logging", s.Logging);
    store.SetInt("General", "Backups", s.Backups);
    store.SetInt("General", "TrainSoundOn", s.TrainSoundOn);
    store.SetInt("General", "ControlMarkers", s.ControlMarkers);
    store.SetInt("Track", "DragShowSourcePos", s.DragShowSourcePos);
    store.SetInt("Track", "DragShowSourceEl", s.DragShowSourceEl);
    store.SetInt("Track", "DragShowDestPos", s.DragShowDestPos);
    store.SetInt("Track", "DragShowDestEl", s.DragShowDestEl);
    store.SetInt("Track", "DragShowAngle", s.DragShowAngle);
    store.SetInt("Track", "DragShowLength", s.DragShowLength);
    // Rounded: the float of a stored 230 times 100 is just below 230.
    store.SetInt("Track", "TrackSpace", static_cast<int>(std::lround(s.TrackSpace * TrackSpaceScale)));
    store.SetString("Paths", "Program", GetProgramFolder());

    for (int i = 0; i < static_cast<int>(s.RecentSignalTypes.size()); ++i)
    {
        if (!s.RecentSignalTypes[i].empty())
            store.SetString("Recent", RecentSignalName(i), s.RecentSignalTypes[i]);
    }

    SetLoggingEnabled(s.Logging != 0);
}

// With A B C D E held, choosing C gives C A B D and an empty slot, while a new name F gives F A B
// C D. The name must not refer to a string inside the list, because the shift moves those strings
// before it is compared.
void ChooseRecentSignalType(const std::string& name)
{
    auto& recent = ProgramSettings.RecentSignalTypes;
    // Works from the back so that no string is overwritten before it has moved; the last one drops
    // out.
    std::move_backward(recent.begin(), recent.end() - 1, recent.end());
    // Starts at the second slot, since the first has been moved from and its content is
    // unspecified until the name is assigned below.
    const auto later = std::find(recent.begin() + 1, recent.end(), name);
    if (later != recent.end())
    {
        std::move(later + 1, recent.end(), later);
        // Cleared explicitly because a moved-from string need not be empty, and when the copy was
        // in the last slot nothing was moved over it.
        recent.back().clear();
    }
    recent.front() = name;
    platform::SettingsStore& store = platform::ProgramSettingsStore();
    for (int i = 0; i < static_cast<int>(recent.size()); ++i)
        store.SetString("Recent", RecentSignalName(i), recent[i]);
}
