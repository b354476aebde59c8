/*
 * Checks how the program registers itself with a Linux desktop: where the user's data folder lies,
 * how the program path is quoted in the desktop entry, and which files registration leaves behind.
 * The first two tests feed single values in and compare the returned text. The last one calls
 * registration three times on the same temporary folder, so the order counts: each call is judged
 * against the files the earlier ones wrote, and its result says whether it had to write.
 */
#include "app/ShellFileTypes.h"

#include "app/ProgramIcon.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string_view>
#include <thread>

namespace
{

TEST(ShellFileTypesTest, DataHomeFollowsTheDesktopRules)
{
    ScopedEnvironment home("HOME", "/home/someone");
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(ShellDataHome(), "/data/home");
    }
    // Unset, empty and relative values all count as no setting, so each must fall back to the
    // folder below HOME.
    for (const std::optional<std::string>& ignored :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/share")})
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", ignored);
        EXPECT_EQ(ShellDataHome(), "/home/someone/.local/share");
    }
}

TEST(ShellFileTypesTest, ExecLineQuotesTheProgramPath)
{
    struct Case
    {
        const char* path;
        const char* exec;
    };
    // The third path is escaped twice, once for the quoted argument and once for the entry file's
    // own strings. In the file a dollar sign therefore gets two backslashes before it, and a
    // single backslash becomes four. The percent sign is doubled, since a single one would start a
    // field code such as %f.
    const Case cases[] = {
        {"/opt/vireon/vireon", "Exec=\"/opt/vireon/vireon\" %f\n"},
        {"/home/a b/Vireon 3/vireon", "Exec=\"/home/a b/Vireon 3/vireon\" %f\n"},
        {"/x/100%/$HOME/`id`/\"q\"/back\\slash",
         "Exec=\"/x/100%%/\\\\$HOME/\\\\`id\\\\`/\\\\\"q\\\\\"/back\\\\\\\\slash\" %f\n"},
    };
    for (const Case& c : cases)
    {
        const std::string entry = DesktopEntryText(c.path);
        EXPECT_NE(entry.find(c.exec), std::string::npos) << entry;
    }
    // A line break would start a key of its own.
    EXPECT_EQ(DesktopEntryText("/opt/v\nExec=rm -rf ~"), "");
}

TEST(ShellFileTypesTest, RegistrationWritesEntryAndPackageOnlyWhenTheyDiffer)
{
    TemporaryFolder dataHome;
    EXPECT_TRUE(RegisterShellFileTypes(dataHome.Path(), "/opt/vireon/vireon"));
    // Compared as a vector, so the order matters as well as the names: the paths stand in sorted
    // order, and the kinds below are alphabetical to keep it so.
    std::vector<std::string> expected = {"applications",
                                         "applications/vireon.desktop",
                                         "icons",
                                         "icons/hicolor",
                                         "icons/hicolor/scalable",
                                         "icons/hicolor/scalable/apps",
                                         "icons/hicolor/scalable/apps/vireon.svg",
                                         "icons/hicolor/scalable/mimetypes"};
    const char* const kinds[] = {"delta", "layout", "package", "scenery", "signal", "stock", "track"};
    for (const char* kind : kinds)
        expected.push_back(std::string("icons/hicolor/scalable/mimetypes/application-x-vireon-") + kind +
                           ".svg");
    for (const char* more : {"mime", "mime/packages", "mime/packages/vireon.xml"})
        expected.push_back(more);
    // An exact match also rules out stray files, such as a leftover from writing.
    EXPECT_EQ(FolderContents(dataHome.Path()), expected);

    const std::string entry = ReadWholeFile(dataHome.Path() / "applications/vireon.desktop");
    // A reverse search from position 0 can match only at the very start, which makes this a prefix
    // test.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nIcon=vireon\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dataHome.Path() / "icons/hicolor/scalable/apps/vireon.svg"), ProgramIconSvg());
    EXPECT_NE(entry.find("\nMimeType=application/x-vireon-layout;application/x-vireon-delta;"
                         "application/x-vireon-package;\n"),
              std::string::npos);
    const std::string package = ReadWholeFile(dataHome.Path() / "mime/packages/vireon.xml");
    for (const char* pattern : {"*.trk3", "*.trkd", "*.trp", "*.stk", "*.stc", "*.sig", "*.stt"})
        EXPECT_NE(package.find(std::string("<glob pattern=\"") + pattern + "\"/>"), std::string::npos)
            << pattern;
    EXPECT_NE(package.find("<comment>Vireon Stock File</comment>"), std::string::npos);

    // Each type names its icon, which lies where the desktop looks for that
    // name: the program's picture for what the program opens, the model
    // editor's block, each kind its own, for the model files.
    const std::filesystem::path mimeIcons = dataHome.Path() / "icons/hicolor/scalable/mimetypes";
    // Holds whole icon texts: two kinds sharing a picture would collapse into one element and make
    // the final count too small.
    std::set<std::string> icons;
    for (const char* kind : kinds)
    {
        const std::string name = std::string("application-x-vireon-") + kind;
        EXPECT_NE(package.find("<icon name=\"" + name + "\"/>"), std::string::npos) << kind;
        const std::string icon = ReadWholeFile(mimeIcons / (name + ".svg"));
        EXPECT_EQ(icon.rfind("<?xml", 0), 0u) << kind;
        // A plain substring search will do, because no other kind's name occurs within this list.
        const bool opensInVireon =
            std::string_view("delta layout package").find(kind) != std::string_view::npos;
        EXPECT_EQ(icon.find("stop-color") != std::string::npos, opensInVireon) << kind;
        icons.insert(icon);
    }
    EXPECT_EQ(icons.size(), std::size(kinds));

    const auto written = std::filesystem::last_write_time(dataHome.Path() / "mime/packages/vireon.xml");
    // Puts a gap between the writes, so that a rewritten package would show a later time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The same path yields the same texts, so nothing is written and the result is false.
    EXPECT_FALSE(RegisterShellFileTypes(dataHome.Path(), "/opt/vireon/vireon"));

    // A moved program rewrites its entry; the unchanged package stays as it is.
    EXPECT_TRUE(RegisterShellFileTypes(dataHome.Path(), "/usr/games/vireon"));
    EXPECT_NE(
        ReadWholeFile(dataHome.Path() / "applications/vireon.desktop").find("Exec=\"/usr/games/vireon\" %f"),
        std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(dataHome.Path() / "mime/packages/vireon.xml"), written);
}

} // namespace
