/*
 * Checks a settings store kept in an ini file, where integers stand bare and texts are written in
 * quotes, so that a value keeps its kind. A setter writes a changed value to the file at once and
 * reports whether that worked; a getter gives the caller's default when the value is missing or of
 * the other kind. Damaged lines are dropped on reading, and names that would not survive a round
 * trip are refused on setting. The program's own store is shared by the whole process and is reset
 * by the test that opens it.
 */
#include "platform/core/SettingsStore.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform
{
namespace
{

// Points XDG_CONFIG_HOME at a temporary folder for one test, and puts it and
// HOME back afterwards.
class SettingsStoreTest : public testing::Test
{
protected:
    // Must be declared before config_, which takes its path. Members are destroyed in reverse
    // order, so the variables are put back before the folder is removed.
    TemporaryFolder folder_;
    // Given no value, as it is here to restore HOME after tests that change it.
    ScopedEnvironment home_{"HOME"};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_.Path().string()};
};

TEST_F(SettingsStoreTest, FileLivesUnderTheConfigHome)
{
    EXPECT_EQ(SettingsStore::FileFor("Vireon"), folder_.Path() / "Tallowind" / "Vireon.ini");
    setenv("HOME", "/home/someone", 1);
    // An empty or relative XDG_CONFIG_HOME has to be ignored like a missing one, which leads to
    // .config under HOME.
    for (const char* config : {"", "relative/config"})
    {
        setenv("XDG_CONFIG_HOME", config, 1);
        EXPECT_EQ(SettingsStore::FileFor("Modelsmithy"),
                  std::filesystem::path("/home/someone/.config/Tallowind/Modelsmithy.ini"));
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::FileFor("Vireon"),
              std::filesystem::path("/home/someone/.config/Tallowind/Vireon.ini"));
}

TEST_F(SettingsStoreTest, ValuesReadBackWithTheirKind)
{
    // Holds what a quoted line must escape: quotes, a line end, a tab and a backslash. The bytes
    // 0xE9 and 0x80 are e with acute and the euro sign in Windows-1252.
    const std::string awkward = "Home \"Main\"\r\nline2\ttab\\end caf\xE9 \x80";
    {
        OpenProgramSettings("Vireon");
        SettingsStore& store = ProgramSettingsStore();
        // Reading a missing value gives the default of 7 but must not store it, as the next check
        // shows.
        EXPECT_EQ(store.GetInt("General", "Logging", 7), 7);
        EXPECT_FALSE(store.Has("General", "Logging"));
        EXPECT_TRUE(store.SetInt("General", "Logging", 1));
        // The lowest int. It is written as a subtraction because 2147483648 does not fit an int
        // literal.
        EXPECT_TRUE(store.SetInt("D3D", "Terrain", -2147483647 - 1));
        EXPECT_TRUE(store.SetString("Recent", "Signal00", awkward));
        EXPECT_TRUE(store.SetString("Paths", "Program", ""));
        EXPECT_TRUE(store.SetString("Version", "ver", "12"));
    }
    const std::filesystem::path file = folder_.Path() / "Tallowind" / "Vireon.ini";
    const std::string text = ReadWholeFile(file);
    // In memory the text is Windows-1252, in the file UTF-8: 0xE9 becomes C3 A9 and 0x80 becomes
    // E2 82 AC.
    EXPECT_NE(text.find("Signal00=\"Home \\\"Main\\\"\\r\\nline2\\ttab\\\\end caf\xC3\xA9 \xE2\x82\xAC\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[General]\nLogging=1\n"), std::string::npos) << text;

    const SettingsStore reread(file);
    // Sections and names are found whatever their case.
    EXPECT_EQ(reread.GetInt("general", "LOGGING", 0), 1);
    EXPECT_EQ(reread.GetInt("D3D", "Terrain", 0), -2147483647 - 1);
    EXPECT_EQ(reread.GetString("Recent", "Signal00", ""), awkward);
    EXPECT_EQ(reread.GetString("Paths", "Program", "default"), "");
    // A text that looks like a number stays a text, and the other way round.
    EXPECT_EQ(reread.GetInt("Version", "ver", -1), -1);
    EXPECT_EQ(reread.GetString("General", "Logging", "none"), "none");
    EXPECT_TRUE(reread.Has("Version", "ver"));

    // Otherwise the shared store would go on pointing into this test's folder after it is removed.
    ProgramSettingsStore() = SettingsStore();
}

TEST_F(SettingsStoreTest, GarbledLinesAreSkipped)
{
    // Orphan comes before any section, Metric has no '=', Open lacks its closing quote, \q is no
    // known escape, Trailing has text after the quote and Big does not fit an int. The last line
    // has no line end and must still be read.
    const char* damaged = "Orphan=1\n"
                          "[General]\r\n"
                          "Logging=1\r\n"
                          "Backups=2x\n"
                          "Metric\n"
                          "Open=\"abc\n"
                          "Escape=\"a\\qb\"\n"
                          "Trailing=\"x\" y\n"
                          "Big=99999999999\n"
                          "=5\n"
                          "\xFF\xFE\x01\n"
                          "; comment\n"
                          "[Broken\n"
                          "Inside=5\n"
                          "[Track]\n"
                          "  TrackSpace = 320  \n"
                          "Name=caf\xE9";
    const std::filesystem::path file = folder_.Write("damaged.ini", damaged);
    const SettingsStore store(file);
    EXPECT_EQ(store.GetInt("General", "Logging", 0), 1);
    // A bare value that is not a number is kept as text, not cut to 2.
    EXPECT_EQ(store.GetString("General", "Backups", ""), "2x");
    EXPECT_EQ(store.GetInt("Track", "TrackSpace", 0), 320);
    // The file is read as UTF-8, where a lone 0xE9 is broken, so it turns into a question mark.
    EXPECT_EQ(store.GetString("Track", "Name", ""), "caf?");
    // Inside follows a header without its bracket. It must not land in Broken, nor fall back into
    // General, the section before.
    for (const char* name : {"Orphan", "Metric", "Open", "Escape", "Trailing", "Big", "Inside"})
        EXPECT_FALSE(store.Has("General", name) || store.Has("Broken", name)) << name;
}

TEST_F(SettingsStoreTest, HeaderOfBlanksIsBrokenAndNeverWrittenBack)
{
    const std::filesystem::path file =
        folder_.Write("blank.ini", "[ ]\nLost=1\n[\t]\nAlso=2\n[General]\nLogging=1\n");
    SettingsStore store(file);
    EXPECT_FALSE(store.Has("", "Lost"));
    EXPECT_FALSE(store.Has("", "Also"));
    // Changing one value writes the whole file anew from what was read, so the dropped lines
    // disappear with it.
    ASSERT_TRUE(store.SetInt("General", "Backups", 2));

    // Backups now stands before Logging although it was added later: the order is by name, not by
    // time of adding.
    EXPECT_EQ(ReadWholeFile(file), "[General]\nBackups=2\nLogging=1\n");
    const SettingsStore reread(file);
    EXPECT_EQ(reread.GetInt("General", "Logging", 0), 1);
    EXPECT_EQ(reread.GetInt("General", "Backups", 0), 2);
}

TEST_F(SettingsStoreTest, WritesOnlyChangesAndRetriesAfterAFailure)
{
    const std::filesystem::path file = folder_.Path() / "Tallowind" / "Vireon.ini";
    SettingsStore store(file);
    // The folder Tallowind does not exist yet, so the first write has to create it.
    ASSERT_TRUE(store.SetInt("General", "Backups", 2));
    // With the file gone, its return shows whether a setter wrote. The same integer again writes
    // nothing and still reports success, while the text "2" is a change of kind and is written.
    std::filesystem::remove(file);
    EXPECT_TRUE(store.SetInt("General", "Backups", 2));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(store.SetString("General", "Backups", "2"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);

    // A folder in the file's place makes every write fail; the value is held.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "blocker");
    EXPECT_FALSE(store.SetInt("General", "Logging", 1));
    EXPECT_EQ(store.GetInt("General", "Logging", 0), 1);
    // The value equals the one held, but it never reached the disk. Comparing with memory alone
    // would skip the write and report success.
    EXPECT_FALSE(store.SetInt("General", "Logging", 1));
    std::filesystem::remove_all(file);
    EXPECT_TRUE(store.SetInt("General", "Logging", 1));
    EXPECT_EQ(SettingsStore(file).GetInt("General", "Logging", 0), 1);
}

TEST_F(SettingsStoreTest, NamesThatCannotBeReadBackAreRefused)
{
    // A store without a file keeps its values in memory, and setting them succeeds.
    SettingsStore store;
    EXPECT_TRUE(store.SetInt("Recent File List", "File1", 1));
    // Read back, a ']' would end the header early, "a=b" would split at the first '=', a leading
    // blank would be trimmed, "[x" would look like a header and a line break would cut the header
    // in two.
    const std::pair<const char*, const char*> refused[] = {
        {"Gen]eral", "x"}, {"General", "a=b"},   {"", "x"}, {"General", ""}, {"General", " padded"},
        {"General", "[x"}, {"Line\nbreak", "x"},
    };
    for (const auto& [section, name] : refused)
    {
        EXPECT_FALSE(store.SetInt(section, name, 1)) << section << '/' << name;
        // A refused value must not stay in memory either.
        EXPECT_FALSE(store.Has(section, name));
    }
}

} // namespace
} // namespace platform
