/*
 * Puts vehicles at known points and checks where the camera lands in the cab, chase, top and
 * lineside modes, first by calling Place directly and then through a view that follows a train.
 * Eyes and directions are ordered x, height, y, so index 2 is the map's y and index 1 the height.
 * Place is not a pure function of its arguments: the smoothed heading lives in the vehicle's draw
 * state and the re-pick distance in the camera. Tests that need real cab points write stock files
 * and load the index before they create the vehicle that names them.
 */
#include "render/TrainCamera.h"

#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "platform/core/Random.h"
#include "tests/library/LibraryFixture.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{

// A vehicle 20 m long at `centre` height `z`, heading along +y (bogies 10 m
// apart), on level track.
void PlaceNorthbound(CTrain& vehicle, float cx, float cy, float z)
{
    // Index 0 is the northern, front end for both ends and bogies. Only the bogie points carry the
    // height.
    vehicle.SetEndPoint(0, cx, cy + 10.0f);
    vehicle.SetEndPoint(1, cx, cy - 10.0f);
    vehicle.SetBogiePoint(0, cx, cy + 5.0f, z);
    vehicle.SetBogiePoint(1, cx, cy - 5.0f, z);
}

class TrainCameraTest : public LibraryFixture
{
protected:
    // The document takes over the vehicle, so the returned pointer is only borrowed and must not
    // be deleted.
    CTrain* Vehicle(const char* stock)
    {
        return document_->AddTrain(std::make_unique<CTrain>(document_.get(), stock, 0.0f, 0.0f, 0.0f));
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    TrainCamera camera_;
};

TEST_F(TrainCameraTest, TheCabEyeSitsAtTheCabPointOfTheLeadingEnd)
{
    folder_.Write("Stock/loco.stk", "name Loco\nlength 20\ncab 0.5 3 2.5\n");
    StockIndex.Load();
    CTrain* loco = Vehicle("Loco");
    ASSERT_NE(loco->GetLibraryEntry(), nullptr);
    PlaceNorthbound(*loco, 100.0f, 200.0f, 4.0f);
    float x1 = 0, y1 = 0, z1 = 0, x0 = 0, y0 = 0, z0 = 0;
    // Point 1 serves the forward cab and point 0 the reversed one. Both are read back from the
    // entry, so the expectations hold whatever conversion the loader applies to the file's
    // numbers.
    loco->GetLibraryEntry()->GetCabPoint(1, x1, y1, z1);
    loco->GetLibraryEntry()->GetCabPoint(0, x0, y0, z0);
    const float length = loco->GetLibraryEntry()->GetLength();

    TrainCameraView view;
    view.mode = 0;
    TrainCameraPlacement placed = camera_.Place(*loco, 0, view, document_.get());
    EXPECT_NEAR(placed.eye[0], 100.0f + x1, 1e-4);
    // The cab point's y counts from the rear end, half a length south of the centre; for a length
    // of 20 that is 190 plus y1.
    EXPECT_NEAR(placed.eye[2], 200.0f + y1 - length / 2, 1e-4);
    EXPECT_NEAR(placed.eye[1], 4.0f + z1, 1e-4);
    EXPECT_NEAR(placed.direction[0], 0.0f, 1e-6);
    EXPECT_NEAR(placed.direction[2], 1.0f, 1e-6);

    // Reversed, the other cab point measured from the other end, mirrored
    // across.
    loco->SetVehicleReversed(true);
    placed = camera_.Place(*loco, 0, view, document_.get());
    EXPECT_NEAR(placed.eye[0], 100.0f - x0, 1e-4);
    EXPECT_NEAR(placed.eye[2], 200.0f + length / 2 - y0, 1e-4);
}

TEST_F(TrainCameraTest, ALocoWithoutACabLooksFromTheArticulatedPartThatHasOne)
{
    // Twin has no cab line itself, and of its two parts only the second has one, so the search has
    // to pass over Plain.
    folder_.Write("Stock/twin.stk", "name Twin\nlength 20\nsubunit 5 Plain\nsubunit 15 Cab\n");
    folder_.Write("Stock/plain.stk", "name Plain\nlength 10\n");
    folder_.Write("Stock/cab.stk", "name Cab\nlength 10\ncab 0 2 3\n");
    StockIndex.Load();
    CTrain* twin = Vehicle("Twin");
    ASSERT_EQ(twin->GetComponents().size(), 2u);
    PlaceNorthbound(*twin, 0.0f, 0.0f, 0.0f);
    CTrain& cabPart = *twin->GetComponents()[1].vehicle;
    // The part is set 300 away from the whole and 1 higher, so an eye taken from the wrong vehicle
    // cannot match.
    PlaceNorthbound(cabPart, 0.0f, 300.0f, 1.0f);
    float x = 0, y = 0, z = 0;
    cabPart.GetLibraryEntry()->GetCabPoint(1, x, y, z);

    const TrainCameraPlacement placed = camera_.Place(*twin, 0, TrainCameraView{}, document_.get());
    // Part mode: the point is taken from the part's centre as it stands.
    EXPECT_NEAR(placed.eye[2], 300.0f + y, 1e-4);
    EXPECT_NEAR(placed.eye[1], 1.0f + z, 1e-4);
}

TEST_F(TrainCameraTest, TheChaseCameraFollowsFromBehindAndLooksBackOnAReversedVehicle)
{
    CTrain* vehicle = Vehicle("Anything");
    PlaceNorthbound(*vehicle, 0.0f, 0.0f, 0.0f);
    TrainCameraView view;
    view.mode = 1;
    view.distance = 25.0f;
    const TrainCameraPlacement behind = camera_.Place(*vehicle, 0, view, document_.get());
    // The distance counts from the front end at y 10, not from the centre, so the eye stands at
    // -15.
    EXPECT_NEAR(behind.eye[2], 10.0f - 25.0f, 1e-4) << "25 m behind the front end";
    EXPECT_NEAR(behind.eye[1], 3.0f, 1e-4);
    EXPECT_GT(behind.direction[2], 0.0f);

    // Reversing keeps the same end as the reference but puts the eye on its other side, at 10 + 25
    // = 35, looking south.
    vehicle->SetVehicleReversed(true);
    const TrainCameraPlacement ahead = camera_.Place(*vehicle, 0, view, document_.get());
    EXPECT_NEAR(ahead.eye[2], 10.0f + 25.0f, 1e-2);
    EXPECT_LT(ahead.direction[2], 0.0f);
}

TEST_F(TrainCameraTest, TheSmoothedChaseHeadingTurnsTheShortWayRoundAcrossSouth)
{
    CTrain* vehicle = Vehicle("Anything");
    // The old heading is just past south on one side and the end points give about 3.137 on the
    // other. They are less than 0.05 apart across the wrap, yet a plain average would come out
    // near 0 and face north.
    vehicle->GetDrawState().smoothedHeading = -3.1f;
    vehicle->SetEndPoint(0, 0.1f, -10.0f);
    vehicle->SetEndPoint(1, 0.0f, 10.0f);
    TrainCameraView view;
    view.mode = 1;
    camera_.Place(*vehicle, 0, view, document_.get());
    const float heading = vehicle->GetDrawState().smoothedHeading;
    EXPECT_GT(heading, 3.0f) << "near +pi, not averaged through zero";
}

TEST_F(TrainCameraTest, TheTopViewLooksStraightDownFromAboveTheCentre)
{
    CTrain* vehicle = Vehicle("Anything");
    PlaceNorthbound(*vehicle, 50.0f, 60.0f, 2.0f);
    TrainCameraView view;
    view.mode = 2;
    view.distance = 80.0f;
    const TrainCameraPlacement placed = camera_.Place(*vehicle, 0, view, document_.get());
    // The height is the vehicle's 2 plus the distance of 80. The direction is compared as it
    // stands, with a length of 100, so callers cannot count on a unit vector here.
    EXPECT_EQ(placed.eye, (std::array<float, 3>{50.0f, 82.0f, 60.0f}));
    EXPECT_EQ(placed.direction, (std::array<float, 3>{0.0f, -100.0f, 0.0f}));
}

// A car held up on a road with a free lane beside it pulls out; the camera
// looking down on it stays over the car, out in the other lane.
class OvertakingCameraTest : public TrainTrackFixture
{
protected:
    OvertakingCameraTest()
    {
        folder_.Write("Stock/car.stk", "name Car\nmetric\nlength 400\nwheelbase 250\nweight 1 tonnes\n"
                                       "power 50 kw\nroad\n");
        StockIndex.Rebuild();
    }

    // Lays six nodes 50 apart, each joined to the one before, and returns them so that a test can
    // name the section to put a car on.
    std::vector<cNode*> RoadNorth(float x)
    {
        std::vector<cNode*> road;
        for (int i = 0; i < 6; ++i)
        {
            road.push_back(AddNode(x, Base + 50.0f * static_cast<float>(i)));
            if (i > 0)
                Lay(road[i - 1], road[i]);
        }
        return road;
    }

    TrainCamera camera_;
};

TEST_F(OvertakingCameraTest, TheTopViewStaysOverACarOutInTheOtherLane)
{
    const auto road = RoadNorth(Base);
    // The free lane lies 4 to the east, which is the sideways offset the car must reach below.
    RoadNorth(Base + 4.0f);
    CTrain* car = Train({"Car"}, road[1], road[2], 10.0f);
    car->SetMaxSpeed(20.0f);
    car->SetRunning();
    car->SetDriveOnSight(1, 0);
    // The second car stands 30 further along the same section and is never set running, so it
    // blocks the first.
    Train({"Car"}, road[1], road[2], 40.0f);
    TrainCameraView view;
    view.mode = 2;
    view.distance = 80.0f;
    const float before = camera_.Place(*car, 0, view, &Document()).eye[0];
    EXPECT_NEAR(before, Base, 1e-3f) << "in its own lane";
    // 45 steps of 0.04 make 1.8 in all, enough to finish pulling out. The offset is asserted
    // first, since the camera check means nothing with the car still in its lane.
    for (int tick = 0; tick < 45; ++tick)
        car->UpdateTargets(0.04f);
    ASSERT_FLOAT_EQ(car->GetLateralOffset(), 4.0f);
    // Heading north, the other lane lies east.
    EXPECT_NEAR(camera_.Place(*car, 0, view, &Document()).eye[0], Base + 4.0f, 1e-3f);
}

TEST_F(TrainCameraTest, TheLinesideCameraPicksANewSpotOnlyWhenTheTrainRunsAway)
{
    CTrain* vehicle = Vehicle("Anything");
    PlaceNorthbound(*vehicle, 0.0f, 600.0f, 7.0f);
    // Entry 0 is the vehicle's present place, and higher entries lie further back along its path,
    // 10 apart.
    for (int i = 0; i < CTrain::PathHistoryLength; ++i)
        vehicle->SetPathHistory(i, 0.0f, 600.0f - 10.0f * i);
    TrainCameraView view;
    view.mode = 4;
    view.eye = {0.0f, 5.0f, 0.0f};

    // Standing 600 m off once the re-pick distance has caught up: kept.
    camera_.SetRepickDistance(600.0f);
    TrainCameraPlacement placed = camera_.Place(*vehicle, 0, view, document_.get());
    // The train is no further off than the re-pick distance, so neither the eye nor that distance
    // may change.
    EXPECT_EQ(placed.eye, view.eye);
    EXPECT_FLOAT_EQ(camera_.GetRepickDistance(), 600.0f);

    // Further away: a new spot beside the track near the train, which lies
    // within 400 of every history entry, so entry 0 is the spot.
    PlaceNorthbound(*vehicle, 0.0f, 610.0f, 7.0f);
    // The sideways step is random; a fixed seed makes it the same on each run.
    platform::ProgramRandom().Seed(3);
    placed = camera_.Place(*vehicle, 0, view, document_.get());
    EXPECT_EQ(placed.mode, 4);
    // The step is measured from history entry 0 at y 600, not from the vehicle, now at 610. It
    // also sets the height: no step gives 30 / 1 + 7 = 37, a step of 10 about 9.7, so the camera
    // stands higher the closer it is to the track.
    const float offset = std::hypot(placed.eye[0] - 0.0f, placed.eye[2] - 600.0f);
    EXPECT_LE(offset, 10.0f + 1e-3f);
    EXPECT_NEAR(placed.eye[2], 600.0f, 1e-3) << "stepped sideways only";
    // No node and no terrain there: the ground is taken at the train's height.
    EXPECT_NEAR(placed.eye[1], 30.0f / (offset + 1.0f) + 7.0f, 1e-3);
    EXPECT_TRUE(std::isfinite(placed.direction[0]));
}

TEST_F(TrainCameraTest, ANewLinesideSpotIsTheEntryAfterTheFirstBeyond400CountingDown)
{
    CTrain* vehicle = Vehicle("Anything");
    PlaceNorthbound(*vehicle, 0.0f, 1000.0f, 0.0f);
    for (int i = 0; i < CTrain::PathHistoryLength; ++i)
        vehicle->SetPathHistory(i, 0.0f, 1000.0f - 100.0f * i);
    TrainCameraView view;
    // Mode 5 goes in but mode 4 comes back, so a caller has to take over the returned mode along
    // with the eye.
    view.mode = 5;
    view.eye = {50.0f, 5.0f, 0.0f};
    const TrainCameraPlacement placed = camera_.Place(*vehicle, 0, view, document_.get());
    EXPECT_EQ(placed.mode, 4);
    // Entry 7 (700 away) is the first from 7 down beyond 400: entry 8 is
    // the spot, entry 7's distance plus 50 the re-pick distance.
    EXPECT_NEAR(placed.eye[2], 1000.0f - 800.0f, 10.0f);
    EXPECT_FLOAT_EQ(camera_.GetRepickDistance(), 750.0f);
}

} // namespace

namespace
{

class FollowedTrainCameraTest : public HeadlessTrackView
{
};

TEST_F(FollowedTrainCameraTest, TheViewsCameraMovesWithTheTrainItFollows)
{
    CTrain* train = document.AddTrain(std::make_unique<CTrain>(&document, "Anything", 0.0f, 0.0f, 0.0f));
    PlaceNorthbound(*train, 500.0f, 500.0f, 0.0f);
    view.SetFollowedTrain(train);
    // Key 2 selects the chase view, whose eye belongs 25 behind the front end at 510, that is near
    // 485.
    view.SetCameraMode('2', 0, 0);
    TickAfter(25);
    const std::array<float, 3> before = view.GetCamera().eye;
    EXPECT_NEAR(before[0], 500.0f, 6.0f) << "a little to the side";
    EXPECT_NEAR(before[2], 510.0f - 25.0f, 1.0f) << "behind the train";

    // Only x changes, by 40. Comparing with the earlier eye cancels the small sideways offset,
    // whose exact size the test does not rely on.
    PlaceNorthbound(*train, 540.0f, 500.0f, 0.0f);
    TickAfter(25);
    EXPECT_NEAR(view.GetCamera().eye[0] - before[0], 40.0f, 1.0f);
}

// A locomotive with a second pair of cab positions, each looking down a
// little, followed by the paused view.
class CabViewKeyTest : public HeadlessTrackView
{
protected:
    CabViewKeyTest()
    {
        std::filesystem::create_directories(folder.Path() / "Stock");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before Load reads it. The last number on each cab line is the downward look in degrees,
        // 10 for the first pair and 20 for the second.
        std::ofstream(folder.Path() / "Stock/loco.stk")
            << "name Loco\nmetric\nlength 2000\ncab 50 300 250 10\ncab 50 600 300 20\n";
        StockIndex.Load();
    }
    // The index is shared between tests. This body runs before the members are destroyed, so the
    // library is dropped while its folder still exists.
    ~CabViewKeyTest() override { UnloadLibrary(); }

    // Must stay ahead of home, which is initialised from its path.
    TemporaryFolder folder;
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
};

TEST_F(CabViewKeyTest, KeyOneTogglesTheSecondCabViewAndMovesThePausedCamera)
{
    CTrain* loco = document.AddTrain(std::make_unique<CTrain>(&document, "Loco", 0.0f, 0.0f, 0.0f));
    ASSERT_NE(loco->GetLibraryEntry(), nullptr);
    PlaceNorthbound(*loco, 500.0f, 500.0f, 0.0f);
    view.SetFollowedTrain(loco);
    // With the view paused, the camera has to be placed by the key press itself; no tick is run in
    // this test.
    view.OnPause();
    ASSERT_TRUE(view.IsPaused());
    view.SetCameraMode('2', 0, 0);
    EXPECT_LT(view.GetCamera().eye[2], 490.0f) << "the chase camera is placed while paused";

    const cLibraryEntry& stock = *loco->GetLibraryEntry();
    const float length = loco->GetLibraryEntry()->GetLength();
    // Gives the y expected for a forward-facing cab point, counted from the rear end, half a
    // length south of the centre at 500.
    const auto eyeAlong = [&](int point)
    {
        float x = 0, y = 0, z = 0;
        stock.GetCabPoint(point, x, y, z);
        return 500.0f + y - length / 2;
    };
    constexpr double Degree = 3.14159265358979323846 / 180.0;
    // Point 1 belongs to the first pair of cabs and point 3 to the second. Going second, first,
    // second shows that the key switches both ways and does not stick at the last view.
    struct Step
    {
        std::uint8_t mode;
        double pitch;
        int cabPoint;
    } const steps[] = {{ViewCamera::SecondCab, 20 * Degree, 3},
                       {ViewCamera::Cab, 10 * Degree, 1},
                       {ViewCamera::SecondCab, 20 * Degree, 3}};
    // Coming from the chase view, this press only enters the first cab; toggling starts with the
    // next one, so the steps begin with the second cab.
    view.SetCameraMode('1', 0, 0);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::Cab) << "from the chase view the first cab";
    for (const Step& step : steps)
    {
        view.SetCameraMode('1', 0, 0);
        EXPECT_EQ(view.GetCabViewMode(), step.mode);
        // A positive pitch looks down, and it has to change together with the eye.
        EXPECT_NEAR(view.GetCamera().pitch, step.pitch, 1e-6);
        EXPECT_NEAR(view.GetCamera().eye[2], eyeAlong(step.cabPoint), 1e-3)
            << "placed in the cab while paused";
    }
}

} // namespace
