#include "render/TrainDrawing.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "tests/library/LibraryFixture.h"
#include "tests/render/RecordingDirectX.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(TrainDrawingTest, MinutesToTheStartCountAcrossMidnight)
{
    struct Case
    {
        int startHour, startMinute, clockHour, clockMinute, minutes;
    } const cases[] = {
        {0, 10, 23, 50, 20},
        {12, 0, 11, 29, 31},
        {12, 0, 11, 30, 30},
        {12, 45, 12, 5, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinutesToStart(c.startHour, c.startMinute, c.clockHour, c.clockMinute), c.minutes)
            << c.startHour << ":" << c.startMinute << " at " << c.clockHour << ":" << c.clockMinute;
}

// A head of 20 m heading north at night, with a coach behind it.
class HeadlightTest : public RecordingDirectX
{
protected:
    void SetUp() override
    {
        RecordingDirectX::SetUp();
        head_.SetEndPoint(0, 100.0f, 110.0f);
        head_.SetEndPoint(1, 100.0f, 90.0f);
        head_.SetNextVehicle(coach_);
        coach_->SetPrevVehicle(&head_);
        head_.SetRunning();
        document_->SetClock(2, 0, false);
    }

    int Update(CTrain& vehicle)
    {
        UpdateHeadlight(*directX, vehicle, document_.get(), {0.0f, 0.0f, 0.0f}, false, false);
        return vehicle.GetDrawState().headlight;
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    CTrain head_;
    CTrain* coach_ = new CTrain;
};

TEST_F(HeadlightTest, ARunningHeadLightsTheWayAndTheVehiclesBehindNever)
{
    EXPECT_EQ(Update(head_), 0) << "a train that cannot run makes no light";
    head_.SetMaxSpeed(25.0f);
    EXPECT_NE(Update(head_), 0);
    EXPECT_EQ(Update(*coach_), 0);

    // In bright daylight in the open the light goes.
    document_->SetClock(12, 0, false);
    EXPECT_EQ(Update(head_), 0);
}

TEST_F(HeadlightTest, AHeadWaitingMoreThanHalfAnHourToDepartHasNoLight)
{
    head_.SetMaxSpeed(25.0f);
    head_.SetStartTime(2, 31);
    head_.SetStateCode(CTrain::StateWaiting);
    ASSERT_TRUE(head_.IsWaitingForDeparture());
    EXPECT_EQ(Update(head_), 0);
    head_.SetStartTime(2, 30);
    EXPECT_NE(Update(head_), 0);
}

// Open track from A to B, a tunnel from B to C, due north; a 20 m car on
// the open link.
class VehicleLightingTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        folder_.Write("Stock/car.stk", "name Car\nmetric\nlength 2000\n");
        StockIndex.Load();
        a_ = Node(1000.0f, 1000.0f);
        b_ = Node(1000.0f, 1100.0f);
        c_ = Node(1000.0f, 1200.0f);
        TrackLayingSettings open, tunnel;
        open.lit = 10;
        tunnel.dark = 80;
        tunnel.lit = 20;
        open_ = new cLink(document_.get(), open, a_, b_);
        new cLink(document_.get(), tunnel, b_, c_);
        car_ = document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Car", 1000.0f, 1000.0f, 25.0f));
        car_->SetOccupiedLink(open_);
    }

    cNode* Node(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(0.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    void PlaceAlong(float distance)
    {
        for (int end = 0; end < 2; ++end)
            for (int slot = 0; slot < 4; ++slot)
                if (a_->GetLink(end, slot) == open_)
                    car_->SetStartPlacement(a_->GetX(), a_->GetY(), end, slot, distance);
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cNode* a_ = nullptr;
    cNode* b_ = nullptr;
    cNode* c_ = nullptr;
    cLink* open_ = nullptr;
    CTrain* car_ = nullptr;
};

TEST_F(VehicleLightingTest, ACarInTheTunnelMouthIsLitInTwoHalvesSplitAtTheMouth)
{
    ASSERT_FLOAT_EQ(car_->GetVehicleLength(), 20.0f);
    PlaceAlong(50.0f);
    VehicleLighting lighting = GetVehicleLighting(*car_, document_.get());
    EXPECT_TRUE(lighting.IsEven());
    EXPECT_EQ(lighting.lit[0], 10);

    PlaceAlong(95.0f);
    lighting = GetVehicleLighting(*car_, document_.get());
    ASSERT_FALSE(lighting.IsEven());
    EXPECT_EQ(lighting.darkness, (std::array<std::uint8_t, 2>{0, 80}));
    EXPECT_EQ(lighting.lit, (std::array<std::uint8_t, 2>{10, 20}));
    EXPECT_EQ(lighting.boundaryX, 1000.0f);
    EXPECT_EQ(lighting.boundaryY, 1100.0f);
}

} // namespace
