/*
 * Starts the editor without a model, collects the names in its menu bar and looks up each menu
 * path mentioned in the help page among them.
 */
#include "tests/support/gui/HelpMenuNames.h"
#include "editor/gui/EditorStartup.h"
#include "editor/gui/MainFrame.h"
#include "platform/core/SettingsStore.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

// The guide's page on the model editor names only menus and commands the
// editor's menus hold.
TEST_F(LibraryFixture, TheEditorsHelpPageNamesItsMenusAsTheyStand)
{
    // Cleared before start-up so that settings from earlier tests cannot alter the menus.
    platform::ProgramSettingsStore() = platform::SettingsStore();
    CMainFrame* frame = StartEditor({});
    ASSERT_NE(frame, nullptr);
    MenuNames menus;
    menus.AddMenuBar(*frame->GetMenuBar());
    const std::filesystem::path data = std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data";
    const std::string html = ReadHelpPage(data / "Help" / "modelsmithy.html");
    EXPECT_FALSE(HasUnmarkedMenuPath(html)) << "a menu path without its mark-up";
    const std::vector<MenuMention> mentions = MenuMentions(html);
    // Guards the loop below, which would pass without checking anything if no mentions were found
    // in the page.
    EXPECT_GT(mentions.size(), 5u);
    for (const MenuMention& mention : mentions)
        EXPECT_TRUE(menus.Has(mention.path)) << "\"" << mention.text << "\" is in no menu\n"
                                             << menus.Listing();
    frame->Destroy();
    platform::PumpEvents();
}
