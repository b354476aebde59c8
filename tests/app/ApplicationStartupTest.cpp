/*
 * Tests how the program starts: reading the command line, recording version and settings, choosing
 * the reduced edition and opening the first document. The script output's length limit is tested
 * here too. Startup works on global state and the working folder, so StartupTest gives each test
 * its own folders and puts the globals back afterwards.
 */
#include "app/ApplicationStartup.h"

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// Of two file names the first wins, and switches are gathered separately. A leading slash alone
// does not make a switch: the full path in the second case and the single "/" are both file names.
// The "." and ".." parts are resolved, so "../Layouts/Demo.TRP" from /start/here gives
// /start/Layouts/Demo.TRP.
TEST(CommandLineTest, SwitchesAndTheFileNameAreTold)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* fileName;
        std::vector<std::string> switches;
    };
    // Relative names are taken from the folder the program started in.
    const Case cases[] = {
        {{}, "", {}},
        {{"/CADET", "/home/me/Layouts/Main.trk3"}, "/home/me/Layouts/Main.trk3", {"/CADET"}},
        {{"-x", "first.trk3", "second.trk3"}, "/start/here/first.trk3", {"-x"}},
        {{"files/first.trk3"}, "/start/here/files/first.trk3", {}},
        {{"./first.trk3"}, "/start/here/first.trk3", {}},
        {{"../Layouts/Demo.TRP"}, "/start/Layouts/Demo.TRP", {}},
        {{"/"}, "/", {}},
    };
    for (const Case& c : cases)
    {
        const CommandLine commandLine = ParseCommandLine(c.arguments, "/start/here");
        EXPECT_EQ(commandLine.fileName, c.fileName);
        EXPECT_EQ(commandLine.switches, c.switches);
    }
}

TEST(ScriptOutputTest, KeepsTheLastTwoThousandCharactersAndShowsEveryAppend)
{
    std::vector<std::string> shown;
    // The display refers to a local vector, so it must be removed before the test returns.
    SetScriptOutputDisplay([&shown](const std::string& text) { shown.push_back(text); });
    ClearScriptOutput();
    const std::string first(1500, 'a');
    const std::string second = std::string(1499, 'b') + "\n";
    AppendScriptOutput(first);
    AppendScriptOutput(second);
    // 1500 and 1500 characters make 3000; keeping 2000 drops the first 1000, which leaves 500 of
    // the "a" and the whole second text.
    EXPECT_EQ(ProgramScriptOutput().Text(), std::string(500, 'a') + second);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], ProgramScriptOutput().Text());

    // A clear shows with the next append.
    ClearScriptOutput();
    EXPECT_EQ(shown.size(), 2u);
    AppendScriptOutput("x");
    EXPECT_EQ(shown.back(), "x");
    SetScriptOutputDisplay({});
    ClearScriptOutput();
}

// A program folder and a configuration folder of their own, and a document.
class StartupTest : public ::testing::Test
{
protected:
    // The variables take their values from the temporary folders, so the folders must be declared
    // before them.
    StartupTest()
        : config_("XDG_CONFIG_HOME", configRoot_.Path().string()),
          home_("VIREON_HOME", programFolder_.Path().string())
    {
    }
    ~StartupTest() override
    {
        // Runs before the members are destroyed, so the process has left the program folder by the
        // time that folder's object goes.
        std::filesystem::current_path(workingFolder_);
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ProgramSettings = {};
        SetLoggingEnabled(false);
        ProgramFileVersion.clear();
        ProgramBuild = 0;
        CadetMode = false;
        CadetStockAvailable = false;
        PendingPackagePath.clear();
    }

    // Taken when the fixture is made, before BeginStartup changes the working folder.
    const std::filesystem::path workingFolder_ = std::filesystem::current_path();
    TemporaryFolder configRoot_;
    TemporaryFolder programFolder_;
    ScopedEnvironment config_;
    ScopedEnvironment home_;
    platform::ScriptedHost host_;
};

TEST_F(StartupTest, BeginStartupRecordsTheVersionAndReadsTheSettings)
{
    platform::SettingsStore settings(platform::SettingsStore::FileFor("Vireon"));
    settings.SetInt("General", "Backups", 5);
    settings.SetInt("General", "Logging", 1);
    // The last run's lines stay in the log, and nothing beside it goes.
    const std::filesystem::path help = programFolder_.Path() / "vireonhelp.chm";
    std::filesystem::create_directories(programFolder_.Path());
    std::ofstream(help) << "help";
    std::ofstream(programFolder_.Path() / (ProgramLogPath().filename().string())) << "last run\n";
    BeginStartup();
    EXPECT_EQ(ReadWholeFile(ProgramLogPath()), "last run\nVireon " + ProgramFileVersion + " started\n");
    EXPECT_TRUE(std::filesystem::exists(help));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(programFolder_.Path()));
    // A search from the end limited to position 0 matches only at the start, so this tests the
    // prefix.
    EXPECT_EQ(ProgramFileVersion.rfind("108.", 0), 0u);
    EXPECT_EQ(ProgramBuild, 108);
    EXPECT_EQ(ProgramSettings.Backups, 5);
    // Read through a newly made store, so the version must have reached the settings file.
    EXPECT_EQ(
        platform::SettingsStore(platform::SettingsStore::FileFor("Vireon")).GetString("Version", "ver", ""),
        ProgramFileVersion);
}

// The switch is accepted in any case and with either prefix, but counts only when the stock list
// exists. The list alone sets CadetStockAvailable and leaves CadetMode off.
TEST_F(StartupTest, ReducedEditionNeedsTheSwitchAndTheStockList)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool stockList;
        bool cadet;
    };
    const Case cases[] = {
        {{"/CADET"}, true, true},
        {{"/cadet", "layout.trk3"}, true, true},
        {{"--Cadet"}, true, true},
        {{"/CADET"}, false, false},
        {{}, true, false},
        // An absolute path is no switch, whatever folders it passes.
        {{"/home/me/cadet/layout.trk3"}, true, false},
    };
    for (const Case& c : cases)
    {
        // Removes the stock list of the previous case.
        std::filesystem::remove_all(programFolder_.Path() / "Cadet");
        if (c.stockList)
            programFolder_.Write("Cadet/Stock.xml", "<stock/>");
        // Starts from true, so the cases expecting false show that the function really clears it.
        CadetMode = true;
        ApplyReducedEdition(ParseCommandLine(c.arguments, "/"));
        EXPECT_EQ(CadetMode, c.cadet);
        EXPECT_EQ(CadetStockAvailable, c.stockList);
    }
}

TEST_F(StartupTest, APackageWaitsLowerCasedBehindANewLayout)
{
    cTrackDoc document;
    // Marked as modified first, so that the later check shows the flag was reset.
    document.SetModifiedFlag();
    ASSERT_TRUE(OpenFirstDocument(document, ParseCommandLine({"Layouts/Demo.TRP"}, "/Media")));
    EXPECT_EQ(PendingPackagePath, "/media/layouts/demo.trp");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), "");
}

TEST_F(StartupTest, ANamedLayoutIsOpenedAndABadOneEndsTheStartupSayingSo)
{
    // Set by hand, because this test does not run BeginStartup.
    ProgramBuild = 108;
    const std::string path = (programFolder_.Path() / "Main.trk3").string();
    {
        cTrackDoc saved;
        ASSERT_TRUE(saved.SaveLayout(path));
    }
    // A package left waiting must be forgotten when a plain layout is opened.
    PendingPackagePath = "stale.trp";
    cTrackDoc document;
    ASSERT_TRUE(OpenFirstDocument(document, ParseCommandLine({"Main.trk3"}, programFolder_.Path())));
    EXPECT_EQ(document.GetPathName(), path);
    EXPECT_EQ(PendingPackagePath, "");

    programFolder_.Write("Damaged.trk3", "random bytes, no layout");
    // One file is missing and the other exists but holds no layout; both must fail with a single
    // message that names the file.
    for (const char* name : {"None.trk3", "Damaged.trk3"})
    {
        SCOPED_TRACE(name);
        // Drops the messages of the previous name, so the count of one holds for each.
        host_.Clear();
        cTrackDoc other;
        EXPECT_FALSE(OpenFirstDocument(other, ParseCommandLine({name}, programFolder_.Path())));
        const std::vector<std::string> shown = host_.Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("so Vireon ends."), std::string::npos);
        EXPECT_EQ(shown[0].find("new layout"), std::string::npos);
        EXPECT_NE(shown[0].find(name), std::string::npos);
    }
}

} // namespace
