/*
 * Checks the on-off and choice commands of the view, both as menu entries and as buttons on the
 * extra tool bars. Commands go in as wx events, to the frame for menus and to the bar for buttons,
 * and the results are read from the view, from update events and from the buttons' pressed and
 * enabled states. The state behind the switches lies in three places: the view itself, the global
 * ProgramSettings and the global diagnostic flags. The fixture restores the program settings,
 * while tests that click diagnostic switches click them twice to leave them off.
 */
#include "render/gui/ViewSwitchCommands.h"

#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "app/gui/ExtraToolBars.h"
#include "app/gui/MainFrame.h"
#include "network/CurveStepping.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/DockedToolBar.h"
#include "render/DiagnosticSwitches.h"
#include "render/TrackView.h"
#include "render/ViewCamera.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "ui/gui/SceneryToolCommands.h"
#include "ui/gui/TrackOptionsDialog.h"
#include "ui/gui/TrackToolMenu.h"
#include "ui/gui/ViewCommandMenus.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>
#include <string>

namespace
{

namespace S = SwitchCommand;

// The main window with the view's commands in its menus and on its bars, as
// the program puts them there.
class ViewSwitchCommandsTest : public ::testing::Test
{
protected:
    // Init puts the view into its reset state, which the first test's table of switches relies on.
    // The settings are copied before anything else can alter them.
    ViewSwitchCommandsTest()
    {
        savedSettings_ = ProgramSettings;
        view_.Init();
        InstallTrackToolMenu(*frame_, view_);
        InstallViewCommandMenus(*frame_, view_);
    }
    // The followed train is a local of the test and is already gone by now, so the view must let
    // go of it before the frame closes and events are pumped.
    ~ViewSwitchCommandsTest() override
    {
        view_.SetFollowedTrain(nullptr);
        frame_->Destroy();
        platform::PumpEvents();
        ProgramSettings = savedSettings_;
    }

    // Returns the event itself, as that is where the handlers put the entry's state.
    wxUpdateUIEvent Update(int id)
    {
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
    // The bar holding the button, its state brought up to date as the
    // toolkit does when idle.
    platform::DockedToolBar* BarOf(int id)
    {
        // Searches the bars in order and takes the first that has the button. An unknown id
        // records a failure and falls back to bar 0, so callers always get a bar to work with.
        for (int index = 0; index < CMainFrame::ExtraBarCount; ++index)
        {
            platform::DockedToolBar* bar = frame_->GetExtraBar(index);
            if (bar->FindTool(id) != nullptr)
            {
                bar->UpdateButtons();
                return bar;
            }
        }
        ADD_FAILURE() << "no button " << id;
        return frame_->GetExtraBar(0);
    }
    // Goes through BarOf, so the answer is always freshly updated.
    bool ButtonEnabled(int id) { return BarOf(id)->GetToolEnabled(id); }
    bool ButtonChecked(int id) { return BarOf(id)->GetToolToggled(id); }
    void Click(int id)
    {
        // The buttons are brought up to date before the click and not after it, which lets a test
        // see what the click alone does to them.
        platform::DockedToolBar* bar = BarOf(id);
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(bar);
        bar->ProcessWindowEvent(click);
    }

    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    CMainFrame* frame_ = new CMainFrame(*document_);
    ProgramSettingValues savedSettings_;
};

TEST_F(ViewSwitchCommandsTest, TheDisplaySwitchesAreCheckItemsOfTheViewMenuAsAResetViewHasThem)
{
    wxMenuBar* bar = frame_->GetMenuBar();
    struct Switch
    {
        int id;
        const char* text;
        bool checked;
    };
    // The last column is the state expected straight after Init, not a general default.
    const Switch switches[] = {
        {S::ShowTerrainPoints, "Show Terrain Points", false},
        {S::HeadUpDisplay, "Head Up Display", false},
        {S::SignalLocking, "Signal locking and routing", false},
        {S::Coordinates, "Coordinates", false},
        {S::SKeyStitching, "Enable 'S' key stitching", false},
        {S::ShowTerrain, "Show Terrain", true},
        {S::ShowOhle, "Show OHLE", true},
        {S::ShowScenery, "Show Scenery", true},
        {S::ToDoMarkers, "ToDo Markers", true},
        {S::DistanceFromZero, "Show Distance from Zero", false},
        {S::SignalTypeFlags, "Show signal type flags", false},
        {S::Performance, "Performance", false},
        {S::SceneryMarkers, "Show Scenery Markers", false},
        {S::SignalAndPointLinks, "Signal and point links", false},
        {S::GhostTrainMode, "Ghost Train Mode", false},
        {S::TrackSettings, "Show Track Settings", false},
        {S::ShuntAssignments, "Shunt Assignments", false},
        {S::GroundPlane, "Ground Plane", true},
        {S::DirectXFog, "DirectX Fog", true},
        {S::AlertPopups, "Enable Pop-up alert boxes", false},
    };
    for (const Switch& s : switches)
    {
        const wxMenuItem* item = bar->FindItem(s.id);
        ASSERT_NE(item, nullptr) << s.text;
        EXPECT_EQ(item->GetItemLabelText(), s.text);
        EXPECT_TRUE(item->IsCheckable()) << s.text;
        EXPECT_EQ(Update(s.id).GetChecked(), s.checked) << s.text;
        // Ghost Train Mode is disabled while no train is followed, so it is only checked for being
        // off here; the next test turns it on.
        if (s.id == S::GhostTrainMode)
            continue;
        // Each switch is turned once and left so. That is why the pop-up alerts are on after the
        // loop.
        Choose(s.id);
        EXPECT_NE(Update(s.id).GetChecked(), s.checked) << s.text << " turns";
    }
    EXPECT_TRUE(view_.IsAlertPopupsEnabled());
    // Alerts were just seen to be on, so finding them off shows that Init resets them and does not
    // keep the user's choice.
    view_.Init();
    EXPECT_FALSE(view_.IsAlertPopupsEnabled()) << "off again after the view's reset";
}

TEST_F(ViewSwitchCommandsTest, TrainCamerasAndGhostModeNeedAFollowedTrain)
{
    // These four need a train to look from or to drive; the three below work without one.
    for (int id : {S::CabView, S::ChaseView, S::TailView, S::GhostTrainMode})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;
    for (int id : {S::RunbyView, S::PlanView, S::PerspectivePlan})
        EXPECT_TRUE(Update(id).GetEnabled()) << id;
    EXPECT_NE(frame_->GetMenuBar()->FindMenuItem("View", "Perspective Plan"), wxNOT_FOUND);

    // Lives on the stack, and the view only points to it, so the fixture's destructor clears that
    // pointer.
    CTrain train(document_.get(), "", 100.0f, 100.0f, 0.0f);
    view_.SetFollowedTrain(&train);
    for (int id : {S::CabView, S::ChaseView, S::TailView, S::GhostTrainMode})
        EXPECT_TRUE(Update(id).GetEnabled()) << id;
    Choose(S::GhostTrainMode);
    EXPECT_TRUE(view_.IsGhostTrainMode());

    // Which mode checks which item.
    struct Case
    {
        std::uint8_t mode;
        int checked;
    };
    // Eight modes share six items: both cab modes check Cab View, and both runby modes check the
    // one Runby item.
    for (const Case c : {Case{ViewCamera::Cab, S::CabView}, Case{ViewCamera::SecondCab, S::CabView},
                         Case{ViewCamera::Chase, S::ChaseView}, Case{ViewCamera::TrainBound, S::TailView},
                         Case{ViewCamera::FixedRunby, S::RunbyView}, Case{ViewCamera::TrainRunby, S::RunbyView},
                         Case{ViewCamera::Plan, S::PlanView}, Case{ViewCamera::PerspectivePlan, S::PerspectivePlan}})
    {
        view_.SetCabViewMode(c.mode);
        // Looks at all six items for each mode, so exactly one may be checked. In SecondCab, for
        // instance, Cab View must be checked and the other five not.
        for (int id : {S::CabView, S::ChaseView, S::TailView, S::RunbyView, S::PlanView, S::PerspectivePlan})
            EXPECT_EQ(Update(id).GetChecked(), id == c.checked) << int(c.mode) << " " << id;
    }
}

TEST_F(ViewSwitchCommandsTest, EachSpeedIsCheckedAtItsOwnValue)
{
    // A reset view runs at 1x.
    EXPECT_TRUE(Update(S::Speed1x).GetChecked());
    Choose(S::Speed5x);
    EXPECT_EQ(view_.GetSpeedFactor(), 5);
    EXPECT_TRUE(Update(S::Speed5x).GetChecked());
    EXPECT_FALSE(Update(S::Speed1x).GetChecked());
    // The speed was chosen from the menu, yet the button must show it as well.
    EXPECT_TRUE(ButtonChecked(S::Speed5x));
    EXPECT_FALSE(ButtonChecked(S::Speed2x));
    Click(S::Speed2x);
    EXPECT_EQ(view_.GetSpeedFactor(), 2);
    // Reads the bar directly, because ButtonChecked would update the buttons first and hide a late
    // change.
    EXPECT_TRUE(frame_->GetExtraBar(1)->GetToolToggled(S::Speed2x)) << "at once, not when the program idles";
    EXPECT_NE(frame_->GetMenuBar()->FindMenuItem("Simulation", "2x"), wxNOT_FOUND);
}

TEST_F(ViewSwitchCommandsTest, SoundAndControlMarkersAreProgramSettings)
{
    // Set outright so that the first choice is sure to turn the sound off, whatever the saved
    // settings hold.
    ProgramSettings.TrainSoundOn = 1;
    EXPECT_TRUE(Update(S::SoundOn).GetChecked());
    Choose(S::SoundOn);
    EXPECT_EQ(ProgramSettings.TrainSoundOn, 0);
    EXPECT_FALSE(Update(S::SoundOn).GetChecked());
    Choose(S::ControlMarkers);
    // The fallback is 1, so a 0 can only come from a value that was really written to the store.
    EXPECT_EQ(platform::ProgramSettingsStore().GetInt("General", "ControlMarkers", 1), 0) << "saved";
}

TEST_F(ViewSwitchCommandsTest, TheDiagnosticButtonsTurnTheirSwitchesOnAndOff)
{
    struct Case
    {
        int id;
        // Points at the global flag itself, so the test sees the change the click makes without
        // going through the view.
        bool* flag;
    };
    for (const Case c : {Case{S::DetailedStatistics, &Diagnostics::DetailedStatistics},
                         Case{S::TerrainBlockCheck, &Diagnostics::TerrainBlockCheck},
                         Case{S::ShorterCurveSteps, &CurveStepping::ShorterSteps},
                         Case{S::CachedAwsRamps, &Diagnostics::CacheAwsRamps},
                         Case{S::TimingList, &Diagnostics::TimingList}})
    {
        SCOPED_TRACE(c.id);
        // The flags outlive a test, so one left on elsewhere would turn the meaning of both clicks
        // round. The assertion stops at that point.
        ASSERT_FALSE(*c.flag);
        EXPECT_TRUE(ButtonEnabled(c.id));
        EXPECT_FALSE(ButtonChecked(c.id));
        Click(c.id);
        EXPECT_TRUE(*c.flag);
        EXPECT_TRUE(ButtonChecked(c.id));
        // The second click checks the way back and also leaves the global flag off for later
        // tests.
        Click(c.id);
        EXPECT_FALSE(*c.flag);
        EXPECT_FALSE(ButtonChecked(c.id));
    }
}

TEST_F(ViewSwitchCommandsTest, TheTimingSwitchSendsTheFollowedTrainToItsNextDeparture)
{
    // One timetable entry with one stop. At 10:30 the departure from Bay at 10:40 is still to
    // come, so it is the next one for a train standing there.
    document_->GetTimetable()->EntryFor("Stopper").SetText("Bay 10:40\r\n");
    document_->SetClock(10, 30, false);
    CTrain train(document_.get(), "", 100.0f, 100.0f, 0.0f);
    // The location has to match the place named in the timetable line.
    train.SetLocation("Bay");
    view_.SetFollowedTrain(&train);
    // Clicked twice, so the switch has been on and is off again when the train is examined.
    Click(S::TimingList);
    Click(S::TimingList);
    // The route takes the name of the timetable entry, and the start time comes from its stop:
    // 10:40 gives minute 40.
    EXPECT_EQ(train.GetRoute(), "Stopper");
    int hour = 0;
    int minute = 0;
    train.GetStartTime(hour, minute);
    EXPECT_EQ(minute, 40);
}

TEST_F(ViewSwitchCommandsTest, TheBarsButtonsWorkTheirCommandsAndThoseNotThereStayDisabled)
{
    // Every bar has buttons, each of a command.
    for (int index = 0; index < CMainFrame::ExtraBarCount; ++index)
        EXPECT_GT(frame_->GetExtraBar(index)->GetToolCount(), 1u) << ExtraBars()[index].name;

    // Pause is looked at while the simulation runs, since its button depends on that.
    view_.StartSimulation();
    EXPECT_TRUE(ButtonEnabled(EditCommand::Pause));
    Click(EditCommand::Pause);
    EXPECT_TRUE(view_.IsPaused());
    EXPECT_TRUE(ButtonEnabled(EditCommand::Run));
    // Step is enabled only while the simulation is paused; the check after Run shows it disabled
    // again.
    EXPECT_TRUE(ButtonEnabled(ViewCommand::Step)) << "while paused";
    Click(EditCommand::Run);
    EXPECT_FALSE(view_.IsPaused());
    EXPECT_FALSE(ButtonEnabled(ViewCommand::Step));

    EXPECT_FALSE(ButtonEnabled(EditCommand::ReverseTrain)) << "no train followed";
    EXPECT_TRUE(ButtonChecked(S::ShowTerrain));
    // Terrain is shown after a reset, so one click hides it and releases the button.
    Click(S::ShowTerrain);
    EXPECT_FALSE(view_.IsShowTerrain());
    EXPECT_FALSE(ButtonChecked(S::ShowTerrain));
    EXPECT_TRUE(ButtonEnabled(BarCommand::GenerateTerrain));
    // The terrain button chooses a tool, so both the button and the view's tool mode must change.
    Click(SceneryToolCommand::TerrainMode);
    EXPECT_TRUE(ButtonChecked(SceneryToolCommand::TerrainMode));
    EXPECT_EQ(view_.GetToolMode(), CTrackView::TerrainTool);

    // The button stays down as long as the options window is open. The second click closes the
    // window, so none is left for the destructor to deal with.
    Click(S::TrackOptions);
    EXPECT_TRUE(IsTrackOptionsWindowOpen(view_));
    EXPECT_TRUE(ButtonChecked(S::TrackOptions));
    Click(S::TrackOptions);
    EXPECT_FALSE(IsTrackOptionsWindowOpen(view_));
}

} // namespace
