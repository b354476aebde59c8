/*
 * Runs script statements on trains that stand on a layout and checks the vehicles afterwards.
 * AddTrain() returns the front vehicle and GetNextVehicle() leads from there towards the rear, so
 * a script can be bound to a vehicle in the middle of a train as well. The order is load, bind,
 * run: a variable has to be declared by the loaded script before an object can be put into it.
 */
#include "tests/script/ScriptLayoutFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"
#include "trains/VehicleDynamics.h"

#include <array>

namespace
{

using Kind = ScriptObjects::Kind;

class TrainMethodsTest : public ScriptLayoutFixture
{
protected:
    // Runs the body with "tr" bound to the train.
    void RunOn(CTrain* train, const std::string& body, const std::string& declarations = {})
    {
        // Loads a new script at each call, so tr has to be bound again even for the same train.
        Load("train tr;\n" + declarations, body);
        Bind("tr", Kind::Train, train);
        RunF();
    }
};

TEST_F(TrainMethodsTest, SettersReachTheVehicle)
{
    CTrain* train = AddTrain({"Loco", "Coach"});
    CTrain* coach = train->GetNextVehicle();
    // A stop with a known x of 1100, so that the -1 found after the run shows it was dropped.
    train->SetTimetableStop({"Leeds", 600, 1100.0f, 1000.0f});
    // Indices 30 and -1 of SetParam are out of range and are passed over without a message. The
    // destination indicator and the maximum speed are read back from the coach, as they must reach
    // the vehicles behind too.
    RunOn(train,
          "tr.SetRoute(\"Up \" + \"Fast\");\ntr.SetLimit(12.5);\ntr.SetDOS(1);\ntr.SetParam(3, 7.5);\n"
          "tr.SetParam(30, 9);\ntr.SetParam(-1, 9);\ntr.SetStartTime(7, 45);\ntr.SetNote(\"late\");\n"
          "tr.SetShuntDest(\"Yard\");\ntr.SetPans(0, 1);\ntr.PlaySound(\"horn\");\ntr.SetPropelStock(1);\n"
          "tr.SetDestinationIndicator(\"Town\");\ntr.SetTrainMax(30);\ntr.SetLimitAt(5, 1100, 1000);");
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(train->GetRoute(), "Up Fast");
    EXPECT_FLOAT_EQ(train->GetSpeedLimit(), 12.5f);
    EXPECT_EQ(train->GetDriveOnSight(), 1);
    EXPECT_FLOAT_EQ(train->GetParam(3), 7.5f);
    int hour = 0;
    int minute = 0;
    train->GetStartTime(hour, minute);
    EXPECT_EQ(hour * 100 + minute, 745);
    EXPECT_EQ(train->GetNote(), "late");
    EXPECT_EQ(train->GetShuntDestination(), "Yard");
    EXPECT_EQ(train->GetPantographWanted(0), 0);
    EXPECT_EQ(train->GetPantographWanted(1), 1);
    EXPECT_TRUE(train->IsSoundRequested());
    EXPECT_EQ(train->GetRequestedSound(), "horn");
    // Only the propelling bit changes.
    EXPECT_TRUE(train->IsPropelling());
    EXPECT_FALSE(train->IsShunting());
    EXPECT_EQ(coach->GetDestinationIndicator(), "Town");
    // The next timetabled stop is looked up again.
    EXPECT_EQ(train->GetTimetableStop().x, -1.0f);
    EXPECT_FLOAT_EQ(coach->GetMaxSpeed(), 30.0f);
    // All three values of SetLimitAt arrive.
    bool targetSet = false;
    // Slot 0 is left out and any other may hold the target. Speed, x and y are compared within one
    // slot, so values spread over several do not count.
    for (int slot = 1; slot < CTrain::SpeedTargetCount; ++slot)
    {
        const CTrain::SpeedTarget& target = train->GetSpeedTarget(slot);
        targetSet = targetSet || (target.speed == 5.0f && target.x == 1100.0f && target.y == 1000.0f);
    }
    EXPECT_TRUE(targetSet);
}

TEST_F(TrainMethodsTest, Controls)
{
    CTrain* train = AddTrain({"Loco"});
    std::array<std::uint8_t, CabControl::Count> before{};
    for (int n = 0; n < CabControl::Count; ++n)
        before[static_cast<std::size_t>(n)] = train->GetControl(n);
    // Both numbers lie just outside the range, whose last control is 15, and must leave the
    // controls as they were.
    RunOn(train, "tr.SetControl(16, 40);\ntr.SetControl(-1, 40);");
    for (int n = 0; n < CabControl::Count; ++n)
        EXPECT_EQ(train->GetControl(n), before[static_cast<std::size_t>(n)]) << n;

    // Control 5 is the combined lever. At 80 it puts power at 60 and the brake at 0, so power is
    // not a plain copy of the lever's value.
    RunOn(train, "tr.SetControl(5, 80);\ntr.SetControl(15, 20);");
    EXPECT_EQ(train->GetControl(15), 20);
    // The combined lever sets power and brake too.
    EXPECT_EQ(train->GetControl(CabControl::CombinedLever), 80);
    EXPECT_EQ(train->GetControl(CabControl::Power), 60);
    EXPECT_EQ(train->GetControl(CabControl::Brake), 0);
}

TEST_F(TrainMethodsTest, DeleteFollowingTakesTheRearOffTheLayout)
{
    CTrain* train = AddTrain({"Loco", "Coach", "Van"});
    CTrain* coach = train->GetNextVehicle();
    CTrain* van = coach->GetNextVehicle();
    // With tr on the coach, the second of three vehicles, the van is deleted and two remain. The
    // van pointer is dead from then on; rear shows what a script variable makes of that.
    Load("train tr;\ntrain rear;", "tr.DeleteFollowing();\nrear.SetRoute(\"x\");");
    Bind("tr", Kind::Train, coach);
    Bind("rear", Kind::Train, van);
    RunF();
    EXPECT_EQ(coach->GetNextVehicle(), nullptr);
    EXPECT_EQ(train->CountConsistVehicles(), 2);
    // The variable that held the deleted vehicle holds none.
    EXPECT_EQ(Output(), "Invalid use of Train.\r\n");

    // On the last vehicle there is nothing to delete.
    ClearOutput();
    RunOn(coach, "tr.DeleteFollowing();");
    EXPECT_EQ(train->CountConsistVehicles(), 2);
    EXPECT_EQ(Output(), "");
}

// The cab may leave with the vehicles behind: the train finds its cab
// again, and the vehicle gone no longer speaks for it.
TEST_F(TrainMethodsTest, DeleteFollowingFindsTheCabAgain)
{
    TemporaryFolder folder;
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
    folder.Write("Stock/loco.stk", "name Loco\ncab\n");
    folder.Write("Stock/coach.stk", "name Coach\n");
    // The stock files and the folder variable have to be in place before the index is loaded, and
    // the index before the train is made, or the rear vehicle would not be known to have a cab.
    StockIndex.Load();
    CTrain* train = AddTrain({"Coach", "Loco"});
    train->FindCabVehicle();
    EXPECT_EQ(train->GetCabVehicle(), train->GetNextVehicle());

    RunOn(train, "tr.DeleteFollowing();");

    EXPECT_EQ(train->GetCabVehicle(), nullptr);
    // The trains point at the library's models.
    Document().ClearLayout();
    UnloadLibrary();
}

TEST_F(TrainMethodsTest, SetTypeBindsTheStockAndRenumbersFromTheVehicle)
{
    CTrain* train = AddTrain({"Loco", "Coach", "Van"});
    CTrain* coach = train->GetNextVehicle();
    train->SetNumber("1");
    coach->SetNumber("2");
    coach->GetNextVehicle()->SetNumber("3");
    // The type name is kept although no such stock exists. Numbering starts at the coach: the
    // vehicle in front keeps its 1, while the one behind loses its 3.
    RunOn(coach, "tr.SetType(\"NoSuchStock\");");
    EXPECT_EQ(coach->GetType(), "NoSuchStock");
    EXPECT_EQ(train->CopyNumber(), "1");
    EXPECT_EQ(coach->GetNextVehicle()->CopyNumber(), "");
}

TEST_F(TrainMethodsTest, ConsistChanges)
{
    CTrain* train = AddTrain({"Loco", "Coach", "Van"});
    // Divide(3) counts the vehicles that stay in front: the four after Append split into three and
    // one.
    RunOn(train, "tr.Append(\"Brake\");\ntr.Divide(3);");
    // Four vehicles, then the rear one divided off as a train of its own.
    EXPECT_EQ(train->CountConsistVehicles(), 3);
    ASSERT_EQ(Document().GetTrainList().size(), 2u);
    EXPECT_EQ(Document().GetTrainList()[1]->GetType(), "Brake");
}

TEST_F(TrainMethodsTest, PassSignalAtDangerTakesOnlyASignalVariable)
{
    CTrain* train = AddTrain({"Loco"});
    cSignal* signal = AddSignal(Line(1));
    Load("train tr;\nsignal s;", "tr.PassSignalAtDanger(s);");
    Bind("tr", Kind::Train, train);
    Bind("s", Kind::Signal, signal);
    RunF();
    EXPECT_EQ(train->GetAuthorisedSignal(), signal);
    EXPECT_EQ(Output(), "");

    // The refused call does more than report: the signal authorised by the first run is gone from
    // the train as well.
    RunOn(train, "tr.PassSignalAtDanger(5);");
    EXPECT_EQ(Output(), "Invalid variable type\r\n");
    EXPECT_EQ(train->GetAuthorisedSignal(), nullptr);
}

TEST_F(TrainMethodsTest, GettersAndQueriesOfAMovingTrainChangeNothing)
{
    CTrain* train = AddTrain({"Loco"});
    train->SetRoute("Down");
    train->SetSpeed(10.0f);
    train->SetLocation("Town");
    // Called as statements, the methods have their values dropped; the empty output shows that
    // this is accepted.
    RunOn(train, "tr.GetSpeed();\ntr.GetLength();\ntr.QueryTimetable();");
    EXPECT_EQ(train->GetRoute(), "Down");
    EXPECT_EQ(Output(), "");
}

} // namespace
