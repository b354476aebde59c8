#include "tests/trains/TrainTrackFixture.h"

#include <gtest/gtest.h>

namespace
{

using TrainPlacementTest = TrainTrackFixture;

TEST_F(TrainPlacementTest, VehiclesFollowOneAnotherBackAlongTheTrack)
{
    const auto line = StraightLine(4, 50.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 30.0f);
    ASSERT_EQ(train->GetVehicleLength(), VehicleLength);

    // The head's centre is 30 m past the second node; its front end half a
    // length further on. Each vehicle's front lies one length behind the
    // front of the one ahead, across the node behind the head.
    const float headFront = Base + 50.0f + 30.0f + VehicleLength / 2.0f;
    int index = 0;
    for (const CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle(), ++index)
    {
        SCOPED_TRACE(index);
        const float front = headFront - VehicleLength * static_cast<float>(index);
        EXPECT_NEAR(vehicle->GetEndPoint(0).y, front, 0.01f);
        EXPECT_NEAR(vehicle->GetEndPoint(1).y, front - VehicleLength, 0.01f);
        EXPECT_NEAR(vehicle->GetEndPoint(0).x, Base, 0.01f);
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        vehicle->GetCentre(x, y, z);
        EXPECT_NEAR(y, front - VehicleLength / 2.0f, 0.01f);
        // Facing north, the way the train runs.
        EXPECT_NEAR(vehicle->GetHeading(), 0.0f, 1e-3f);
    }
    // The last wagon stands on the first link.
    const CTrain* last = train->GetNextVehicle()->GetNextVehicle();
    EXPECT_EQ(last->GetOccupiedLink(), line[0]->LinkToward(line[1]->GetX(), line[1]->GetY()));
}

TEST_F(TrainPlacementTest, PathHistoryEndsWhereTheTrackEnds)
{
    const auto line = StraightLine(4, 50.0f);
    CTrain* train = Train({"Loco"}, line[1], line[2], 10.0f);

    // Two nodes ahead of the head's node the line ends; one node behind.
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode).y, line[1]->GetY());
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode - 1).y, line[2]->GetY());
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode - 2).y, line[3]->GetY());
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode + 1).y, line[0]->GetY());
    for (int i : {0, 1, CTrain::CurrentNode - 3, CTrain::CurrentNode + 2, CTrain::PathHistoryLength - 1})
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(train->GetPathHistory(i).x, 0.0f);
        EXPECT_EQ(train->GetPathHistory(i).y, 0.0f);
    }
}

TEST_F(TrainPlacementTest, DistanceFromZeroWeighsTheWayAlongTheLink)
{
    const auto line = StraightLine(2, 50.0f);
    line[0]->SetDistanceFromZero(100.0f);
    line[1]->SetDistanceFromZero(150.0f);
    CTrain* train = Train({"Wagon"}, line[0], line[1], 25.0f);
    EXPECT_FLOAT_EQ(train->GetDistanceFromZero(), 125.0f);

    // A connection that holds no link has no far node: the node's own
    // distance answers.
    train->SetStartPlacement(line[0]->GetX(), line[0]->GetY(), 1, 3, 25.0f);
    EXPECT_FLOAT_EQ(train->GetDistanceFromZero(), 100.0f);
    train->SetStartPlacement(Base + 500.0f, Base, 0, 0, 0.0f);
    EXPECT_FLOAT_EQ(train->GetDistanceFromZero(), -1.0f);
}

TEST_F(TrainPlacementTest, ReflectedTrainRunsBackOverTheNodesItCameFrom)
{
    const auto line = StraightLine(4, 50.0f);
    CTrain* train = Train({"Wagon"}, line[1], line[2], 0.0f);
    train->SetRunning();
    train->ReflectAtNode();
    EXPECT_EQ(train->GetPathHistory(CTrain::CurrentNode - 1).y, line[0]->GetY());

    train->SetSpeed(10.0f);
    for (int tick = 0; tick < 30; ++tick)
        train->MoveVehicles(nullptr, 0.2f, -1.0f, nullptr);
    // 60 m south of the second node: past the first node's link end, so
    // the train stands at the buffer stop there, facing south.
    float x = 0.0f;
    float y = 0.0f;
    train->GetPosition(x, y);
    EXPECT_EQ(y, line[1]->GetY());
    EXPECT_TRUE(train->IsAtEndOfTrack());
    EXPECT_EQ(train->GetSpeed(), 0.0f);
    train->PlaceVehicles(nullptr, 0.0f, false);
    EXPECT_NEAR(train->GetEndPoint(0).y, line[0]->GetY(), 0.01f);
}

} // namespace
