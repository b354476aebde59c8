#include "render/TrainDrawing.h"

#include "app/TrackDoc.h"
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

} // namespace
