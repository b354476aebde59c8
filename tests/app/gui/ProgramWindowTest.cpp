#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "network/Node.h"
#include "platform/gui/DockedToolBar.h"
#include "render/TrackView.h"
#include "render/ViewCamera.h"
#include "render/gui/TrackViewCanvas.h"
#include "render/gui/TrainWindowCommands.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "tests/render/gui/ViewOnScreen.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/Train.h"
#include "ui/gui/ViewCommandMenus.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>

#include <array>

namespace
{

// The program's main window as it starts: the frame with its menus and bars
// around the 3D view.
class ProgramWindowTest : public ViewOnScreen
{
protected:
    ProgramWindowTest()
    {
        main_ = new CMainFrame(document_);
        PutViewIn(main_);
        main_->SetView(canvas_, &view_);
        InstallViewCommandMenus(*main_, view_);
        main_->Show();
    }

    // The menu command, as the menu or its key sends it.
    void Choose(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(main_);
        main_->GetEventHandler()->ProcessEvent(command);
    }
    // Whether the last frame shows track within a few pixels of where a node
    // of the layout near the middle of the view projects.
    bool ShowsTrackAtANode()
    {
        const std::array<float, 3>& centre = view_.GetViewCentre();
        const cNode* node = document_.FindNearestNodeAnywhere(centre[0], centre[1]);
        int x = -1;
        int y = -1;
        if (node == nullptr || !view_.WorldToScreen(node->GetX(), node->GetY(), node->GetHeight(), x, y))
            return false;
        for (int dy = -TrackReach; dy <= TrackReach; ++dy)
            for (int dx = -TrackReach; dx <= TrackReach; ++dx)
                if (!IsGrass(PixelAt(*canvas_, x + dx, y + dy)))
                    return true;
        return false;
    }
    // Whether the last frame shows the ground alone, as over an empty
    // layout looked at from above.
    bool ShowsGroundAlone()
    {
        for (int y = 1; y < canvas_->Height(); y += GroundStep)
            for (int x = 1; x < canvas_->Width(); x += GroundStep)
                if (!IsGrass(PixelAt(*canvas_, x, y)))
                    return false;
        return true;
    }

    static constexpr int TrackReach = 3;
    static constexpr int GroundStep = 20;

    CMainFrame* main_ = nullptr;
};

// Nothing moves on a paused layout to draw the view again: File > New must.
TEST_F(ProgramWindowTest, FileNewOverAPausedLayoutShowsTheEmptyLayoutAtOnce)
{
    OpenSampleLayout();
    Choose(EditCommand::Pause);
    ASSERT_TRUE(view_.IsPaused());
    ASSERT_TRUE(platform::WaitForEachRound([this] { return ShowsTrackAtANode(); }))
        << "the sample's track was never drawn";

    Choose(wxID_NEW);
    ASSERT_TRUE(document_.GetTrainList().empty());
    EXPECT_TRUE(platform::WaitForEachRound([this] { return ShowsGroundAlone(); }))
        << "the view still shows the layout that went";
}

// The Simulation bar's Run and Pause and the Simulation menu's show what the
// layout does after every command that starts or stops it, without waiting
// for the program to be idle: a view busy drawing may leave it no idle time.
TEST_F(ProgramWindowTest, RunAndPauseShowWhatTheLayoutDoesAfterEveryStartAndStop)
{
    OpenSampleLayout();
    wxMenuBar& menus = *main_->GetMenuBar();
    wxMenu& simulation = *menus.GetMenu(static_cast<std::size_t>(menus.FindMenu("Simulation")));
    platform::DockedToolBar& bar = *main_->GetExtraBar(1);
    const auto expectOffered = [&](const char* after, bool run, bool pause)
    {
        EXPECT_EQ(bar.GetToolEnabled(EditCommand::Run), run) << "Run button after " << after;
        EXPECT_EQ(bar.GetToolEnabled(EditCommand::Pause), pause) << "Pause button after " << after;
        // As the toolkit does when the menu opens.
        main_->DoMenuUpdates(&simulation);
        EXPECT_EQ(simulation.FindItem(EditCommand::Run)->IsEnabled(), run)
            << "Run in the menu after " << after;
        EXPECT_EQ(simulation.FindItem(EditCommand::Pause)->IsEnabled(), pause)
            << "Pause in the menu after " << after;
    };
    const auto click = [&bar](int id)
    {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(&bar);
        bar.ProcessWindowEvent(click);
    };

    Choose(EditCommand::Pause);
    ASSERT_TRUE(view_.IsPaused());
    expectOffered("Pause (F9)", true, false);
    Choose(EditCommand::Run);
    ASSERT_FALSE(view_.IsPaused());
    expectOffered("Run (F5)", false, true);
    click(EditCommand::Pause);
    ASSERT_TRUE(view_.IsPaused());
    expectOffered("the Pause button", true, false);

    // Paused, a train is followed and sent off with F5.
    ASSERT_FALSE(document_.GetTrainList().empty());
    CTrain& train = *document_.GetTrainList().front();
    float x = 0.0f;
    float y = 0.0f;
    train.GetMidPoint(x, y);
    view_.SetClickPosition(x, y);
    // From the view's context menu.
    RunViewCommand(ViewCommand::FollowTrain, view_, canvas_);
    ASSERT_EQ(view_.GetFollowedTrain(), &train);
    Choose(EditCommand::Run);
    ASSERT_FALSE(view_.IsPaused());
    expectOffered("Run on a followed train", view_.CanRun(), true);

    // A dialog holds the layout while it is open, and lets it run on.
    bool heldWhileOpen = false;
    {
        const platform::ScopedModalDriver driver(
            [&](wxDialog&)
            {
                heldWhileOpen = view_.IsPaused();
                expectOffered("opening a dialog", true, false);
                return wxID_CANCEL;
            });
        Choose(TrainWindowCommand::RunTrainToDistance);
    }
    EXPECT_TRUE(heldWhileOpen);
    ASSERT_FALSE(view_.IsPaused());
    expectOffered("closing the dialog", view_.CanRun(), true);

    // A new layout runs, and no train is followed.
    Choose(EditCommand::Pause);
    Choose(wxID_NEW);
    ASSERT_FALSE(view_.IsPaused());
    expectOffered("File > New", false, true);
}

// Going full screen and back, the view is drawn at the window's new size
// from the first frame, well before the device is reset for it.
TEST_F(ProgramWindowTest, TheFirstFrameAfterFullScreenFillsTheWindow)
{
    OpenSampleLayout();
    Choose(EditCommand::Pause);
    ASSERT_TRUE(platform::WaitForEachRound([this] { return ShowsTrackAtANode(); }));
    const wxSize windowed = canvas_->GetClientSize();
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    const auto pressKey = [this](int key)
    {
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.SetEventObject(canvas_);
        canvas_->ProcessWindowEvent(press);
    };
    // Drawn as soon as the view has heard of the size: the device is reset
    // only ten ticks later.
    const auto drawnOnceSized = [this](auto sized)
    {
        return platform::WaitForEachRound(
            [this, sized]
            {
                if (!sized(canvas_->GetClientSize()))
                    return false;
                canvas_->MakeCurrent();
                view_.OnDraw();
                return true;
            });
    };

    pressKey(WXK_TAB);
    // The window's border may keep a pixel or two of the screen.
    ASSERT_TRUE(drawnOnceSized([&](wxSize size) { return size.x >= screen.x - 4 && size.y >= screen.y - 4; }))
        << "the view never covered the screen";
    // Looking straight down on the layout, the ground fills the view.
    const wxSize full = canvas_->GetClientSize();
    for (const wxPoint corner : {wxPoint(full.x - 3, 3), wxPoint(full.x - 3, full.y - 3), wxPoint(3, 3)})
        EXPECT_TRUE(IsGrass(PixelAt(*canvas_, corner.x, corner.y))) << corner.x << "," << corner.y;

    pressKey(WXK_ESCAPE);
    ASSERT_TRUE(drawnOnceSized([&](wxSize size) { return size == windowed; }))
        << "the view never went back into its window";
    EXPECT_TRUE(ShowsTrackAtANode()) << "the track is drawn where it lies";
}

} // namespace
