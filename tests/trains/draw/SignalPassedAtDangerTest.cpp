#include "tests/render/HeadlessTrackView.h"
#include "tests/support/PacificOnAStraight.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/StandIns.h"

#include "app/ApplicationVersion.h"
#include "app/Cell.h"
#include "library/LibraryLists.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/Signal.h"
#include "trains/Train.h"
#include "trains/VehicleDynamics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace
{

// The test's host, except that while a box is open it runs what the
// toolkit runs then: the view's timer.
class TimerRunningHost final : public platform::Host
{
public:
    // The members are set in their declared order, so previous_, whose initialiser installs this
    // host, comes last, when the callback is ready to be called.
    TimerRunningHost(platform::Host& inner, std::function<void()> whileBoxOpen)
        : inner_(inner), whileBoxOpen_(std::move(whileBoxOpen)), previous_(platform::SetCurrentHost(this))
    {
    }
    // Puts back the host that was current at construction, so nested objects of this type must end
    // in the reverse of the order they were made in.
    ~TimerRunningHost() override { platform::SetCurrentHost(previous_); }
    // A copy would put the previous host back a second time when it ended.
    TimerRunningHost(const TimerRunningHost&) = delete;
    TimerRunningHost& operator=(const TimerRunningHost&) = delete;

    platform::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                        platform::MessageButtons buttons, platform::MessageIcon icon) override
    {
        // The inner host goes first, so the message is on record before the callback runs. The
        // caller gets the answer only afterwards, which to it is a box that stayed open that long.
        const platform::MessageAnswer answer = inner_.ShowMessage(text, caption, buttons, icon);
        whileBoxOpen_();
        return answer;
    }
    void Beep() override { inner_.Beep(); }
    void SetStatusText(int pane, const std::string& text) override { inner_.SetStatusText(pane, text); }
    void ShowProgress(const std::string& title) override { inner_.ShowProgress(title); }
    void AddProgressLine(const std::string& line) override { inner_.AddProgressLine(line); }
    void HideProgress() override { inner_.HideProgress(); }
    std::optional<std::string> ChooseOpenFile(const platform::FileDialogRequest& request) override
    {
        return inner_.ChooseOpenFile(request);
    }
    std::optional<std::string> ChooseSaveFile(const platform::FileDialogRequest& request) override
    {
        return inner_.ChooseSaveFile(request);
    }
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override
    {
        return inner_.ChooseFolder(title, startFolder);
    }
    void SetClipboardText(const std::string& text) override { inner_.SetClipboardText(text); }
    std::string GetClipboardText() override { return inner_.GetClipboardText(); }
    void ShowHelp(const std::string& topic) override { inner_.ShowHelp(topic); }

private:
    platform::Host& inner_;
    std::function<void()> whileBoxOpen_;
    platform::Host* previous_;
};

using SignalPassedAtDangerTest = HeadlessTrackView;

TEST_F(SignalPassedAtDangerTest, TheViewsTimerWaitsOutTheBox)
{
    constexpr float X = 1000.0f;
    constexpr float Y = 1000.0f;
    cNode* nodes[3] = {};
    // Nodes at y 1000, 1050 and 1100, joined by two links; the signal goes on the middle one.
    for (int i = 0; i < 3; ++i)
    {
        nodes[i] = new cNode(&document, X, Y + 50.0f * static_cast<float>(i));
        nodes[i]->SetHeading(0.0);
        document.GetCell(X, nodes[i]->GetY(), true)->AddNode(nodes[i]);
        if (i > 0)
            new cLink(&document, TrackLayingSettings{}, nodes[i - 1], nodes[i]);
    }
    auto* signal = new StandInFeature("Signal", 1);
    nodes[1]->AddFeature(signal);
    CTrain* train = document.AddTrain(std::make_unique<CTrain>(&document, "Loco", X, Y, 0.0f));
    ASSERT_TRUE(train->PutOnTrack(X, Y + 50.0f, 49.9f));
    train->SetRunning();
    train->SetCabDialog(OpenCab());
    train->SetSpeed(10.0f);

    // Both are written from inside the box, so they hold the state at that moment and not after
    // the tick.
    bool inStep = false;
    float distanceWhileOpen = 0.0f;
    // The five ticks run nested in the tick that raised the box. A further box would run this
    // again and add to the messages checked below.
    TimerRunningHost ticking(host,
                             [&]
                             {
                                 inStep = view.IsInStep();
                                 distanceWhileOpen = train->GetTrackDistance();
                                 for (int tick = 0; tick < 5; ++tick)
                                     TickAfter(40);
                             });
    view.StartSimulation();
    TickAfter(40);

    ASSERT_EQ(host.Messages(), std::vector<std::string>{"Signal Passed At Danger"});
    EXPECT_EQ(host.LastMessage().caption, "SPAD");
    // The box came up in the middle of the view's step, which is the very case the nested ticks
    // have to wait out.
    EXPECT_TRUE(inStep);
    // The ticks while the box was open moved nothing.
    EXPECT_EQ(train->GetTrackDistance(), distanceWhileOpen);
    // One call in all: the nested ticks did not work the signal again.
    EXPECT_EQ(signal->calls, std::vector<int>{1});
    // Once it closed the simulation runs on, and the signal is behind.
    TickAfter(40);
    EXPECT_GT(train->GetTrackDistance(), distanceWhileOpen);
    EXPECT_EQ(host.Messages().size(), 1u);
    train->SetCabDialog(nullptr);
}

// The starter library's Pacific and tender on a straight line north, its
// cab open with the regulator wide and the brake off, and two controlled
// signals ahead that no one clears.
class DrivingPastSignalsAtDangerTest : public HeadlessTrackView
{
protected:
    // The member home_ is set before this body runs, so VIREON_HOME already names the program
    // folder when the version and the library lists are read. Both are read before the train is
    // laid.
    DrivingPastSignalsAtDangerTest()
    {
        ReadProgramVersion();
        LoadLibraryLists();
        const PacificOnAStraight straight = LayPacificOnAStraight(document, 40, 50.0f);
        train = straight.train;
        // EXPECT, since googletest's ASSERT macros cannot be used in a constructor.
        for (const int at : {6, 20})
            EXPECT_TRUE(straight.SignalAt(document, at)->IsOn());
        train->SetRunning();
        train->SetCabDialog(OpenCab());
        train->SetCabLever(CabControl::Power, 100);
        train->SetCabLever(CabControl::Brake, 0);
        train->SetSpeed(5.0f);
        document.SetClock(12, 0, false);
    }
    // The layout is emptied before the library its train came from is unloaded, and home_ ends
    // only after this body.
    ~DrivingPastSignalsAtDangerTest() override
    {
        train->SetCabDialog(nullptr);
        document.OnNewDocument();
        UnloadLibrary();
        ProgramBuild = 0;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
    CTrain* train = nullptr;
};

// Running ahead, the first signal the driver passes at danger ends the run
// with its box: the person is back at the controls, the layout paused where
// the train was stopped, and no second box comes.
TEST_F(DrivingPastSignalsAtDangerTest, RunningAheadEndsAtTheFirstBox)
{
    view.RunAheadTo(12, 30);

    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Signal Passed At Danger"});
    EXPECT_FALSE(view.IsFastForwarding());
    EXPECT_TRUE(view.IsPaused());
    std::uint8_t hour = 0, minute = 0, second = 0;
    // The clock started at 12:00 and the run was to reach 12:30, so a reading below 12:02 means
    // more than 28 minutes were left unrun.
    document.GetClockHMS(hour, minute, second);
    EXPECT_EQ(hour, 12);
    EXPECT_LT(minute, 2) << "the run went on past the signal";
}

} // namespace
