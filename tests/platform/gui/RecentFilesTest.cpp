/*
 * Follows file names through the recent files menu, the history object and the settings store, and
 * checks that their bytes survive unchanged. The store is shared by the whole program, so the test
 * empties it before and after its work. A second load into a new menu stands for the next program
 * start.
 */
#include "platform/gui/RecentFiles.h"

#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace
{

// Names as the file system has them: Japanese, Windows-1252 letters, and a
// byte that is not UTF-8 at all.
const std::string Japanese = "/layouts/\xe9\x89\x84\xe9\x81\x93/\xe9\x89\x84\xe9\x81\x93.trk3";
const std::string Latin = "/layouts/Gr\xc3\xbcnberg.trk3";
// The byte FF never occurs in valid UTF-8, so a conversion through Unicode text could lose it.
const std::string NotUtf8 = "/layouts/old\xff.trk3";

TEST(RecentFilesTest, NamesShowAndKeepAsTheFileSystemHasThem)
{
    platform::ProgramSettingsStore() = platform::SettingsStore();
    platform::ProgramSettingsStore().SetString("Recent File List", "File1", Japanese);
    wxMenu menu;
    auto history = platform::LoadRecentFiles(menu, 4);
    ASSERT_EQ(menu.GetMenuItemCount(), 1u);
    // Looks for the file name within the label, which may hold more than the name.
    EXPECT_NE(menu.FindItemByPosition(0)->GetItemLabelText().Find(
                  wxString::FromUTF8("\xe9\x89\x84\xe9\x81\x93.trk3")),
              wxNOT_FOUND)
        << menu.FindItemByPosition(0)->GetItemLabelText().utf8_string();

    platform::AddRecentFile(*history, NotUtf8);
    platform::AddRecentFile(*history, Latin);
    // The newest file comes first, so Japanese, loaded as File1, has moved to File3 after two
    // additions.
    const std::vector<std::string> expected{Latin, NotUtf8, Japanese};
    EXPECT_EQ(platform::RecentFilePaths(*history), expected);
    EXPECT_NE(menu.FindItemByPosition(0)->GetItemLabelText().Find(wxString::FromUTF8("Gr\xc3\xbcnberg.trk3")),
              wxNOT_FOUND);
    // The settings keep the bytes, so the next start shows the same names.
    EXPECT_EQ(platform::ProgramSettingsStore().GetString("Recent File List", "File1", ""), Latin);
    EXPECT_EQ(platform::ProgramSettingsStore().GetString("Recent File List", "File3", ""), Japanese);
    wxMenu next;
    EXPECT_EQ(platform::RecentFilePaths(*platform::LoadRecentFiles(next, 4)), expected);
    platform::ProgramSettingsStore() = platform::SettingsStore();
}

} // namespace
