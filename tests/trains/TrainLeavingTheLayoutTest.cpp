/*
 * Checks that a train or vehicle going out of the layout leaves nothing behind, and that vehicles
 * are listed on the links beneath them after a load. The tests put trains on straight lines
 * through the shared fixture, then remove, forget, save, load or advance them, and read the
 * outcome from counters, train lists and link occupants. Views and sound slots are locals of a
 * test while the document belongs to the fixture, so a test that adds a view takes it off again at
 * its end.
 */
#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/TrainTrackFixture.h"

#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "features/Sink.h"
#include "platform/core/Archive.h"
#include "trains/CabWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// A cab window that notes when it goes.
class ClosingCab final : public CabWindow
{
public:
    explicit ClosingCab(int& closed) : closed_(closed) {}
    ~ClosingCab() override { ++closed_; }

    void BuildCabSliders(const CabControls&, CTrain*) override {}
    void ReadCabControls(CabControls&) override {}
    void SetSliderPercent(int, int) override {}
    void SetSliderFraction(int, double) override {}
    void ShowReadouts(const CabReadouts&) override {}
    void SetTrain(CTrain&) override {}

private:
    // Refers to a counter in the test body, so the window has to be destroyed while that body is
    // still running.
    int& closed_;
};

class TrainLeavingTheLayoutTest : public TrainTrackFixture
{
protected:
    // A build of the program that writes layouts; the globals a load
    // changes are put back afterwards.
    TrainLeavingTheLayoutTest() { ProgramBuild = 500; }
    ~TrainLeavingTheLayoutTest() override
    {
        // This also runs after a test that a fatal assertion cut short, so a clock step of 10 or a
        // loaded file version does not reach the next test.
        ClockStepSeconds = 1;
        ProgramBuild = 0;
        LayoutFileVersion = CurrentLayoutFileVersion;
        ResetDisplayRanges();
    }
};

TEST_F(TrainLeavingTheLayoutTest, ADeletedTrainFallsSilentAndItsCabWindowsClose)
{
    RecordingSoundSlots sounds;
    RecordingView view;
    view.SetSoundSlots(&sounds);
    view.SetCameraEye({Base, 0.0f, Base});
    Document().AddView(&view);
    const auto line = StraightLine(3, 50.0f);
    CTrain* train = Train({"Loco", "Wagon"}, line[1], line[2], 30.0f);
    CTrain* wagon = train->GetNextVehicle();
    train->PlayTrainSound(nullptr, TrainSoundKind::AwsCautionLoop, true);
    wagon->PlayTrainSound(nullptr, TrainSoundKind::AwsBell, false);
    ASSERT_EQ(sounds.OccupiedCount(), 2);
    int closed = 0;
    train->SetCabDialog(std::make_unique<ClosingCab>(closed));
    // The component has a vehicle of its own, reached through the wagon's component list and not
    // through GetNextVehicle. A removal that walked only the coupled vehicles would leave closed
    // at 1.
    wagon->AddComponent("Loco", 5.0f, false);
    wagon->GetComponents().front().vehicle->SetCabDialog(std::make_unique<ClosingCab>(closed));

    ASSERT_EQ(Document().RemoveTrain(train), 1);

    EXPECT_EQ(sounds.OccupiedCount(), 0);
    EXPECT_EQ(closed, 2) << "the component's window would uncouple part of the train back onto the layout";
    Document().RemoveView(&view);
}

TEST_F(TrainLeavingTheLayoutTest, AVehicleTakenOutIsNoLongerTheTrainsCabVehicle)
{
    const auto line = StraightLine(3, 50.0f);
    CTrain* train = Train({"Wagon", "Loco"}, line[1], line[2], 30.0f);
    ASSERT_EQ(train->FindCabVehicle(), train->GetNextVehicle());
    CTrain* other = Train({"Loco"}, line[0], line[1], 10.0f);
    other->SetFollowTarget(train->GetNextVehicle());

    // The argument is a vehicle from inside the train, not its head. The head's cab vehicle and
    // the other train's follow target both point to it, and both have to become null so that
    // neither outlives the vehicle.
    Document().ForgetTrain(train->GetNextVehicle());

    EXPECT_EQ(train->GetCabVehicle(), nullptr);
    EXPECT_EQ(other->GetFollowTarget(), nullptr);
}

TEST_F(TrainLeavingTheLayoutTest, EveryVehicleOfAMovingTrainStandsOnItsLinkAfterALoad)
{
    const auto line = StraightLine(6, 50.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[3], line[4], 30.0f);
    train->SetRunning();
    train->SetMaxSpeed(30.0f);
    train->SetSpeed(10.0f);
    train->MarkFollowedFlag(true);
    ASSERT_FALSE(train->IsStationary());
    const auto onTheirLinks = [](cTrackDoc& document)
    {
        ASSERT_EQ(document.GetTrainList().size(), 1u);
        int vehicles = 0;
        for (const CTrain* vehicle = document.GetTrainList().front().get(); vehicle;
             vehicle = vehicle->GetNextVehicle(), ++vehicles)
        {
            SCOPED_TRACE(vehicles);
            float x = 0.0f;
            float y = 0.0f;
            vehicle->GetMidPoint(x, y);
            // The link is looked up from the vehicle's midpoint, so the check does not depend on
            // any link the vehicle itself remembers.
            const cLink* under = document.FindLinkAt(x, y);
            ASSERT_NE(under, nullptr);
            const auto& occupants = under->GetOccupants();
            EXPECT_NE(std::find(occupants.begin(), occupants.end(), vehicle), occupants.end());
        }
        // Without this count a train that came back with fewer vehicles would pass the loop.
        EXPECT_EQ(vehicles, 3);
    };
    RecordingView view;

    {
        SCOPED_TRACE("layout file");
        platform::Archive out = platform::Archive::StoreToMemory();
        Document().SerializeLayout(out, false);
        const auto loaded = cTrackDoc::MakeTemporary();
        loaded->AddView(&view);
        platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
        ASSERT_TRUE(loaded->SerializeLayout(in, false));
        onTheirLinks(*loaded);
        loaded->RemoveView(&view);
    }
    {
        SCOPED_TRACE("position file");
        const std::string path = (folder_.Path() / "running.trkp").string();
        ASSERT_TRUE(Document().SavePosition(path, "Running"));
        Document().AddView(&view);
        // This load goes into the document that already holds the train, so the check for a single
        // listed train also shows that the loaded one replaces it and is not added beside it.
        ASSERT_TRUE(Document().LoadPosition(path));
        onTheirLinks(Document());
        Document().RemoveView(&view);
    }
}

// A train gathering speed runs into a sink on a line of short links, while
// a second train, listed after it, runs on a line of its own: watched at the
// view's tick and running ahead in whole seconds, the sink leaves its line
// clear, and the other train runs exactly as it does when the sink lets the
// first one by.
TEST_F(TrainLeavingTheLayoutTest, ATrainTakenOffBySinkLeavesItsLinksClearAndTheOthersTheirTicks)
{
    constexpr float ViewTick = 0.025f;
    constexpr int RunAheadStepSeconds = 10;
    for (const bool ahead : {false, true})
    {
        SCOPED_TRACE(ahead ? "running ahead" : "at the view's tick");
        const auto run = [&](bool sinkTakesIt)
        {
            // A new document for each run keeps the trains of the run before out of the expected 1
            // or 2.
            document_ = cTrackDoc::MakeTemporary();
            const auto line = StraightLine(30, 10.0f);
            CTrain* leaving = Train({"Loco", "Wagon", "Wagon"}, line[8], line[9], 5.0f);
            leaving->SetMaxSpeed(20.0f);
            leaving->SetRunning();
            int side = 0;
            int slot = 0;
            leaving->GetNodeSlots(side, slot);
            auto* sink = new cSink(&Document(), line[14]->GetX(), line[14]->GetY());
            line[14]->AddFeature(sink);
            // The sink is there in both runs and differs only in its side: the train's own side
            // takes the train, 1 - side lets it pass. The loco's centre starts 85 m up the line
            // and the sink is at 140 m, so there are 55 m to run.
            sink->SetUpDn(sinkTakesIt ? side : 1 - side);
            const auto other = StraightLine(40, 30.0f);
            CTrain* behind = Train({"Loco", "Wagon"}, other[1], other[2], 10.0f);
            behind->SetMaxSpeed(20.0f);
            behind->SetRunning();

            RecordingView view;
            view.SetFastForwarding(ahead);
            ClockStepSeconds = ahead ? RunAheadStepSeconds : 1;
            Document().AddView(&view);
            // Three rounds of RunAheadStepSeconds: one call each when running ahead, or 10 / 0.025
            // = 400 ticks each at the view's tick, 1200 in all.
            for (int step = 0; step < 3; ++step)
            {
                if (ahead)
                    Document().AdvanceSimulation(&view, 1.0f, false);
                else
                {
                    for (int tick = 0; tick < static_cast<int>(RunAheadStepSeconds / ViewTick); ++tick)
                        Document().AdvanceSimulation(&view, ViewTick, false);
                }
            }
            Document().RemoveView(&view);
            ClockStepSeconds = 1;

            EXPECT_EQ(Document().GetTrainList().size(), sinkTakesIt ? 1u : 2u);
            if (sinkTakesIt)
            {
                // Each link is found from the node before it, so the 30 nodes give 29 links to
                // check.
                for (std::size_t i = 1; i < line.size(); ++i)
                {
                    const cLink* link = line[i - 1]->LinkToward(line[i]->GetX(), line[i]->GetY());
                    EXPECT_TRUE(link && link->GetOccupants().empty()) << "link " << i;
                }
            }
            // How far north it has run: each run lays its lines further east.
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            behind->GetCentre(x, y, z);
            return y;
        };
        const float passedBy = run(false);
        const float taken = run(true);
        // Compared exactly, because this train should go through the same steps in both runs. One
        // tick lost at 20 m/s would leave it 0.5 m short.
        EXPECT_EQ(taken, passedBy) << "the train behind lost a tick";
    }
}

} // namespace
