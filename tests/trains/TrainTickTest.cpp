#include "tests/trains/TrainTrackFixture.h"

#include "app/VRNMap.h"

#include <gtest/gtest.h>

namespace
{

class TrainTickTest : public TrainTrackFixture
{
protected:
    // Ticks every train of the document as the simulation step does.
    void Tick(CTrain* train, int ticks, float dt = 0.05f)
    {
        for (int i = 0; i < ticks; ++i)
            train->GetHead()->TrainTick(nullptr, Document().GetMap(), dt);
    }

    static float CentreY(const CTrain* vehicle)
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        vehicle->GetCentre(x, y, z);
        return y;
    }
};

TEST_F(TrainTickTest, RunningTrainDrivesItselfAlongTheTrack)
{
    const auto line = StraightLine(10, 100.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 40.0f);
    train->SetMaxSpeed(15.0f);
    train->SetRunning();
    const float start = CentreY(train);

    Tick(train, 600);
    EXPECT_GT(train->GetSpeed(), 1.0f);
    EXPECT_LE(train->GetSpeed(), 15.0f + 0.5f);
    EXPECT_GT(CentreY(train), start + 20.0f);
    // The consist keeps together, head in front.
    const CTrain* wagon = train->GetNextVehicle();
    EXPECT_NEAR(CentreY(train) - CentreY(wagon), VehicleLength, 0.05f);
    EXPECT_NEAR(CentreY(wagon) - CentreY(wagon->GetNextVehicle()), VehicleLength, 0.05f);
}

TEST_F(TrainTickTest, OnlyARunningTrainMoves)
{
    struct Case
    {
        std::int16_t state;
        float doorsAfterOneSecond;
    };
    // A stabled train is only animated; a halted one is held at a stand
    // whatever it was doing, and its doors close as its stop ends.
    for (const Case c : {Case{CTrain::StateStabled, 25.0f}, Case{5, 0.0f}})
    {
        SCOPED_TRACE(c.state);
        const auto line = StraightLine(3, 100.0f);
        CTrain* train = Train({"Loco"}, line[0], line[1], 40.0f);
        train->SetStateCode(c.state);
        train->SetSpeed(5.0f);
        train->SetDoors(1, 0, 0.0f);
        const float start = CentreY(train);

        Tick(train, 20);
        EXPECT_EQ(CentreY(train), start);
        EXPECT_NEAR(train->GetDoorPosition(), c.doorsAfterOneSecond, 1e-3f);
        if (c.state != CTrain::StateStabled)
        {
            EXPECT_EQ(train->GetSpeed(), 0.0f);
        }
    }
}

TEST_F(TrainTickTest, DoorsWaitOutTheirDelay)
{
    const auto line = StraightLine(2, 100.0f);
    CTrain* train = Train({"Wagon"}, line[0], line[1], 40.0f);
    train->SetDoors(0, 1, 3.0f);
    Tick(train, 59);
    EXPECT_EQ(train->GetDoorPosition(), 0.0f);
    Tick(train, 3);
    EXPECT_GT(train->GetDoorPosition(), 0.0f);
}

TEST_F(TrainTickTest, RequestedReversalTurnsTheTrainWhereItStands)
{
    const auto line = StraightLine(4, 100.0f);
    CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 10.0f);
    train->SetRunning();
    const CTrain* last = train->GetNextVehicle()->GetNextVehicle();
    const float lastCentre = CentreY(last);
    train->RequestReverse();

    Tick(train, 1, 0.0f);
    CTrain* head = Document().GetTrainList().front().get();
    ASSERT_EQ(head, last);
    EXPECT_FALSE(head->IsReverseRequested());
    // The next placement lays the turned train where it stood, facing south.
    Tick(head, 1, 0.0f);
    EXPECT_NEAR(CentreY(head), lastCentre, 0.01f);
    EXPECT_NEAR(CentreY(train), lastCentre + 2.0f * VehicleLength, 0.01f);
    EXPECT_LT(head->GetEndPoint(0).y, head->GetEndPoint(1).y);
}

} // namespace
