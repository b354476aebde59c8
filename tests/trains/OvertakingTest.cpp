#include "tests/support/RecordingView.h"
#include "tests/trains/TrainTrackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A road running north, nodes every 50 m from (Base, Base), and a 4 m car
// driving on sight along it; what lies beside it and ahead of it is laid
// by each case.
class OvertakingTest : public TrainTrackFixture
{
protected:
    enum class Beside
    {
        Nothing,
        ParallelLane,
        CrossingRoad,
    };

    OvertakingTest()
    {
        folder_.Write("Stock/car.stk", "name Car\nmetric\nlength 400\nwheelbase 250\nweight 1 tonnes\n"
                                       "power 50 kw\nroad\n");
        StockIndex.Rebuild();
    }

    // Nodes of a straight road from (x, y), `step` apart along `heading`.
    std::vector<cNode*> Road(float x, float y, double heading, int nodes, float step = 50.0f)
    {
        std::vector<cNode*> road;
        for (int i = 0; i < nodes; ++i)
        {
            const float along = step * static_cast<float>(i);
            road.push_back(AddNode(x + along * static_cast<float>(std::sin(heading)),
                                   y + along * static_cast<float>(std::cos(heading)), heading));
            if (i > 0)
                Lay(road[i - 1], road[i]);
        }
        return road;
    }

    CTrain* Car(const std::vector<cNode*>& road, float distance)
    {
        return Train({"Car"}, road[1], road[2], distance);
    }

    void Drive(CTrain* car, int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick)
            car->UpdateTargets(ViewTickSeconds);
    }
};

TEST_F(OvertakingTest, AHeldUpCarPullsOutIntoAFreeLaneBesideItsOwn)
{
    struct Case
    {
        const char* what;
        bool heldUp;
        Beside beside;
        bool laneBusy;
        float offset;
    };
    const Case cases[] = {
        {"held up with the lane beside free", true, Beside::ParallelLane, false, 4.0f},
        {"the lane beside busy", true, Beside::ParallelLane, true, 0.0f},
        {"nothing ahead", false, Beside::ParallelLane, false, 0.0f},
        {"no lane beside", true, Beside::Nothing, false, 0.0f},
        {"only a road crossing", true, Beside::CrossingRoad, false, 0.0f},
    };
    // Each case on its own stretch of the layout.
    float east = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        east += 1000.0f;
        const auto road = Road(Base + east, Base, 0.0, 6);
        std::vector<cNode*> other;
        if (c.beside == Beside::ParallelLane)
            other = Road(Base + east + 4.0f, Base, 0.0, 6);
        else if (c.beside == Beside::CrossingRoad)
            other = Road(Base + east - 10.0f, Base + 35.0f, std::atan2(20.0, 50.0), 2, std::hypot(20.0f, 50.0f));
        if (c.laneBusy)
            Car(other, 20.0f);
        CTrain* car = Car(road, 10.0f);
        car->SetMaxSpeed(20.0f);
        car->SetRunning();
        car->SetDriveOnSight(1, 0);
        if (c.heldUp)
            Car(road, 40.0f);

        Drive(car, 45);
        EXPECT_NEAR(car->GetLateralOffset(), c.offset, 1e-4f);
        if (c.offset == 0.0f)
            continue;
        // Out in the other lane the car ahead no longer holds it to a crawl.
        EXPECT_GT(car->GetDriveOnSightDistance(), 0.0f);
        EXPECT_LT(car->GetDriveOnSightDistance(), 30.0f);
        EXPECT_FLOAT_EQ(car->GetParam(12), 20.0f);
    }
}

TEST_F(OvertakingTest, TheCarComesBackStepByStepAndTheFollowedOneIsDrawnOutInItsLane)
{
    const auto road = Road(Base, Base, 0.0, 6);
    Road(Base + 4.0f, Base, 0.0, 6);
    CTrain* car = Car(road, 10.0f);
    car->SetMaxSpeed(20.0f);
    car->SetRunning();
    car->SetDriveOnSight(1, 0);
    CTrain* ahead = Car(road, 40.0f);
    Drive(car, 45);
    ASSERT_FLOAT_EQ(car->GetLateralOffset(), 4.0f);

    // Followed, its centre lies its lateral offset to the right: east,
    // heading north.
    RecordingView view;
    car->MarkFollowedFlag(true);
    car->PlaceVehicles(&view, 0.04f, false);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    car->GetCentre(x, y, z);
    EXPECT_NEAR(x, Base + 4.0f, 1e-3f);

    // Nothing holds it up once the car ahead has gone.
    ahead->UnregisterFromTrack();
    Drive(car, 10);
    EXPECT_NEAR(car->GetLateralOffset(), 3.0f, 1e-4f);
    Drive(car, 40);
    EXPECT_EQ(car->GetLateralOffset(), 0.0f);
}

} // namespace
