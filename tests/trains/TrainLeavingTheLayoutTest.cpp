#include "tests/support/RecordingSoundSlots.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/TrainTrackFixture.h"

#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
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

    Document().ForgetTrain(train->GetNextVehicle());

    EXPECT_EQ(train->GetCabVehicle(), nullptr);
    EXPECT_EQ(other->GetFollowTarget(), nullptr);
}

TEST_F(TrainLeavingTheLayoutTest, EveryVehicleOfAMovingTrainStandsOnItsLinkAfterALoad)
{
    const auto line = StraightLine(6, 50.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[3], line[4], 30.0f);
    train->SetRunning();
    train->SetSpeed(10.0f);
    train->MarkFollowedFlag(true);
    platform::Archive out = platform::Archive::StoreToMemory();
    Document().SerializeLayout(out, false);
    const std::string bytes = out.Bytes();

    RecordingView view;
    const auto loaded = cTrackDoc::MakeTemporary();
    loaded->AddView(&view);
    platform::Archive in = platform::Archive::LoadFromMemory(bytes);
    ASSERT_TRUE(loaded->SerializeLayout(in, false));

    ASSERT_EQ(loaded->GetTrainList().size(), 1u);
    int vehicles = 0;
    for (const CTrain* vehicle = loaded->GetTrainList().front().get(); vehicle;
         vehicle = vehicle->GetNextVehicle(), ++vehicles)
    {
        SCOPED_TRACE(vehicles);
        float x = 0.0f;
        float y = 0.0f;
        vehicle->GetMidPoint(x, y);
        const cLink* under = loaded->FindLinkAt(x, y);
        ASSERT_NE(under, nullptr);
        const auto& occupants = under->GetOccupants();
        EXPECT_NE(std::find(occupants.begin(), occupants.end(), vehicle), occupants.end());
    }
    EXPECT_EQ(vehicles, 3);
}

} // namespace
