#include "render/TickRate.h"

#include "app/ApplicationVersion.h"
#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/RunToDistance.h"
#include "script/LayoutScript.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

TEST(TickSecondsTest, SpeedFactorMultipliesBeforeTheTwoSecondCap)
{
    struct Case
    {
        std::uint32_t elapsed;
        int factor;
        float dt;
    };
    for (const Case c :
         {Case{3000, 1, 2.0f}, Case{300, 5, 1.5f}, Case{500, 5, 2.0f}, Case{25, 1, 0.025f}, Case{0, 2, 0.0f}})
    {
        EXPECT_FLOAT_EQ(TickSeconds(c.elapsed, c.factor), c.dt) << c.elapsed << " ms at " << c.factor;
    }
}

TEST(RunToDistanceTest, StopsOnTheTickWhoseMoveExceedsWhatIsLeft)
{
    struct Case
    {
        float previous, now, target;
        bool stops;
    };
    for (const Case c : {
             Case{90.0f, 101.0f, 100.0f, true}, // passed it going up
             Case{110.0f, 99.0f, 100.0f, true}, // passed it going down
             Case{90.0f, 96.0f, 100.0f, true},  // moved 6 with 4 left
             Case{90.0f, 93.0f, 100.0f, false}, // moved 3 with 7 left
             Case{90.0f, 91.0f, 50.0f, false},  // moving away from a target behind
             Case{52.0f, 49.0f, 50.0f, true},   // reached the target behind
         })
    {
        EXPECT_EQ(PassesTarget(c.previous, c.now, c.target), c.stops) << c.previous << " -> " << c.now;
    }
}

using TrackViewTest = HeadlessTrackView;

TEST_F(TrackViewTest, InitGivesEveryOptionAndTheCameraTheirDefaults)
{
    view.SetSpeedFactor(5);
    view.Options().showTerrain = 0;
    view.Options().fogColour = 0x123456;
    view.SetViewCentre(1.0f, 2.0f, 3.0f);
    view.SetToolMode(5);
    view.OnSize(100, 100, 100, 100);
    view.SetMarker(1, 5.0f, 6.0f);
    view.SetMarker(2, 7.0f, 8.0f);
    view.SetSelectionCorners({1.0f, 2.0f, 3.0f, 4.0f});
    view.SetOverlayShown(true);
    view.SetGhostTrainMode(true);

    view.Init();

    EXPECT_FLOAT_EQ(view.GetCamera().distance, 25.0f);
    EXPECT_EQ(view.GetFocusPoint(), (std::array<float, 3>{20000, 20000, 0}));
    EXPECT_EQ(view.GetSpeedFactor(), 1);
    EXPECT_EQ(view.GetFogColour(), 0x80A0B0u);
    EXPECT_EQ(view.GetResizeCountdown(), -1);
    EXPECT_EQ(view.GetToolMode(), 0);
    EXPECT_EQ(view.GetMarker(1)[0], -1.0f);
    EXPECT_EQ(view.GetMarker(2)[0], -1.0f);
    EXPECT_EQ(view.GetSelectionCorners()[0], -1.0f) << "no area begun";
    EXPECT_EQ(view.GetSelectionCorners()[2], -1.0f);
    EXPECT_FALSE(view.IsOverlayShown());
    EXPECT_FALSE(view.IsGhostTrainMode());
    EXPECT_FALSE(view.IsShuntMovePending());
    const ViewOptions& options = view.GetOptions();
    for (const std::int32_t on :
         {options.showTerrain, options.showScenery, options.showOhle, options.toDoMarkers, options.labels,
          options.fogOn, std::int32_t{options.variableLighting}})
    {
        EXPECT_EQ(on, 1);
    }
    EXPECT_EQ(options.trackAids, 0);
    EXPECT_EQ(options.headUpDisplay, 0);
    // The device survives a reset.
    EXPECT_NE(view.GetDevice(), nullptr);
}

TEST_F(TrackViewTest, TheDeviceIsResizedOnTheTenthTickAfterTheLastSizeChange)
{
    const int before = Device().CountCalls("Reset");
    const auto resets = [this, before] { return Device().CountCalls("Reset") - before; };
    view.OnSize(800, 600, 800, 600);
    EXPECT_EQ(view.GetResizeCountdown(), 10);
    for (int tick = 1; tick <= 9; ++tick)
        TickAfter(25);
    EXPECT_EQ(resets(), 0);
    // A second size change within the count starts it again.
    view.OnSize(700, 500, 700, 500);
    for (int tick = 1; tick <= 9; ++tick)
        TickAfter(25);
    EXPECT_EQ(resets(), 0);
    TickAfter(25);
    EXPECT_EQ(resets(), 1);
    // And only once.
    for (int tick = 0; tick < 20; ++tick)
        TickAfter(25);
    EXPECT_EQ(resets(), 1);
}

TEST_F(TrackViewTest, PausedTicksFreezeTheClockAndRunningTicksAdvanceIt)
{
    view.StartSimulation();
    EXPECT_EQ(window.timerPeriod, 25);
    std::uint8_t hour = 0, minute = 0, second = 0;
    document.GetClockHMS(hour, minute, second);
    const int start = second;

    TickAfter(1500);
    document.GetClockHMS(hour, minute, second);
    EXPECT_EQ(second, (start + 1) % 60);

    view.PauseSimulation();
    TickAfter(3000);
    TickAfter(3000);
    document.GetClockHMS(hour, minute, second);
    EXPECT_EQ(second, (start + 1) % 60);
    EXPECT_TRUE(view.IsPaused());

    // The step after running again measures from the last tick, not from
    // the pause.
    view.RunSimulation();
    TickAfter(600);
    document.GetClockHMS(hour, minute, second);
    EXPECT_EQ(second, (start + 2) % 60);
}

TEST_F(TrackViewTest, ATickDuringALoadPausesTheView)
{
    view.StartSimulation();
    document.SetSuspended(true);
    TickAfter(25);
    EXPECT_TRUE(view.IsPaused());
    document.SetSuspended(false);
}

// The timer fires every 25 ms whether or not the view could draw that
// often; the pane counts the frames that reached the screen.
TEST_F(TrackViewTest, TheFrameRatePaneCountsFramesPresentedNotTicks)
{
    view.StartSimulation();
    const auto pane = [&] { return host.StatusTexts(StatusPane::IndexOf(StatusPane::FrameRateId)).back(); };
    TickAfter(25);
    for (int tick = 1; tick <= 40; ++tick)
    {
        if (tick % 2 == 0)
            view.RenderFrame();
        TickAfter(25);
    }
    EXPECT_EQ(pane(), "20.0fps") << "20 frames in the second's 40 ticks";

    for (int tick = 1; tick <= 40; ++tick)
        TickAfter(25);
    EXPECT_EQ(pane(), "0.0fps") << "a second without a frame";
}

// A script whose per-second event opens a box: while it is open the
// toolkit delivers the view's timer ticks.
class BoxOpeningScript final : public LayoutScript
{
public:
    explicit BoxOpeningScript(std::function<void()> box) : box_(std::move(box)) {}
    int events = 0;

    void SetDocument(cTrackDoc*) override {}
    void Load(const std::string&) override {}
    void RunMacro(const std::string&) override {}
    void RunFunction(const std::string&, CTrain*, const std::string&) override {}
    void OnTimer() override
    {
        ++events;
        box_();
    }
    void OnGlobalTrain(CTrain*) override {}
    void SerializeVariables(platform::Archive&) override {}

private:
    std::function<void()> box_;
};

// Whether the step came from the view's tick or from Step (F10), the ticks
// a box opened inside it delivers neither step nor autosave.
TEST_F(TrackViewTest, TicksWhileTheStepHasABoxOpenNeitherStepNorAutosave)
{
    struct Case
    {
        const char* name;
        std::function<void(CTrackView&)> step;
    };
    const Case cases[] = {
        {"the view's tick",
         [this](CTrackView& running)
         {
             running.StartSimulation();
             TickAfter(1500);
         }},
        {"Step",
         [](CTrackView& paused)
         {
             paused.OnPause();
             paused.StepOnce();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TemporaryFolder home;
        const ScopedEnvironment programFolder("VIREON_HOME", home.Path().string());
        // An autosave is long due.
        clock.SetTickCount(clock.TickCount() + 1'000'000);
        bool sawStep = false;
        bool autosaved = false;
        auto script = std::make_unique<BoxOpeningScript>(
            [&]
            {
                sawStep = view.IsInStep();
                // Long enough that another clock second would be due if the
                // nested ticks ran the step.
                for (int tick = 0; tick < 5; ++tick)
                    TickAfter(2000);
                autosaved = std::filesystem::exists(home.Path() / "autosave.trk3");
            });
        BoxOpeningScript& events = *script;
        document.SetDocumentScript(std::move(script));

        c.step(view);

        EXPECT_TRUE(sawStep);
        EXPECT_FALSE(autosaved);
        EXPECT_EQ(events.events, 1);
        EXPECT_FALSE(view.IsInStep());
        // The next step runs the next second.
        view.StartSimulation();
        TickAfter(1000);
        EXPECT_EQ(events.events, 2);
        view.OnPause();
        document.SetDocumentScript(std::unique_ptr<LayoutScript>());
    }
}

// The view of a program that writes and reads layout files.
class TrackViewOpeningLayoutsTest : public HeadlessTrackView
{
protected:
    TrackViewOpeningLayoutsTest() { ReadProgramVersion(); }
    ~TrackViewOpeningLayoutsTest() override { ProgramBuild = 0; }
};

// A layout replaced while another ran, and paused (F9) as the load ends: the
// clock pane shows the time of the layout now open, and Step goes on from it.
TEST_F(TrackViewOpeningLayoutsTest, TheClockPaneShowsTheTimeOfTheLayoutNowOpen)
{
    const TemporaryFolder folder;
    const std::string saved = (folder.Path() / "quarter past nine.trk3").string();
    document.SetClock(9, 15, false);
    ASSERT_TRUE(document.SaveLayout(saved)) << ::testing::PrintToString(host.Messages());
    const std::string damaged = folder.Write("damaged.trk3", "not a layout").string();
    const auto pane = [this]
    {
        const std::vector<std::string> texts = host.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId));
        return texts.empty() ? std::string() : texts.back();
    };

    struct Case
    {
        const char* name;
        std::function<void()> replace;
        const char* shown;
        const char* stepped;
    };
    const Case cases[] = {
        {"a layout opened", [&] { EXPECT_TRUE(document.OpenLayout(saved)); }, "09:15:00", "09:15:01"},
        // A new layout is left in its place.
        {"a file refused", [&] { EXPECT_FALSE(document.OpenLayout(damaged)); }, "12:00:00", "12:00:01"},
        {"a new layout", [&] { document.OnNewDocument(); }, "12:00:00", "12:00:01"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.SetClock(12, 6, false);
        view.StartSimulation();
        for (int tick = 0; tick < 100 && pane() != "12:06:07"; ++tick)
            TickAfter(250);
        ASSERT_EQ(pane(), "12:06:07");

        c.replace();
        view.PauseSimulation();
        TickAfter(25);
        EXPECT_EQ(pane(), c.shown);

        view.StepOnce();
        EXPECT_EQ(pane(), c.stepped);
    }
}

TEST_F(TrackViewTest, TheScreenSaverIsKeptAwayOnceAMinuteWhenAsked)
{
    view.StartSimulation();
    clock.SetTickCount(59000);
    for (int tick = 0; tick < 120; ++tick)
        TickAfter(25);
    EXPECT_EQ(window.screenSaverPokes, 0);

    ProgramSettings.PreventSaver = 1;
    clock.SetTickCount(119000);
    for (int tick = 0; tick < 120; ++tick)
        TickAfter(25);
    ProgramSettings.PreventSaver = 0;
    EXPECT_EQ(window.screenSaverPokes, 1);
}

TEST_F(TrackViewTest, TheContextMenuPausesARunningSimulationWhileItIsOpen)
{
    bool pausedWhileOpen = false;
    window.whileMenuOpen = [&] { pausedWhileOpen = view.IsPaused(); };
    view.StartSimulation();
    view.OnContextMenu(10, 10);
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_FALSE(view.IsPaused());

    // A paused simulation stays paused.
    view.PauseSimulation();
    view.OnContextMenu(10, 10);
    EXPECT_TRUE(view.IsPaused());
}

// The menu's Run and Pause go by the simulation as it was before the menu
// paused it, and a Pause chosen there outlasts the menu.
TEST_F(TrackViewTest, TheContextMenusRunAndPauseGoByTheSimulationAsItWas)
{
    bool canRun = true;
    bool canPause = false;
    window.whileMenuOpen = [&]
    {
        canRun = view.CanRun();
        canPause = view.CanPause();
    };
    view.StartSimulation();
    view.OnContextMenu(10, 10);
    EXPECT_FALSE(canRun);
    EXPECT_TRUE(canPause);

    window.whileMenuOpen = [&] { view.PauseFromMenu(); };
    view.OnContextMenu(10, 10);
    EXPECT_TRUE(view.IsPaused());

    window.whileMenuOpen = [&]
    {
        canRun = view.CanRun();
        canPause = view.CanPause();
        view.OnRun();
    };
    view.OnContextMenu(10, 10);
    EXPECT_TRUE(canRun);
    EXPECT_FALSE(canPause);
    EXPECT_FALSE(view.IsPaused());
}

// The menu is raised on the right press, before the release: its commands
// must already act on the point under the pointer.
TEST_F(TrackViewTest, TheContextMenuActsOnThePointItWasRaisedAt)
{
    view.OnRButtonUp(100, 100);
    const std::array<float, 2> first = view.GetLastClickedPoint();
    std::array<float, 2> atMenu{};
    window.whileMenuOpen = [&] { atMenu = view.GetLastClickedPoint(); };

    view.OnContextMenu(300, 200);
    view.OnRButtonUp(300, 200);

    EXPECT_NE(atMenu, first);
    EXPECT_EQ(view.GetLastClickedPoint(), atMenu);
}

TEST_F(TrackViewTest, RunWhileRunningSendsTheFollowedTrainOffUnlessItWaitsForItsDeparture)
{
    CTrain held(&document, "Loco", 0.0f, 0.0f, 20.0f);
    held.SetStateCode(30);
    view.SetFollowedTrain(&held);

    view.PauseSimulation();
    view.OnRun();
    EXPECT_FALSE(view.IsPaused());
    EXPECT_EQ(held.GetStateCode(), 30) << "Run after a pause only runs the clock again";

    view.OnRun();
    EXPECT_EQ(held.GetStateCode(), 0);
    EXPECT_GT(held.GetSpeed(), 0.0f);

    CTrain waiting(&document, "Loco", 0.0f, 0.0f, 20.0f);
    waiting.SetStateCode(30);
    waiting.SetDepartureTime(10, 55);
    ASSERT_TRUE(waiting.IsWaitingForDeparture());
    view.SetFollowedTrain(&waiting);
    view.OnRun();
    EXPECT_EQ(waiting.GetStateCode(), 30);
    view.SetFollowedTrain(nullptr);
}

TEST_F(TrackViewTest, RunToDistanceStopsAtTheMarkRunningTowardsTheZeroPoint)
{
    // The zero point lies beyond the north node: running north the train
    // comes nearer to it.
    constexpr float Base = 1000.0f;
    auto* south = new cNode(&document, Base, Base);
    auto* north = new cNode(&document, Base, Base + 100.0f);
    for (cNode* node : {south, north})
    {
        node->SetHeading(0.0);
        document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
    }
    new cLink(&document, TrackLayingSettings{}, south, north);
    south->SetDistanceFromZero(200.0f);
    north->SetDistanceFromZero(100.0f);
    CTrain train(&document, "Loco", Base, Base, 20.0f);
    int end = 0;
    int slot = 0;
    ASSERT_NE(south->ConnectionToward(north->GetX(), north->GetY(), end, slot), nullptr);
    const auto standAt = [&](float along) { train.SetStartPlacement(Base, Base, end, slot, along); };
    standAt(40.0f);
    view.SetFollowedTrain(&train);
    view.StartSimulation();
    view.RunToDistance(150.0f);

    standAt(44.0f);
    TickAfter(25);
    EXPECT_FALSE(view.IsPaused()) << "6 m short of the mark";
    standAt(49.0f);
    TickAfter(25);
    EXPECT_TRUE(view.IsPaused()) << "1 m short, nearer than the last move";
    view.CancelRunToDistance();

    // Following the rear vehicle, the mark is measured at that vehicle, 20 m
    // behind the head.
    auto* rear = new CTrain(&document, "Loco", Base, Base, 20.0f);
    train.SetNextVehicle(rear);
    rear->SetPrevVehicle(&train);
    const auto consistAt = [&](float along)
    {
        rear->SetStartPlacement(Base, Base, end, slot, along);
        standAt(along + 20.0f);
    };
    consistAt(40.0f);
    view.SetFollowedTrain(rear);
    view.StartSimulation();
    view.RunToDistance(150.0f);
    consistAt(44.0f);
    TickAfter(25);
    EXPECT_FALSE(view.IsPaused()) << "the followed vehicle is 6 m short of the mark";
    consistAt(49.0f);
    TickAfter(25);
    EXPECT_TRUE(view.IsPaused()) << "the head passed the mark before the run began";
    view.CancelRunToDistance();
    view.SetFollowedTrain(nullptr);
}

TEST_F(TrackViewTest, TheDeviceGoesWithItsWindow)
{
    ASSERT_NE(view.GetDevice(), nullptr);
    view.SetWindow(nullptr);
    EXPECT_EQ(view.GetDevice(), nullptr);
    // A view without a window says so when asked for a device.
    view.InitD3D(0);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Window handle error"});
}

// A light hardness chosen in an earlier run lights the first frames already.
TEST_F(TrackViewTest, TheNewDeviceLightsWithTheStoredHardness)
{
    xDirectX::SetLightHardness(0);
    ProgramSettings.LightHardness = 60;
    view.SetWindow(nullptr);
    view.SetWindow(&window);
    view.InitD3D(0);
    ASSERT_NE(view.GetDevice(), nullptr);
    view.GetDevice()->SetSunLight(1.0f, 0.0f, 0.0f, 200, 0);
    EXPECT_FLOAT_EQ(Device().lights[0].diffuse.r, 0.4f);

    xDirectX::SetLightHardness(ProgramSettingValues{}.LightHardness);
}

} // namespace
