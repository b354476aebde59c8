/*
 * Checks how the program's settings pass between the global ProgramSettings and the stored file,
 * using LoadSettings, SaveSettings and ChooseRecentSignalType. The fixture points the environment
 * at temporary folders, opens the store there and clears the globals, so a test starts from
 * defaults. Tests plant values through the open store or the globals, then read the result through
 * a second store built from the file. The settings, the store and the log switch are shared by the
 * whole process, so the fixture resets them after each test.
 */
#include "app/ProgramSettings.h"

#include "common/ProgramLog.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>

#include <vector>

namespace
{

struct Entry
{
    const char* section;
    const char* name;
    // The integer as stored, not as held in memory: Terrain is 100 here but 10000 once loaded, and
    // TrackSpace is 320 for 3.2.
    int value;
};

// Every value SaveSettings writes, with what it writes on a machine that had
// no settings yet.
const Entry SavedDefaults[] = {
    {"D3D", "D3DRange", 50},
    {"D3D", "3DTrack", 1},
    {"D3D", "HardwareAcc", 1},
    {"D3D", "bDisableTween", 0},
    {"D3D", "MainSoundOn", 1},
    {"D3D", "Terrain", 100},
    {"D3D", "Steam", 30},
    {"D3D", "TrainRange", 20},
    {"D3D", "SceneryRange", 20},
    {"D3D", "TrackRange", 20},
    {"D3D", "SignalRange", 20},
    {"D3D", "OHLERange", 15},
    {"D3D", "LightHardness", 20},
    {"General", "Metric", 0},
    {"General", "NoAWSRing", 0},
    {"General", "PreventSaver", 0},
    {"General", "Logging", 0},
    {"General", "Backups", 2},
    {"General", "TrainSoundOn", 1},
    {"General", "ControlMarkers", 1},
    {"Track", "DragShowSourcePos", 0},
    {"Track", "DragShowSourceEl", 0},
    {"Track", "DragShowDestPos", 0},
    {"Track", "DragShowDestEl", 0},
    {"Track", "DragShowAngle", 1},
    {"Track", "DragShowLength", 1},
    {"Track", "TrackSpace", 320},
};

// A machine without settings: the program's store opened on an empty
// configuration folder, the program folder in a temporary folder.
class ProgramSettingsTest : public ::testing::Test
{
protected:
    // Both variables are set in the initialiser list, before the body opens the store, so the
    // store opens with the temporary folders in force.
    ProgramSettingsTest()
        : config_("XDG_CONFIG_HOME", configRoot_.Path().string()),
          home_("VIREON_HOME", programRoot_.Path().string())
    {
        platform::OpenProgramSettings("Vireon");
        ProgramSettings = {};
    }
    ~ProgramSettingsTest() override
    {
        // This body runs before the members are destroyed, so the store is let go while its folder
        // and the environment are still in place.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ProgramSettings = {};
        SetLoggingEnabled(false);
    }

    // What another process would find in the file.
    static platform::SettingsStore Reopened()
    {
        // Built afresh from the file, so it shows what was written and not what the open store
        // holds in memory.
        return platform::SettingsStore(platform::SettingsStore::FileFor("Vireon"));
    }
    static platform::SettingsStore& Store() { return platform::ProgramSettingsStore(); }

    // The folders must stay declared above the two environment members: members are built in
    // declaration order, and those take their paths from these.
    TemporaryFolder configRoot_;
    TemporaryFolder programRoot_;
    ScopedEnvironment config_;
    ScopedEnvironment home_;
};

TEST_F(ProgramSettingsTest, NoSettingsGivesDefaultsAndSaveWritesThemAll)
{
    // Zeroed first so that the 10000 and 3.2 expected below can only come from LoadSettings, not
    // from the values the struct starts with.
    ProgramSettings.TrackSpace = 0;
    ProgramSettings.Terrain = 0;
    LoadSettings();
    const ProgramSettingValues& s = ProgramSettings;
    EXPECT_EQ(s.HardwareAcc, 1);
    EXPECT_EQ(s.MultiPassTerrainTexture, 0);
    EXPECT_EQ(s.Terrain, 10000);
    EXPECT_EQ(s.Steam, 3000);
    EXPECT_EQ(s.OHLERange, 1500);
    EXPECT_EQ(s.EnableSound, 0);
    EXPECT_EQ(s.Track3D, 1);
    EXPECT_EQ(s.Backups, 2);
    EXPECT_FLOAT_EQ(s.TrackSpace, 3.2f);
    for (const std::string& type : s.RecentSignalTypes)
        EXPECT_EQ(type, "");

    SaveSettings();
    const platform::SettingsStore stored = Reopened();
    for (const Entry& entry : SavedDefaults)
    {
        // The fallback of -1 matches no entry in the table, so a name that was never written fails
        // here.
        EXPECT_EQ(stored.GetInt(entry.section, entry.name, -1), entry.value)
            << entry.section << '/' << entry.name;
    }
    EXPECT_EQ(stored.GetString("Paths", "Program", ""), programRoot_.Path().string());
    // These two are loaded but not written by a save, and an empty recent type leaves no entry
    // behind.
    EXPECT_FALSE(stored.Has("D3D", "MultiPassTerrainTexture"));
    EXPECT_FALSE(stored.Has("D3D", "EnableSound"));
    EXPECT_FALSE(stored.Has("Recent", "Signal00"));
}

TEST_F(ProgramSettingsTest, LoadRecordsProgramFolder)
{
    LoadSettings();
    EXPECT_EQ(Reopened().GetString("Paths", "Program", ""), programRoot_.Path().string());
}

TEST_F(ProgramSettingsTest, ReadOnlyValuesAreLoaded)
{
    Store().SetInt("D3D", "MultiPassTerrainTexture", 1);
    Store().SetInt("D3D", "EnableSound", 1);
    LoadSettings();
    EXPECT_EQ(ProgramSettings.MultiPassTerrainTexture, 1);
    EXPECT_EQ(ProgramSettings.EnableSound, 1);
}

TEST_F(ProgramSettingsTest, EveryValueSurvivesSaveAndLoad)
{
    using S = ProgramSettingValues;
    // Pointers to members let the same lists drive both the filling and the comparing, so a
    // setting added here is covered by both.
    const std::vector<int S::*> flagsAndCounts = {
        &S::HardwareAcc,    &S::bDisableTween,     &S::LightHardness,    &S::MainSoundOn,
        &S::TrainSoundOn,   &S::ControlMarkers,    &S::D3DRange,         &S::Track3D,
        &S::PreventSaver,   &S::Logging,           &S::Metric,           &S::NoAWSRing,
        &S::Backups,        &S::DragShowSourcePos, &S::DragShowSourceEl, &S::DragShowDestPos,
        &S::DragShowDestEl, &S::DragShowAngle,     &S::DragShowLength};
    const std::vector<int S::*> ranges = {&S::Terrain,    &S::Steam,       &S::TrainRange, &S::SceneryRange,
                                          &S::TrackRange, &S::SignalRange, &S::OHLERange};
    // Distinct values, so a value saved under the wrong name shows.
    int next = 3;
    for (int S::*value : flagsAndCounts)
        ProgramSettings.*value = next++;
    // The 19 values above take 3 to 21, so the ranges get 2200 to 2800. They are whole hundreds
    // because a save drops anything finer.
    for (int S::*range : ranges)
        ProgramSettings.*range = 100 * next++;
    ProgramSettings.TrackSpace = 4.75f;
    ProgramSettings.RecentSignalTypes = {"Home", "Distant", "Shunt", "Banner", "Repeater"};
    const S saved = ProgramSettings;

    SaveSettings();
    ProgramSettings = {};
    // With the globals cleared and the store read anew from disk, the values compared below must
    // have come through the file.
    platform::ProgramSettingsStore() = Reopened();
    LoadSettings();

    for (int S::*value : flagsAndCounts)
        EXPECT_EQ(ProgramSettings.*value, saved.*value);
    for (int S::*range : ranges)
        EXPECT_EQ(ProgramSettings.*range, saved.*range);
    EXPECT_FLOAT_EQ(ProgramSettings.TrackSpace, 4.75f);
    EXPECT_EQ(ProgramSettings.RecentSignalTypes, saved.RecentSignalTypes);
}

TEST_F(ProgramSettingsTest, RangesAreHeldInHundredths)
{
    Store().SetInt("D3D", "TrainRange", 7);
    LoadSettings();
    EXPECT_EQ(ProgramSettings.TrainRange, 700);
    // 799 divided by 100 and cut to a whole number is 7; rounding to the nearest would store 8.
    ProgramSettings.TrainRange = 799; // dragged in the view; the stored value is whole
    SaveSettings();
    EXPECT_EQ(Reopened().GetInt("D3D", "TrainRange", -1), 7);
}

TEST_F(ProgramSettingsTest, TrackSpaceKeepsItsHundredths)
{
    // Many hundredths have no exact float: 2.29f lies just below 2.29, so multiplying by 100 in
    // double precision and cutting the fraction would give 228. The 0 checks that a stored zero is
    // kept and not taken for a missing value.
    for (const int hundredths : {230, 229, 231, 320, 1, 0, 999, 12345})
    {
        Store().SetInt("Track", "TrackSpace", hundredths);
        LoadSettings();
        EXPECT_FLOAT_EQ(ProgramSettings.TrackSpace, hundredths / 100.0f);
        SaveSettings();
        EXPECT_EQ(Reopened().GetInt("Track", "TrackSpace", -1), hundredths);
    }
}

TEST_F(ProgramSettingsTest, EmptiedRecentSignalTypeKeepsStoredOne)
{
    Store().SetString("Recent", "Signal02", "Shunt");
    LoadSettings();
    EXPECT_EQ(ProgramSettings.RecentSignalTypes[2], "Shunt");
    // SaveSettings skips an empty name instead of writing it, so the stored one stays.
    ProgramSettings.RecentSignalTypes[2].clear();
    SaveSettings();
    EXPECT_EQ(Reopened().GetString("Recent", "Signal02", ""), "Shunt");
}

TEST_F(ProgramSettingsTest, ChoosingASignalTypeAgainMovesItFirstAndEmptiesTheFreedSlot)
{
    ProgramSettings.RecentSignalTypes = {"Old1", "Old2", "Old3", "Old4", "Old5"};
    for (const char* chosen : {"A", "B", "A"})
        ChooseRecentSignalType(chosen);
    // Two new names push out Old4 and Old5. Choosing A again does not list it twice, but costs
    // Old3 as well and leaves the last slot empty.
    const std::array<std::string, 5> expected = {"A", "B", "Old1", "Old2", ""};
    EXPECT_EQ(ProgramSettings.RecentSignalTypes, expected);
    // Stored at once, the empty slot too: the older name does not come back.
    ProgramSettings = {};
    // No SaveSettings comes before this reload, so the names read back are those
    // ChooseRecentSignalType wrote itself.
    platform::ProgramSettingsStore() = Reopened();
    LoadSettings();
    EXPECT_EQ(ProgramSettings.RecentSignalTypes, expected);
}

TEST_F(ProgramSettingsTest, LoggingSettingSwitchesTheLog)
{
    Store().SetInt("General", "Logging", 1);
    LoadSettings();
    EXPECT_TRUE(LoggingEnabled());
    AppendLog("started");
    // The whole file is compared, so the log must hold this one line and nothing from an earlier
    // run.
    EXPECT_EQ(ReadWholeFile(ProgramLogPath()), "started\n");

    ProgramSettings.Logging = 0;
    // Saving applies the logging value as well as storing it, just as loading did above.
    SaveSettings();
    EXPECT_FALSE(LoggingEnabled());
}

} // namespace
