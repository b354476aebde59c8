/*
 * Builds a main frame, installs the track tools in it and checks that the menu entries and bar
 * buttons act on the view. Commands are sent as wx events to the frame or the bar, so the test
 * follows the handlers' own path without real mouse input. The view's tool mode is the shared
 * state: menu and button both change it, and the button's pressed look is brought into line with
 * it by UpdateButtons.
 */
#include "ui/gui/TrackToolMenu.h"

#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/DockedToolBar.h"
#include "render/TrackView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>

namespace
{

TEST(TrackToolMenuTest, TheTrackMenuAndBarChooseTheViewsTools)
{
    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view(document.get(), &factory);
    // Created with new and ended by Destroy, as wx requires for top-level windows, while the view
    // its commands use is still alive.
    auto* frame = new CMainFrame(*document);
    InstallTrackToolMenu(*frame, view);

    wxMenuBar* menus = frame->GetMenuBar();
    // Help is the last menu, so the one before it is at count minus 2.
    ASSERT_EQ(menus->GetMenuLabelText(menus->GetMenuCount() - 2), "Track") << "just before Help";
    int trackMenus = 0;
    for (std::size_t i = 0; i < menus->GetMenuCount(); ++i)
        trackMenus += menus->GetMenuLabelText(i) == "Track" ? 1 : 0;
    EXPECT_EQ(trackMenus, 1) << "the layout's track commands share the tools' menu";
    EXPECT_NE(menus->FindMenuItem("Track", "Shift Layout..."), wxNOT_FOUND);
    // Finds the entry by its label. A failed ASSERT leaves only this lambda, and the test goes on
    // with its next step.
    const auto choose = [&](const char* text)
    {
        const int id = menus->FindMenuItem("Track", text);
        ASSERT_NE(id, wxNOT_FOUND) << text;
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    };
    choose("Lay Track ");
    EXPECT_EQ(view.GetToolMode(), CTrackView::LayTrackTool);
    // "Build Track" puts the tool down: the mode returns to NoTool.
    choose("Build Track");
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool);
    choose("Track Laying Options");
    EXPECT_NE(view.GetTrackLayingOptionsWindow(), nullptr);
    // The same entry closes the window it opened.
    choose("Track Laying Options");
    EXPECT_EQ(view.GetTrackLayingOptionsWindow(), nullptr);

    // The "Track" bar's first button is Lay Track, enabled and working.
    platform::DockedToolBar* bar = frame->GetExtraBar(2);
    wxAuiToolBarItem* layTrack = bar->FindToolByIndex(0);
    ASSERT_NE(layTrack, nullptr);
    EXPECT_TRUE(bar->GetToolEnabled(layTrack->GetId()));
    EXPECT_EQ(layTrack->GetShortHelp(), "Lay Track");
    wxCommandEvent click(wxEVT_TOOL, layTrack->GetId());
    click.SetEventObject(bar);
    // A real click presses the button before the command runs.
    bar->ToggleTool(layTrack->GetId(), true);
    bar->ProcessWindowEvent(click);
    EXPECT_EQ(view.GetToolMode(), CTrackView::LayTrackTool);
    bar->UpdateButtons();
    EXPECT_TRUE(bar->GetToolToggled(layTrack->GetId()));
    choose("Build Track");
    // Choosing from the menu changes the tool without touching the button, which follows at this
    // update.
    bar->UpdateButtons();
    EXPECT_FALSE(bar->GetToolToggled(layTrack->GetId())) << "the tool is off, so the button is up";

    // Destroy may put off the deletion, so events are pumped to finish it before the view and
    // document go out of scope.
    frame->Destroy();
    platform::PumpEvents();
}

} // namespace
