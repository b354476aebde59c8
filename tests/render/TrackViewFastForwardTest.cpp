#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "library/LibraryLists.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/sound/OpenAlSoundSlots.h"
#include "platform/sound/SoundOutput.h"
#include "render/Device.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TrainPlaces.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/StandIns.h"
#include "trains/EditTrainWindow.h"

namespace
{

struct ClockReading
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const ClockReading&) const = default;
};

void PrintTo(const ClockReading& clock, std::ostream* out)
{
    *out << platform::Format("%02d:%02d:%02d", clock.hour, clock.minute, clock.second);
}

class TrackViewFastForwardTest : public HeadlessTrackView
{
protected:
    TrackViewFastForwardTest()
    {
        ReadProgramVersion();
        LoadLibraryLists();
    }
    ~TrackViewFastForwardTest() override
    {
        view.StopWorker();
        document.OnNewDocument();
        UnloadLibrary();
        ProgramBuild = 0;
    }

    ClockReading Clock() const
    {
        std::uint8_t hour = 0, minute = 0, second = 0;
        document.GetClockHMS(hour, minute, second);
        return {hour, minute, second};
    }
    std::string ClockPane() const
    {
        const std::vector<std::string> texts = host.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId));
        return texts.empty() ? std::string() : texts.back();
    }
    // The view's ticks until the clock reads `until`, and `beyond` more.
    void WatchUntil(const ClockReading& until, int beyond = 0)
    {
        for (int tick = 0; tick < 24 * 60 * 60 * 40 && Clock() != until; ++tick)
            document.AdvanceSimulation(&view, ViewTick, false);
        ASSERT_EQ(Clock(), until);
        for (int tick = 0; tick < beyond; ++tick)
            document.AdvanceSimulation(&view, ViewTick, false);
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
};

// Fast Forward ends on the minute asked for, from whatever second it starts
// at: the clock and its pane read hh:mm:00, the trains stand where watching
// them run until the clock turns to that minute leaves them, and a Step goes
// on from there.
TEST_F(TrackViewFastForwardTest, TheRunEndsOnTheAskedMinuteWhereWatchingItRunEnds)
{
    struct Case
    {
        const char* name;
        ClockReading set;
        // Where the run starts: the view's ticks from `set` until the clock
        // reads `start`, and `beyond` ticks more, into the next second.
        ClockReading start;
        int beyond;
        ClockReading asked;
    };
    const Case cases[] = {
        {"a layout just opened", {12, 0, 0}, {12, 0, 0}, 0, {12, 4, 0}},
        {"paused in the middle of a second", {12, 0, 0}, {12, 0, 2}, 17, {12, 4, 0}},
        {"paused at the last second of a minute", {12, 0, 0}, {12, 0, 59}, 39, {12, 4, 0}},
        {"over midnight", {23, 59, 0}, {23, 59, 30}, 5, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto start = [&]
        {
            platform::ProgramRandom().Seed(7);
            ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT))
                << ::testing::PrintToString(host.Messages());
            ASSERT_FALSE(document.GetTrainList().empty());
            document.SetClock(c.set.hour, c.set.minute, false);
            WatchUntil(c.start, c.beyond);
        };

        start();
        WatchUntil(c.asked);
        const std::vector<TrainPlace> watched = TrainPlaces(document);
        // Every train runs on: a second's run more or less would carry it
        // past the tolerance.
        for (const auto& train : document.GetTrainList())
            EXPECT_GT(train->GetSpeed() * 1.0f, RunAheadTolerance);

        start();
        view.RunAheadTo(c.asked.hour, c.asked.minute);
        EXPECT_EQ(Clock(), c.asked);
        EXPECT_EQ(ClockPane(), platform::Format("%02d:%02d:00", c.asked.hour, c.asked.minute));
        const std::vector<TrainPlace> ahead = TrainPlaces(document);
        ASSERT_EQ(ahead.size(), watched.size());
        for (std::size_t train = 0; train < watched.size(); ++train)
            EXPECT_LT(Apart(ahead[train], watched[train]), RunAheadTolerance) << "train " << train;

        view.StepOnce();
        const ClockReading next{c.asked.hour, c.asked.minute, 1};
        EXPECT_EQ(Clock(), next);
        EXPECT_EQ(ClockPane(), platform::Format("%02d:%02d:01", c.asked.hour, c.asked.minute));
    }
}

// Nothing is heard while the run lasts: the engines that sounded as it
// began fall silent, and nothing starts on the way. At its end the engines
// sound as they work where it left them, also where none had sounded yet.
TEST_F(TrackViewFastForwardTest, NothingIsHeardWhileTheRunLasts)
{
    std::unique_ptr<platform::sound::SoundOutput> output = platform::sound::SoundOutput::OpenLoopback(44100);
    if (!output)
        GTEST_SKIP() << "OpenAL Soft's loopback device is missing";
    view.GetDevice()->InitSound(std::move(output));
    platform::sound::OpenAlSoundSlots& sound = view.GetDevice()->GetSound();
    const auto sounding = [&sound]
    {
        int playing = 0;
        for (int slot = 0; slot < platform::sound::SoundSlotCount; ++slot)
            playing += sound.IsPlaying(slot) ? 1 : 0;
        return playing;
    };
    struct Case
    {
        const char* name;
        // The view's ticks before the run.
        int watched;
    };
    for (const Case c : {Case{"heard as the run begins", 40 * 20}, Case{"a layout just opened", 0}})
    {
        SCOPED_TRACE(c.name);
        sound.ReleaseSounds();
        ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
        document.SetClock(12, 0, false);
        view.StartSimulation();
        for (int tick = 0; tick < c.watched && sounding() == 0; ++tick)
            TickAfter(25);
        ASSERT_EQ(sounding() > 0, c.watched > 0);

        int steps = 0;
        int heard = 0;
        host.OnEventsLetThrough(
            [&]
            {
                ++steps;
                heard = std::max(heard, sounding());
            });
        view.RunAheadTo(12, 30);
        host.OnEventsLetThrough(nullptr);

        EXPECT_GT(steps, 100);
        EXPECT_EQ(heard, 0);
        EXPECT_GT(sounding(), 0) << "the engines are heard at the run's end";
    }
}

// A script that sets the clock past the time asked ends the run there,
// rather than sending it round to that time on the next day; one that sets
// it back runs on up to the time.
TEST_F(TrackViewFastForwardTest, AScriptSettingTheClockPastTheTimeEndsTheRun)
{
    struct Case
    {
        const char* name;
        const char* set;
        ClockReading endsAt;
    };
    const Case cases[] = {
        {"past the time", "12, 45", {12, 45, 0}},
        {"back", "11, 0", {12, 30, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.SetClock(12, 0, false);
        document.SetDocumentScript(std::string("Init()\n{\nint n;\n}\nOnTimer()\n{\nn++;\nif(n == 300)\n"
                                               "Document.SetTime(") +
                                   c.set + ");\n}\n");

        view.RunAheadTo(12, 30);

        // The step that set the clock runs its other seconds on from there.
        ClockReading ended = Clock();
        ended.second = 0;
        EXPECT_EQ(ended, c.endsAt);
        EXPECT_FALSE(view.IsFastForwarding());
    }
}

// An Edit Train window that keeps the read-outs it was last given.
class ShowingEditWindow final : public EditTrainWindow
{
public:
    void ShowFields(const EditTrainFields& fields) override { fields_ = fields; }
    void ShowRoute(const std::string& route) override { fields_.route = route; }
    EditTrainFields ReadFields() override { return fields_; }
    void ShowReadouts(const EditTrainReadouts& readouts) override { shown = readouts; }
    void SetTrain(CTrain&) override {}
    void BringForward() override {}

    EditTrainReadouts shown;

private:
    EditTrainFields fields_;
};

// The train's Edit Train and cab windows are left as they are while the run
// lasts, and show where it ended as it ends.
TEST_F(TrackViewFastForwardTest, TheRunsEndShowsTheTrainInItsWindows)
{
    ShowingEditWindow* edit = nullptr;
    FullPowerCab* cab = nullptr;
    SetEditTrainWindowMaker(
        [&edit](CTrain&)
        {
            auto window = std::make_unique<ShowingEditWindow>();
            edit = window.get();
            return window;
        });
    SetCabWindowMaker(
        [&cab](CTrain&, LayoutView*)
        {
            auto window = std::make_unique<FullPowerCab>();
            cab = window.get();
            return window;
        });
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    document.SetClock(12, 0, false);
    CTrain* train = document.GetTrainList().front().get();
    train->OpenEditDialog();
    train->OpenCab(&view);
    SetEditTrainWindowMaker({});
    SetCabWindowMaker({});
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(cab, nullptr);
    const EditTrainReadouts editBefore = edit->shown;
    const CabReadouts cabBefore = cab->shown;

    view.RunAheadTo(12, 2);
    EXPECT_NE(train->GetSpeed(), 0.0f);
    EXPECT_NE(cab->shown.speed, cabBefore.speed);
    EXPECT_EQ(cab->shown, train->GetCabReadouts());
    EXPECT_NE(edit->shown.speed, editBefore.speed);
    EXPECT_EQ(edit->shown, train->GetEditReadouts());
    train->CloseEditDialog();
    train->CloseCabDialog();
}

// Running ahead the sun stays where it stood; the run's end lights the layout
// for the time it reached.
TEST_F(TrackViewFastForwardTest, TheRunLightsTheLayoutForTheTimeItReached)
{
    document.SetClock(12, 0, false);
    const platform::gfx::Vector3 noon = view.GetDevice()->GetSunDirection();

    view.RunAheadTo(18, 0);
    const platform::gfx::Vector3 reached = view.GetDevice()->GetSunDirection();
    EXPECT_NE(reached, noon);
    document.SetClock(18, 0, false);
    EXPECT_EQ(reached, view.GetDevice()->GetSunDirection());
}

} // namespace
