/*
 * Checks CTrain's state handling directly, without running the simulation step. Many tests build a
 * chain of vehicles by hand, call a setter on one vehicle and read the result from another, which
 * shows whether a value is kept on the head or on each vehicle. The later tests need surroundings:
 * stock files that must be written and loaded before vehicles are built from them, or nodes and
 * links laid in a document. Where a document is used it owns the head of a train, and the vehicles
 * behind are reached through the next and previous pointers, so a test that reverses a train must
 * ask the document for its head again.
 */
#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "tests/library/LibraryFixture.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Links `count` new vehicles behind the head; answers every vehicle, head
// first.
std::vector<CTrain*> AppendVehicles(CTrain& head, int count)
{
    // Index 0 is the head, so vehicles[i] is the i-th vehicle behind it. The vector only borrows
    // the pointers.
    std::vector<CTrain*> vehicles{&head};
    for (int i = 0; i < count; ++i)
    {
        auto* vehicle = new CTrain(head.GetDocument(), "Coach", 0.0f, 0.0f, 0.0f);
        // Both directions are linked before push_back, while back() is still the vehicle in front.
        vehicles.back()->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(vehicles.back());
        vehicles.push_back(vehicle);
    }
    return vehicles;
}

// The text before the dollar sign becomes both the stock type and the first route, and the text
// after it the number. The start position is also written to the last path history entry.
TEST(TrainTest, ConstructionSplitsStockNameAndNumber)
{
    CTrain numbered(nullptr, "Class66$66001", 5.0f, 6.0f, 30.0f);
    EXPECT_EQ(numbered.GetType(), "Class66");
    EXPECT_EQ(numbered.GetRoute(), "Class66");
    EXPECT_EQ(numbered.GetNumber(), "66001");
    EXPECT_EQ(numbered.GetX(), 5.0f);
    EXPECT_EQ(numbered.GetPathHistory(CTrain::PathHistoryLength - 1).y, 6.0f);
    EXPECT_EQ(numbered.GetMaxSpeed(), 30.0f);
    EXPECT_EQ(numbered.GetStateCode(), CTrain::StateStabled);
    EXPECT_TRUE(numbered.IsShownInRoster());

    // With nothing before the dollar sign there is no stock name to split off, so the whole text
    // stays the type and the number is empty.
    CTrain leadingDollar(nullptr, "$66001", 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(leadingDollar.GetType(), "$66001");
    EXPECT_EQ(leadingDollar.GetNumber(), "");
}

TEST(TrainTest, TrainWideValuesLiveOnTheHead)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 3);

    // Both calls end up on the head, so the later one wins for the whole train. The caller's own
    // flag bit stays clear, which is why GetFlags and IsFollowedByView differ on a vehicle behind
    // the head.
    vehicles[3]->MarkFollowedFlag(false);
    vehicles[2]->MarkFollowedFlag(true);
    EXPECT_TRUE(vehicles[3]->IsFollowedByView());
    EXPECT_EQ(vehicles[3]->GetFlags() & CTrain::FollowedByView, 0);
    EXPECT_NE(head.GetFlags() & CTrain::FollowedByView, 0);

    // Unlike the followed mark, a route set on a vehicle behind the head is not passed on:
    // vehicles[3] still reads the head's "Express".
    head.SetRoute("Express");
    vehicles[2]->SetRoute("Local");
    EXPECT_EQ(vehicles[3]->GetRoute(), "Express");

    // The setter writes to the vehicle it is called on while the getter reads the head, so 12 set
    // here is not seen and the head's 0 is answered until the head itself is given 15.
    vehicles[1]->SetMaxSpeed(12.0f);
    EXPECT_EQ(vehicles[3]->GetMaxSpeed(), 0.0f);
    head.SetMaxSpeed(15.0f);
    EXPECT_EQ(vehicles[3]->GetMaxSpeed(), 15.0f);

    // Stopped means nearly still, not exactly zero: 0.005 counts as stopped and 0.02 does not.
    head.SetSpeed(0.005f);
    EXPECT_TRUE(vehicles[2]->IsStopped());
    head.SetSpeed(0.02f);
    EXPECT_FALSE(vehicles[2]->IsStopped());
}

TEST(TrainTest, StationaryRule)
{
    struct Case
    {
        std::int16_t state;
        float maxSpeed;
        bool expected;
    };
    // State -1 is stationary even at a maximum speed of 30, while -2 and -20 are not even at 0.
    // From state 0 up the maximum speed decides: 0.5 is stationary, 1.0 no longer is.
    const Case cases[] = {
        {-1, 30.0f, true}, {-2, 0.0f, false}, {-20, 0.0f, false},
        {0, 0.5f, true},   {0, 1.0f, false},  {10, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        CTrain head;
        const auto vehicles = AppendVehicles(head, 1);
        head.SetStateCode(c.state);
        head.SetMaxSpeed(c.maxSpeed);
        // The current speed plays no part in the rule: the cases expected to be stationary also
        // run at 20.
        head.SetSpeed(20.0f);
        // The rear vehicle's own state must not count. In the first case its 0 with a maximum of
        // 30 would give false, but the head's -1 gives true.
        vehicles[1]->SetStateCode(0);
        EXPECT_EQ(vehicles[1]->IsStationary(), c.expected) << c.state << " " << c.maxSpeed;
    }
}

TEST(TrainTest, CountVehiclesTakesJoinedVehiclesAsOne)
{
    CTrain engine;
    EXPECT_EQ(engine.CountVehicles(), 1);
    const auto vehicles = AppendVehicles(engine, 2);
    // The engine and the vehicle behind it are marked as joined from both sides, so three vehicles
    // count as two. Counting runs from the vehicle asked toward the rear, so vehicles[1] answers 2
    // and vehicles[2] answers 1.
    engine.SetAttachedToNext(true);
    vehicles[1]->SetAttachedToPrevious(true);
    EXPECT_EQ(engine.CountVehicles(), 2);
    EXPECT_EQ(vehicles[1]->CountVehicles(), 2);
    EXPECT_EQ(vehicles[2]->CountVehicles(), 1);
    // The last vehicle counts even when marked as joined to a next one.
    vehicles[2]->SetAttachedToNext(true);
    EXPECT_EQ(engine.CountVehicles(), 2);
}

TEST(TrainTest, AddTargetSkipsDuplicatesAndDropsWhenFull)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 1);
    CTrain& rear = *vehicles[1];

    // The targets are added through the rear vehicle but stored on the head. A duplicate needs the
    // same speed at nearly the same place: 0.3 away at speed 10 is skipped, while another speed at
    // the same spot (b) or the same speed 1.0 away (c) takes its own slot.
    rear.AddTarget(10.0f, 100.0f, 100.0f, "a");
    rear.AddTarget(10.0f, 100.3f, 100.0f, "duplicate");
    rear.AddTarget(5.0f, 100.0f, 100.0f, "b");
    rear.AddTarget(10.0f, 101.0f, 100.0f, "c");
    rear.AddTarget(0.0f, 200.0f, 200.0f, "d");
    rear.AddTarget(0.0f, 300.0f, 300.0f, "dropped");

    // A negative speed marks a free slot. Slot 0 stays free because AddTarget fills from slot 1.
    EXPECT_LT(head.GetSpeedTarget(0).speed, 0.0f);
    const char* names[] = {"a", "b", "c", "d"};
    for (int slot = 1; slot < CTrain::SpeedTargetCount; ++slot)
    {
        EXPECT_EQ(head.GetSpeedTarget(slot).name, names[slot - 1]);
        EXPECT_EQ(head.GetSpeedTarget(slot).distance, 0.0f);
    }

    // The point lies 0.5 from a, b and c on both axes, so one call frees all three whatever their
    // speeds. Target d, about 100 away on each axis, stays.
    rear.ClearTargetAt(100.5f, 100.5f);
    EXPECT_LT(head.GetSpeedTarget(1).speed, 0.0f);
    EXPECT_LT(head.GetSpeedTarget(2).speed, 0.0f);
    EXPECT_LT(head.GetSpeedTarget(3).speed, 0.0f);
    EXPECT_EQ(head.GetSpeedTarget(4).name, "d");

    // The first free slot is taken again, so the new target lands in slot 1 and not after d.
    rear.AddTarget(7.0f, 1.0f, 1.0f, "reused");
    EXPECT_EQ(head.GetSpeedTarget(1).name, "reused");
}

// Passing a clear signal hands the train the next section's targets too: a
// full table gives up its farthest target for a nearer stop or limit, and a
// farther one finds no slot.
TEST(TrainTest, AFullTargetTableKeepsTheNearestTargets)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 1);
    CTrain& rear = *vehicles[1];
    // Targets are ranked by their distance from the head's centre. All of them share its x, so
    // each distance is simply the difference in y.
    head.SetCentre(1000.0f, 1000.0f, 0.0f);

    // The first four fill slots 1 to 4 with 300, 400, 100 and 200 m. The stop at 50 m then
    // replaces the 400 m limit in slot 2, the 500 m limit is farther than all four and is dropped,
    // and the stop at the head replaces the 300 m limit in slot 1.
    rear.AddTarget(20.0f, 1000.0f, 1300.0f, "limit 300 m");
    rear.AddTarget(15.0f, 1000.0f, 1400.0f, "limit 400 m");
    rear.AddTarget(0.0f, 1000.0f, 1100.0f, "stop 100 m");
    rear.AddTarget(10.0f, 1000.0f, 1200.0f, "limit 200 m");
    rear.AddTarget(0.0f, 1000.0f, 1050.0f, "stop 50 m");
    rear.AddTarget(5.0f, 1000.0f, 1500.0f, "limit 500 m");
    rear.AddTarget(0.0f, 1000.0f, 1000.3f, "stop at the head");

    const char* kept[] = {"stop at the head", "stop 50 m", "stop 100 m", "limit 200 m"};
    for (int slot = 1; slot < CTrain::SpeedTargetCount; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(head.GetSpeedTarget(slot).name, kept[slot - 1]);
        EXPECT_EQ(head.GetSpeedTarget(slot).distance, 0.0f) << "a newcomer is measured afresh";
    }
    EXPECT_LT(head.GetSpeedTarget(0).speed, 0.0f) << "the look-ahead's own slot is never given away";
}

TEST(TrainTest, ClearingSignalStopFreesLookAheadTarget)
{
    CTrain head;
    head.SetSignalStop(1, 40.0f, 50.0f);
    EXPECT_TRUE(head.IsSignalStopPoint());
    float x = 0.0f;
    float y = 0.0f;
    head.GetTargetPoint(x, y);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 50.0f);

    // Clearing the stop also resets slot 0, where the look-ahead keeps its target. Otherwise the
    // train would go on braking for a signal that no longer holds it.
    head.SetSignalStop(0, 0.0f, 0.0f);
    EXPECT_FALSE(head.IsSignalStopPoint());
    EXPECT_EQ(head.GetSpeedTarget(0).speed, -1.0f);
    EXPECT_EQ(head.GetSpeedTarget(0).distance, -1.0f);
}

TEST(TrainTest, DriveOnSightByte)
{
    struct Case
    {
        int on;
        int mode;
        std::uint8_t expected;
        bool clearsStopPoint;
    };
    // The lowest bit of the first argument becomes bit 0 of the byte and the lowest bit of the
    // second becomes bit 1, so 3 and 2 give 1. Any nonzero first argument clears the stop points,
    // so 2 clears them although its byte is 0.
    const Case cases[] = {
        {0, 1, 2, false}, {1, 0, 1, true}, {1, 1, 3, true}, {3, 2, 1, true}, {2, 0, 0, true}};
    for (const Case& c : cases)
    {
        CTrain train;
        // Both points start away from zero, so a coordinate of 0 read back can only mean that it
        // was cleared.
        train.SetTargetPoint(4.0f, 5.0f);
        train.SetStoppedSignalPos(6.0f, 7.0f);
        train.SetDriveOnSight(c.on, c.mode);
        EXPECT_EQ(train.GetDriveOnSight(), c.expected) << c.on << "," << c.mode;
        float x = 0.0f;
        float y = 0.0f;
        train.GetTargetPoint(x, y);
        EXPECT_EQ(x == 0.0f, c.clearsStopPoint);
        train.GetStoppedSignalPos(x, y);
        EXPECT_EQ(y == 0.0f, c.clearsStopPoint);
    }
}

TEST(TrainTest, StartTimeAndWaitingForDeparture)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 1);
    int hour = 0;
    int minute = 0;
    // An hour and minute of -1 mean that no start time is set.
    vehicles[1]->GetStartTime(hour, minute);
    EXPECT_EQ(hour, -1);
    EXPECT_EQ(minute, -1);

    head.SetStateCode(10);
    EXPECT_FALSE(vehicles[1]->IsWaitingForDeparture());
    // Waiting needs both a waiting state such as 10 and a departure time. The time is given to the
    // rear vehicle here, yet the head waits on it too: the tests below take away first the state
    // and then the time.
    vehicles[1]->SetDepartureTime(9, 30);
    EXPECT_TRUE(vehicles[1]->IsWaitingForDeparture());
    head.SetStateCode(0);
    EXPECT_FALSE(head.IsWaitingForDeparture());
    head.SetStateCode(10);
    head.ClearStartTime();
    EXPECT_FALSE(head.IsWaitingForDeparture());
}

TEST(TrainTest, HaltKeepsAnExistingStateAndCanSkipWhenUnmoved)
{
    CTrain head;
    head.SetSpeed(10.0f);
    head.SetStateCode(12);
    // Halting stops the train at once but leaves state 12 alone, since only a running train takes
    // the new state.
    head.Halt(30);
    EXPECT_EQ(head.GetSpeed(), 0.0f);
    EXPECT_EQ(head.GetStateCode(), 12);

    CTrain running;
    running.SetRunning();
    running.SetStartPlacement(10.0f, 20.0f, 0, 0, 0.0f);
    running.Halt(30, true);
    EXPECT_EQ(running.GetStateCode(), 30);

    // The train has not moved since its halt at (10, 20), so the halt that may be skipped leaves
    // it running in state 0. The plain halt below takes effect at the same place.
    running.SetRunning();
    running.Halt(40, true);
    EXPECT_EQ(running.GetStateCode(), 0);
    running.Halt(40);
    EXPECT_EQ(running.GetStateCode(), 40);

    running.SetRunning();
    // One unit away from the last halt is enough for the skippable halt to work again.
    running.SetStartPlacement(11.0f, 20.0f, 0, 0, 0.0f);
    running.Halt(50, true);
    EXPECT_EQ(running.GetStateCode(), 50);
}

TEST(TrainTest, DoorsAreSwappedOnReversedVehicles)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 1);
    // The rear vehicle faces the other way, so the train's left is its own right. The doors are
    // set once on the head, and each vehicle swaps the sides as it answers.
    vehicles[1]->SetReversedFlag(1);
    head.SetDoors(1, 0, 2.0f);
    int left = -1;
    int right = -1;
    head.GetDoorSides(left, right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    vehicles[1]->GetDoorSides(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_TRUE(vehicles[1]->AreDoorsOpen());
    // Each model is drawn with the doors of its own sides open.
    EXPECT_EQ(head.GetModelState().doorSide1, 1);
    EXPECT_EQ(head.GetModelState().doorSide2, 0);
    EXPECT_EQ(vehicles[1]->GetModelState().doorSide1, 0);
    EXPECT_EQ(vehicles[1]->GetModelState().doorSide2, 1);
}

TEST(TrainTest, PantographsAndEngine)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 1);
    head.SetPantographs(0, 5.0f, 0);
    EXPECT_EQ(vehicles[1]->GetPantographWanted(0), 0);
    EXPECT_TRUE(vehicles[1]->IsPantographLoweredByCommand());
    EXPECT_EQ(vehicles[1]->GetPantographDelay(), 5.0f);
    // A delay of 0 does not overwrite the earlier one, so 5 still stands after this call, while
    // the lowered-by-command mark is gone.
    head.SetPantographs(1, 0.0f, 1);
    EXPECT_EQ(vehicles[1]->GetPantographWanted(1), 1);
    EXPECT_TRUE(vehicles[1]->IsPantographManual());
    EXPECT_FALSE(vehicles[1]->IsPantographLoweredByCommand());
    EXPECT_EQ(vehicles[1]->GetPantographDelay(), 5.0f);

    // The engine command reaches the head from any vehicle, and the change starts a timer of 10
    // there.
    vehicles[1]->SetEngineOff(1);
    EXPECT_EQ(head.GetEngineOff(), 1);
    EXPECT_EQ(head.GetEngineChangeTimer(), 10.0f);
}

TEST(TrainTest, HeadingPointsFromRearBogieToFront)
{
    CTrain vehicle;
    // From the rear bogie at (0, 5) to the front one at (10, 5) the vehicle points along x, a
    // quarter turn, which is what acos(0) gives. The mid point below comes from the end points
    // instead: (2 + 6) / 2 = 4 and (4 + 8) / 2 = 6.
    vehicle.SetBogiePoint(0, 10.0f, 5.0f, 0.0f);
    vehicle.SetBogiePoint(1, 0.0f, 5.0f, 0.0f);
    EXPECT_NEAR(vehicle.GetHeading(), std::acos(0.0), 1e-6);
    vehicle.SetEndPoint(0, 2.0f, 4.0f);
    vehicle.SetEndPoint(1, 6.0f, 8.0f);
    float x = 0.0f;
    float y = 0.0f;
    vehicle.GetMidPoint(x, y);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 6.0f);
}

TEST(TrainTest, ReverseMakesTheLastVehicleTheHeadOfTheDocumentsTrain)
{
    const auto owned = cTrackDoc::MakeTemporary();
    cTrackDoc* document = owned.get();
    // The document takes ownership of the head, and the raw pointer stays usable. Reversing has to
    // move that ownership to the new head without deleting this vehicle.
    CTrain* oldHead = document->AddTrain(std::make_unique<CTrain>(document, "Engine", 1.0f, 1.0f, 25.0f));
    const auto vehicles = AppendVehicles(*oldHead, 2);
    oldHead->SetRoute("Express");
    oldHead->SetSpeed(3.0f);
    oldHead->SetStateCode(0);
    oldHead->MarkFollowedFlag(true);
    // Each entry's x equals its index, so the values read back after the reversal tell which entry
    // they came from.
    for (int i = 0; i < CTrain::PathHistoryLength; ++i)
        oldHead->SetPathHistory(i, static_cast<float>(i), 0.0f);

    vehicles[2]->Reverse();

    ASSERT_EQ(document->GetTrainList().size(), 1u);
    CTrain* newHead = document->GetTrainList().front().get();
    EXPECT_EQ(newHead, vehicles[2]);
    EXPECT_EQ(newHead->GetPrevVehicle(), nullptr);
    EXPECT_EQ(newHead->GetNextVehicle(), vehicles[1]);
    EXPECT_EQ(oldHead->GetNextVehicle(), nullptr);
    // The old head keeps its route, though it is now the last vehicle. Speed, state, maximum speed
    // and the followed mark must be on the new head, because the train is read from there.
    EXPECT_EQ(oldHead->GetRoute(), "Express");
    EXPECT_EQ(newHead->GetSpeed(), 3.0f);
    EXPECT_EQ(newHead->GetStateCode(), 0);
    EXPECT_EQ(newHead->GetMaxSpeed(), 25.0f);
    EXPECT_TRUE(newHead->IsFollowedByView());
    EXPECT_EQ(vehicles[1]->GetFlags() & CTrain::FollowedByView, 0);
    for (CTrain* vehicle : vehicles)
        EXPECT_TRUE(vehicle->IsVehicleReversed());
    // Mirrored about entry 9, the node the train stands at; the way ahead
    // is looked for again along the track, of which there is none here:
    // it ends at that node.
    EXPECT_EQ(newHead->GetPathHistory(9).x, 9.0f);
    // Entry 9 + k takes the old entry 9 - k: entry 10 gets 8 and entry 18 gets 0.
    EXPECT_EQ(newHead->GetPathHistory(10).x, 8.0f);
    EXPECT_EQ(newHead->GetPathHistory(18).x, 0.0f);
    EXPECT_EQ(newHead->GetPathHistory(8).x, 0.0f);
    EXPECT_EQ(newHead->GetPathHistory(0).x, 0.0f);

    // A second reversal restores the old order, and each vehicle's reversed flag is toggled back
    // rather than set.
    newHead->Reverse();
    EXPECT_EQ(document->GetTrainList().front().get(), oldHead);
    EXPECT_FALSE(oldHead->IsVehicleReversed());
    EXPECT_EQ(oldHead->CountVehicles(), 3);
}

TEST(TrainTest, VehiclesOfAUnitBorrowTheNearestNumber)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 2);
    vehicles[2]->SetNumber("47401");
    // Without a shared unit id a vehicle answers only its own number, which is empty. Once all
    // three share unit 5, the head finds the number two vehicles behind it.
    EXPECT_EQ(vehicles[1]->GetNumber(), "");
    for (CTrain* vehicle : vehicles)
        vehicle->SetUnitId(5);
    EXPECT_EQ(head.GetNumber(), "47401");
    EXPECT_EQ(head.CopyNumber(), "47401");
    head.ClearNumbers();
    EXPECT_EQ(vehicles[2]->CopyNumber(), "");
}

TEST(TrainTest, PassingASignalAtDangerMarksTheVehiclesFromTheHead)
{
    CTrain head;
    const auto vehicles = AppendVehicles(head, 3);
    head.SetStateCode(10);
    head.SetSignalStop(1, 5.0f, 5.0f);
    // The address of an int stands in for a signal. The pointer may be stored and compared, but
    // not read through, since no cFeature lies there.
    int signal = 0;
    auto* authorised = reinterpret_cast<cFeature*>(&signal);

    // Called on the third vehicle, this marks it and every vehicle ahead of it, but not the one
    // behind. The authorised signal is still answered by that last vehicle, and the waiting state,
    // stop point and slot 0 target are cleared so that the train can move.
    vehicles[2]->PassSignalAtDanger(authorised);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((vehicles[i]->GetFlags() & CTrain::PassAtDanger) != 0, i < 3) << i;
    EXPECT_EQ(vehicles[3]->GetAuthorisedSignal(), authorised);
    EXPECT_EQ(head.GetStateCode(), 0);
    float x = 1.0f;
    float y = 1.0f;
    head.GetTargetPoint(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(head.GetTargetSpeed(0), -1.0f);
}

// Builds trains from stock files. A test writes its files to folder_ and loads StockIndex before
// it calls Consist, because vehicles look up their stock by name.
class TrainStockTest : public LibraryFixture
{
protected:
    // A consist of the given stock names, head first, in the document.
    CTrain* Consist(std::initializer_list<const char*> stocks)
    {
        CTrain* head = nullptr;
        CTrain* last = nullptr;
        for (const char* stock : stocks)
        {
            auto vehicle = std::make_unique<CTrain>(document_.get(), stock, 0.0f, 0.0f, 0.0f);
            if (!head)
            {
                // Only the head is handed to the document. An empty list adds no train and answers
                // null.
                head = last = document_->AddTrain(std::move(vehicle));
                continue;
            }
            last->SetNextVehicle(vehicle.get());
            vehicle->SetPrevVehicle(last);
            // From here the vehicle is held through the chain, so its unique_ptr must give it up
            // or it would be deleted at the end of this pass.
            last = vehicle.release();
        }
        return head;
    }

    // Members of a derived class are destroyed before its base, so the document and its trains go
    // while the fixture's library is still there.
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(TrainStockTest, TotalsAverageTheBrakesOverEveryVehicle)
{
    folder_.Write("Stock/loco.stk", "name Loco\nweight 80 tonnes\npower 1000 kw\nbrakerate 3\nloco\ncab\n");
    folder_.Write("Stock/coach.stk", "name Coach\nweight 30 tonnes\nbrakerate 5\nlength 20\n");
    StockIndex.Load();

    // Masses add up in kilograms, 30 t + 80 t = 110000. The unknown stock has no library entry and
    // adds nothing, but still counts in the brake average: (5 + 3 + 0) / 3.
    CTrain* train = Consist({"Coach", "Loco", "Unknown"});
    train->UpdateConsistTotals();

    EXPECT_EQ(train->GetTotalMass(), 110000);
    EXPECT_EQ(train->GetTotalPower(), 1000);
    EXPECT_DOUBLE_EQ(train->GetBrakeFactor(), 8.0 / 3.0);
    EXPECT_EQ(train->GetNextVehicle()->GetNextVehicle()->GetLibraryEntry(), nullptr);
    EXPECT_EQ(train->GetParam(7), 80.0f);

    // The cab is in the second vehicle; a head with a cab drives itself.
    EXPECT_EQ(train->FindCabVehicle(), train->GetNextVehicle());
    CTrain* loco = Consist({"Loco", "Coach"});
    EXPECT_EQ(loco->FindCabVehicle(), nullptr);
    EXPECT_EQ(loco->GetCabVehicle(), nullptr);
}

TEST_F(TrainStockTest, PartsBecomeComponentVehiclesEvenOfAModelThatNamesItself)
{
    // The exclamation mark turns a part round, so the two components of the same stock must differ
    // in direction.
    folder_.Write("Stock/twin.stk", "name Twin\nsubunit 100 Car\nsubunit 300 !Car\n");
    folder_.Write("Stock/car.stk", "name Car\nlength 10\n");
    folder_.Write("Stock/loop.stk", "name Loop\nsubunit 0 Loop\n");
    StockIndex.Load();

    CTrain* twin = Consist({"Twin"});
    ASSERT_EQ(twin->GetComponents().size(), 2u);
    EXPECT_NE(twin->GetComponents()[0].reversed, twin->GetComponents()[1].reversed);
    EXPECT_EQ(twin->GetComponents()[1].vehicle->GetType(), "Car");

    int depth = 0;
    // Follows the first component down until a vehicle has none. A model that names itself would
    // nest without end, so building must stop at some depth, here below 10.
    for (const CTrain* vehicle = Consist({"Loop"}); !vehicle->GetComponents().empty();
         vehicle = vehicle->GetComponents().front().vehicle.get())
        ++depth;
    EXPECT_GT(depth, 0);
    EXPECT_LT(depth, 10);
}

TEST_F(TrainStockTest, NumbersComeFromTheFormatAndAreUniqueInTheLayout)
{
    folder_.Write("Stock/loco.stk", "name Loco\nnumber 5-5 D%d\n");
    folder_.Write("Stock/fixed.stk", "name Fixed\nnumber 1-1 Pilot\n");
    StockIndex.Load();

    // Takes the only number in the range 5-5, so the next loco gets D6, past the end of the range,
    // rather than a duplicate.
    Consist({"Loco"})->SetNumber("D5");
    CTrain* loco = Consist({"Loco"});
    loco->AssignNumber();
    EXPECT_EQ(loco->GetNumber(), "D6");

    // This format has no %d, so every attempt gives "Pilot" again. With that name taken, the user
    // is told and the number stays empty.
    Consist({"Fixed"})->SetNumber("Pilot");
    CTrain* fixed = Consist({"Fixed"});
    fixed->AssignNumber();
    EXPECT_EQ(host_.Messages(), std::vector<std::string>{"Non unique number found"});
    EXPECT_EQ(fixed->GetNumber(), "");
}

class TrainOnTrackTest : public NetworkFixture
{
};

TEST_F(TrainOnTrackTest, ReattachLinkFindsTheLinkAtTheStoredSlotOfTheNearbyNode)
{
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* end = AddNode(Base, Base + 50.0f, 0.0);
    cLink* link = Lay(start, end);
    int linkEnd = -1;
    int linkSlot = -1;
    // Which end and slot of the node the link took is found by searching, so the test does not
    // depend on how Lay assigns them.
    for (int e = 0; e < cNode::EndCount; ++e)
    {
        for (int s = 0; s < cNode::SlotCount; ++s)
        {
            if (start->GetLink(e, s) == link)
            {
                linkEnd = e;
                linkSlot = s;
            }
        }
    }
    ASSERT_GE(linkEnd, 0);

    CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), "Coach", Base, Base, 0.0f));
    // The stored placement is 1.5 from the start node, near enough to find it again and take the
    // link at the stored end and slot.
    train->SetStartPlacement(Base + 1.5f, Base, linkEnd, linkSlot, 0.0f);
    train->ReattachLink();
    EXPECT_EQ(train->GetOccupiedLink(), link);

    // At 2.5 the node is out of reach. The link found before must be dropped too, not kept from
    // the earlier call.
    train->SetStartPlacement(Base + 2.5f, Base, linkEnd, linkSlot, 0.0f);
    train->ReattachLink();
    EXPECT_EQ(train->GetOccupiedLink(), nullptr);
}

TEST_F(TrainOnTrackTest, UnregisterLeavesTheOccupiedLinks)
{
    cLink* link = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 50.0f, 0.0));
    CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), "Coach", Base, Base, 0.0f));
    const auto vehicles = AppendVehicles(*train, 1);
    for (CTrain* vehicle : vehicles)
    {
        // Occupation is recorded on both sides, the vehicle's link and the link's list, so a test
        // that sets it by hand must fill in both.
        vehicle->SetOccupiedLink(link);
        link->GetOccupantList().push_back(vehicle);
    }
    // On a turntable, registering the consist leaves the link's list as it is, so the count stays
    // at two.
    train->SetOnTurntable(1);
    train->RegisterConsistOnTrack(false);
    EXPECT_EQ(link->GetOccupants().size(), 2u);

    // Called on the rear vehicle, this takes only that vehicle off the link and leaves the head
    // listed.
    vehicles[1]->UnregisterFromTrack();
    EXPECT_EQ(link->GetOccupants(), std::vector<CTrain*>{train});
    train->UnregisterFromTrack();
    EXPECT_TRUE(link->GetOccupants().empty());
}

} // namespace
