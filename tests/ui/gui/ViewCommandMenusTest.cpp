/*
 * Checks the view's commands as the main window's menus and the context menu offer them: order and
 * labels, enabled and checked states, and what choosing them does. A test asks for an entry's
 * state by sending the frame an update event and chooses it by sending a menu event, both by
 * command id. The answers depend on the view, on its tool mode above all, and on the global
 * ProgramSettings, which the fixture saves and restores. The help commands run first against a
 * scripted host that records topics, then against a real one that shows the pages.
 */
#include "ui/gui/ViewCommandMenus.h"

#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/WxHost.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "ui/HelpPages.h"
#include "ui/gui/SceneryToolCommands.h"
#include "ui/gui/TrackToolMenu.h"

#include <gtest/gtest.h>

#include <wx/html/htmlwin.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The main window with the view's commands in its menus, as the program
// puts them there.
class ViewCommandMenusTest : public ::testing::Test
{
protected:
    // The settings are copied before the installers run, so whatever happens to them afterwards is
    // undone at the end. The track tools go in before the view's commands.
    ViewCommandMenusTest()
    {
        savedSettings_ = ProgramSettings;
        InstallTrackToolMenu(*frame_, view_);
        InstallViewCommandMenus(*frame_, view_);
    }
    // The frame goes first and its pending events are worked off while the view still exists, as
    // its handlers use the view.
    ~ViewCommandMenusTest() override
    {
        frame_->Destroy();
        platform::PumpEvents();
        ProgramSettings = savedSettings_;
    }

    // What the entry of the command shows as the view stands.
    wxUpdateUIEvent Update(int id)
    {
        // The event is passed back to the caller, because the handlers write text, enabled and
        // checked state into it rather than into the menu.
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame_);
        frame_->ProcessWindowEvent(event);
        return event;
    }
    void Choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
    }

    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    // Not held by a smart pointer: a wx top-level window is ended with Destroy, which the
    // destructor calls.
    CMainFrame* frame_ = new CMainFrame(*document_);
    ProgramSettingValues savedSettings_;
};

TEST_F(ViewCommandMenusTest, TheMenusStandInTheirOrderWithTheViewsCommands)
{
    wxMenuBar* bar = frame_->GetMenuBar();
    std::vector<std::string> titles;
    // Every title is collected, so the comparison fails on a missing, extra or doubled menu as
    // well as on a wrong order.
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabelText(i).ToStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Simulation", "Track", "Train", "Signals",
                                                "Features", "Scenery", "Tools", "Help"}));
    EXPECT_NE(bar->FindMenuItem("Track", "Shift Layout..."), wxNOT_FOUND) << "the frame's own stay";
    EXPECT_EQ(bar->FindMenuItem("Track", "Straighten between markers"), EditCommand::Straighten);
    EXPECT_EQ(bar->FindMenuItem("Track", "Quick Track"), EditCommand::QuickTrack);
    EXPECT_EQ(bar->FindMenuItem("Tools", "Grade between markers"), EditCommand::GradeBetweenMarkers);
    const wxMenuItem* paste = bar->FindItem(EditCommand::Paste);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->GetItemLabelText(), "Paste");
    // Shift+Insert is an extra accelerator, kept apart from the one in the item's label.
    ASSERT_EQ(paste->GetExtraAccels().size(), 1u);
    EXPECT_EQ(paste->GetExtraAccels()[0].ToString(), "Shift+Insert");
    EXPECT_EQ(bar->FindMenuItem("Signals", "Reverse Signal"), EditCommand::ReverseSignal);
    EXPECT_EQ(bar->FindMenuItem("Tools", "Rebuild Scenery Index"), EditCommand::RebuildSceneryIndex);
    EXPECT_EQ(bar->FindMenuItem("Scenery", "Terrain Mode"), SceneryToolCommand::TerrainMode);
    EXPECT_EQ(bar->FindMenuItem("Help", "User Guide"), EditCommand::UserGuide);
}

TEST_F(ViewCommandMenusTest, EntriesShowTheirStateAndTextFromTheView)
{
    // Five slots, with ids counting up from Type1. The empty second slot keeps its place, so
    // "Distant" is still at Type1 + 2.
    ProgramSettings.RecentSignalTypes = {"Home", "", "Distant", "", ""};
    const wxUpdateUIEvent first = Update(EditCommand::Type1);
    EXPECT_EQ(first.GetText(), "Home");
    EXPECT_TRUE(first.GetEnabled());
    // An empty slot has no signal type to choose, so its entry is disabled.
    EXPECT_FALSE(Update(EditCommand::Type1 + 1).GetEnabled());
    EXPECT_EQ(Update(EditCommand::Type1 + 2).GetText(), "Distant");

    EXPECT_EQ(Update(EditCommand::ClearTerrain).GetText(), "Clear ALL terrain");
    EXPECT_FALSE(Update(EditCommand::DeleteNode).GetEnabled());
    // Selecting an area changes what several commands work on: Delete Node turns to the plural,
    // and Clear Terrain no longer means the whole layout.
    view_.SetToolMode(CTrackView::SelectAreaTool);
    EXPECT_EQ(Update(EditCommand::DeleteNode).GetText(), "Delete Nodes");
    EXPECT_TRUE(Update(EditCommand::ClearArea).GetEnabled());
    EXPECT_EQ(Update(EditCommand::ClearTerrain).GetText(), "Clear terrain in area");
    EXPECT_TRUE(Update(EditCommand::ExportTerrain).GetEnabled());

    EXPECT_TRUE(Update(EditCommand::Labels).GetChecked());
    // The label switch starts on, so choosing it once turns it off, in the view and in the entry
    // alike.
    Choose(EditCommand::Labels);
    EXPECT_FALSE(view_.IsShowLabels());
    EXPECT_FALSE(Update(EditCommand::Labels).GetChecked());
}

TEST_F(ViewCommandMenusTest, AnIntersectionCheckPausesARunningSimulationAndLetsItRunOn)
{
    view_.StartSimulation();
    ASSERT_FALSE(view_.IsPaused());
    // The check must put back the state it found. Running before means running after, and the
    // second half shows that a paused simulation is not started.
    Choose(EditCommand::VerifyIntersections);
    EXPECT_FALSE(view_.IsPaused());
    view_.PauseSimulation();
    Choose(EditCommand::VerifyIntersections);
    EXPECT_TRUE(view_.IsPaused());
}

TEST_F(ViewCommandMenusTest, TheContextMenusTrackEntriesAreCommands)
{
    // This menu is not attached to the frame, so no update events reach its items;
    // UpdateViewCommands sets their states directly from the view.
    const std::unique_ptr<wxMenu> menu = MakeViewContextMenu();
    view_.PauseSimulation();
    UpdateViewCommands(*menu, view_);
    for (const char* text : {"Insert Node", "Delete Node", "Delete Link", "Clear Cell", "Run", "Pause"})
        EXPECT_NE(menu->FindItem(text), wxNOT_FOUND) << text;
    EXPECT_TRUE(menu->FindItem(EditCommand::Run)->IsEnabled()) << "paused";
    EXPECT_FALSE(menu->FindItem(EditCommand::Pause)->IsEnabled());
    // No tool has been chosen, and that is the state this entry stands for.
    EXPECT_TRUE(menu->FindItem(EditCommand::BuildTrack)->IsChecked());
}

// The help window showing, with the text of its page; none when no help
// window shows.
std::pair<wxString, wxString> ShownHelp()
{
    // Help windows that exist but are hidden are passed over, and the first one showing wins. The
    // text is taken from its HTML child, so markup does not get in the way of the search for
    // headings.
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* help = dynamic_cast<platform::HelpWindow*>(window);
        if (help == nullptr || !help->IsShown())
            continue;
        for (wxWindow* child : help->GetChildren())
        {
            if (auto* html = dynamic_cast<wxHtmlWindow*>(child))
                return {help->GetTitle(), html->ToText()};
        }
    }
    return {};
}

TEST_F(ViewCommandMenusTest, TheHelpCommandsShowTheGuideAndTheTutorialsInTheHelpWindow)
{
    Choose(EditCommand::UserGuide);
    Choose(EditCommand::Tutorials);
    // The scripted host only notes the topics asked for, in order; no window opens yet.
    EXPECT_EQ(host_.HelpTopics(), (std::vector<std::string>{UserGuidePage, TutorialsPage}));

    // The pages shipped in the program folder, as the program shows them.
    const ScopedEnvironment home(ProgramFolderVariable, VIREON_PROGRAM_FOLDER);
    platform::WxHost shown;
    // Makes the given host current and puts the former one back when the scope ends. It is
    // declared after `shown`, so it is destroyed first and the current host never points to a
    // destroyed object.
    struct Installed
    {
        explicit Installed(platform::Host* host) : previous(platform::SetCurrentHost(host)) {}
        ~Installed() { platform::SetCurrentHost(previous); }
        platform::Host* previous;
    } installed(&shown);
    // Any modal dialog here counts as a failure to open a page. Answering OK keeps the test from
    // waiting for a user.
    int boxes = 0;
    const platform::ScopedModalDriver driver(
        [&boxes](wxDialog&)
        {
            ++boxes;
            return wxID_OK;
        });
    Choose(EditCommand::UserGuide);
    const auto [guideTitle, guide] = ShownHelp();
    EXPECT_EQ(guideTitle, "Vireon User Guide");
    for (const char* heading : {"Contents", "Laying track", "Placing trains", "Features and signals",
                                "Running and driving", "Terrain", "The map and printing", "Modelsmithy basics",
                                "Getting around the view"})
        EXPECT_TRUE(guide.Contains(heading)) << heading;
    Choose(EditCommand::Tutorials);
    // ShownHelp returns the first visible help window, so the guide must no longer be the one
    // found.
    EXPECT_EQ(ShownHelp().first, "Vireon Tutorials");
    EXPECT_EQ(boxes, 0) << "a page could not be opened";
}

} // namespace
