/*
 * Lays trains on a straight test line and checks what MoveVehicles and PlaceVehicles do for the
 * vehicles behind the head and for components carried on a vehicle. MoveVehicles takes the train
 * along the track and PlaceVehicles then lays the vehicles, so the tests that run a train call
 * them in that order. The constructor writes the extra stock files and rebuilds the stock index
 * before a test builds a train from them. The recording view and the host keep what the placing
 * reports.
 */
#include "app/StatusPanes.h"
#include "library/TrackList.h"
#include "tests/support/RecordingView.h"
#include "tests/trains/StandIns.h"
#include "tests/trains/TrainTrackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// Besides the fixture's stock: "Artic", 20 m long, carries a 4 m "Part"
// centred 5 m from its rear; "Tank" is a steam engine with 1.5 m drivers;
// "Rack" is an engine for rack lines; "Car" is a road vehicle.
class CarriedVehiclesTest : public TrainTrackFixture
{
protected:
    // Lengths in these files are in centimetres: 2000 is 20 m, and the subunit's 500 is 5 m from
    // the rear. The index is rebuilt last, since the tests ask for this stock by name.
    CarriedVehiclesTest()
    {
        folder_.Write("Stock/artic.stk", "name Artic\nmetric\nlength 2000\nwheelbase 1400\nweight 30 tonnes\n"
                                         "subunit 500 Part\n");
        folder_.Write("Stock/part.stk", "name Part\nmetric\nlength 400\nwheelbase 200\nweight 5 tonnes\n");
        folder_.Write("Stock/tank.stk", "name Tank\nmetric\nlength 1000\nwheelbase 600\nweight 50 tonnes\n"
                                        "power 500 kw\nloco\n<steam>\nDriverDia 150\nNumCylinder 2\n"
                                        "chimney 0 800 400\n</steam>\n");
        folder_.Write("Stock/rack.stk", "name Rack\nmetric\nlength 2000\nwheelbase 1400\nweight 60 tonnes\n"
                                        "power 800 kw\nloco\nrack\n");
        folder_.Write("Stock/car.stk", "name Car\nmetric\nlength 400\nwheelbase 250\nweight 1 tonnes\n"
                                       "power 50 kw\nroad\n");
        StockIndex.Rebuild();
    }

    // The test line runs along y, so this one coordinate tells how far along the track a vehicle
    // stands.
    static float CentreY(const CTrain& vehicle)
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        vehicle.GetCentre(x, y, z);
        return y;
    }

    RecordingView view_;
};

TEST_F(CarriedVehiclesTest, AComponentRidesAtItsOffsetFromTheCarriersOwnRear)
{
    struct Case
    {
        const char* what;
        int carrier; // 0 the head, 1 the vehicle behind it
        bool reversed;
        float centre; // metres back from the head's front end
    };
    // Each carrier is 20 m long; the part's offset is 5 m.
    const Case cases[] = {
        {"head", 0, false, 20.0f - 5.0f},
        {"reversed head", 0, true, 5.0f},
        {"follower", 1, false, 20.0f + 20.0f - 5.0f},
        {"reversed follower", 1, true, 20.0f + 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto line = StraightLine(4, 50.0f);
        CTrain* train = c.carrier == 0 ? Train({"Artic"}, line[1], line[2], 30.0f)
                                       : Train({"Wagon", "Artic"}, line[1], line[2], 30.0f);
        CTrain* carrier = c.carrier == 0 ? train : train->GetNextVehicle();
        ASSERT_EQ(carrier->GetComponents().size(), 1u);
        carrier->SetVehicleReversed(c.reversed);
        // Set on the carrier alone; the part must show both values once the train is placed.
        carrier->SetControl(CabControl::Power, 40);
        carrier->SetParam(VehicleParam::Revolutions, 55.0f);
        train->PlaceVehicles(nullptr, 0.1f, false);

        const CTrain& part = *carrier->GetComponents().front().vehicle;
        // The head's middle is put 30 m past line[1], itself 50 m from Base, so its front end lies
        // another half length on. A reversed follower's part is then centred 25 m behind that
        // front, a forward one's 35 m.
        const float headFront = Base + 50.0f + 30.0f + VehicleLength / 2.0f;
        EXPECT_NEAR(CentreY(part), headFront - c.centre, 0.01f);
        // End 0 stays ahead of end 1 along the line in the reversed cases too.
        EXPECT_NEAR(part.GetEndPoint(0).y - part.GetEndPoint(1).y, 4.0f, 0.01f);
        EXPECT_NEAR(part.GetEndPoint(0).x, line[0]->GetX(), 0.01f);
        // The part works with the carrier's controls and parameters.
        EXPECT_EQ(part.GetControl(CabControl::Power), 40);
        EXPECT_FLOAT_EQ(part.GetParam(VehicleParam::Revolutions), 55.0f);
    }
}

TEST_F(CarriedVehiclesTest, VehiclesBehindTurnTheirWheelsWithTheTrainAndSpinThemWhenSlipping)
{
    struct Case
    {
        const char* what;
        float speed;
        float slip;
        float dt;
        bool reversed;
        float turned;
    };
    // Slipping 1.5 m drivers spin 1.5 x 3.141 / 2.2 x 20 = 42.83 m a second.
    const Case cases[] = {
        {"running", 10.0f, 0.0f, 0.1f, false, 1.0f},
        {"reversed", 10.0f, 0.0f, 0.1f, true, -1.0f},
        {"a tick without time", 10.0f, 0.0f, 0.0f, false, 1.0f},
        {"standing", 0.0f, 0.0f, 0.1f, false, 0.0f},
        {"slipping at a stand", 0.0f, 2.0f, 0.1f, false, 4.2832f},
    };
    // At 10 m/s a tick of 0.1 s turns the wheels by 1 m, and a tick of 0 s is expected to do the
    // same, so it counts as 0.1 s. The slipping case is 42.83 x 0.1 = 4.283 m with the train
    // standing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto line = StraightLine(3, 50.0f);
        CTrain* train = Train({"Loco", "Tank"}, line[1], line[2], 20.0f);
        CTrain* tank = train->GetNextVehicle();
        tank->SetVehicleReversed(c.reversed);
        tank->SetParam(VehicleParam::SlipRatio, c.slip);
        train->SetSpeed(c.speed);
        // Only the change in distance counts, so the reading from before the placing is taken off
        // below.
        const float before = tank->GetRunningDistance();
        train->PlaceVehicles(nullptr, c.dt, false);
        EXPECT_NEAR(tank->GetRunningDistance() - before, c.turned, 1e-3f);
    }
}

TEST_F(CarriedVehiclesTest, AStockChangeSeesEachVehicleBehindTheHeadPassWhenAViewIsGiven)
{
    for (const bool withView : {true, false})
    {
        SCOPED_TRACE(withView ? "with a view" : "without a view");
        const auto line = StraightLine(4, 50.0f);
        auto* change = new StandInFeature("stockchange", 0);
        line[1]->AddFeature(change);
        CTrain* train = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 15.0f);
        // The wagons' middles lie 5 m and 25 m short of the node.
        for (int tick = 0; tick < 4; ++tick)
        {
            // After the first 10 m the first wagon's middle is 5 m past the node, and after 30 m
            // the second's is, so the fourth tick must bring no further pass.
            train->MoveVehicles(withView ? &view_ : nullptr, 1.0f, 10.0f, nullptr);
            train->PlaceVehicles(withView ? &view_ : nullptr, 1.0f, false);
        }
        std::vector<CTrain*> passed;
        for (std::size_t i = 0; i < change->calls.size(); ++i)
        {
            // The head's own calls are left out, since the test is about the wagons; the rest must
            // come in the order of passing.
            if (change->calls[i] == 1 && change->trains[i] != train)
                passed.push_back(change->trains[i]);
        }
        if (withView)
            EXPECT_EQ(passed, (std::vector<CTrain*>{train->GetNextVehicle(),
                                                    train->GetNextVehicle()->GetNextVehicle()}));
        else
            EXPECT_TRUE(passed.empty());
    }
}

TEST_F(CarriedVehiclesTest, ARackEngineRunsInRackModeOnRackTrackOnly)
{
    folder_.Write("Track/Concrete.stt", "name Concrete\n");
    folder_.Write("Track/Cog.stt", "name Cog\nrack\n");
    // The list is loaded after both files are written, so that GetIdByName finds Cog.
    TrackTypeList.Load();
    const auto line = StraightLine(6, 50.0f);
    cLink* rack = line[2]->LinkToward(line[3]->GetX(), line[3]->GetY());
    rack->SetType(TrackTypeList.GetIdByName("Cog"));
    ASSERT_EQ(rack->IsRackTrack(), 1);
    ASSERT_EQ(line[1]->LinkToward(line[2]->GetX(), line[2]->GetY())->IsRackTrack(), 0);

    CTrain* train = Train({"Rack", "Rack", "Wagon"}, line[1], line[2], 45.0f);
    CTrain* second = train->GetNextVehicle();
    CTrain* wagon = second->GetNextVehicle();
    // Rack mode shows up as 1 in the SimpleBrake parameter, which ComputeBraking also reads to
    // brake by brake weight without a wheel limit.
    const auto rackMode = [](const CTrain* vehicle) { return vehicle->GetParam(VehicleParam::SimpleBrake); };
    const auto run = [&](float metres)
    {
        train->MoveVehicles(nullptr, 1.0f, metres, nullptr);
        train->PlaceVehicles(nullptr, 1.0f, false);
    };
    // The head's middle starts 5 m short of the rack, so 10 m put it 5 m onto it, while the second
    // engine's is still 15 m short.
    run(10.0f);
    EXPECT_EQ(train->GetOccupiedLink(), rack);
    EXPECT_EQ(rackMode(train), 1.0f);
    EXPECT_EQ(rackMode(second), 0.0f);
    // Every vehicle's middle is on the rack.
    run(40.0f);
    // The three middles now lie 45, 25 and 5 m along the 50 m rack.
    EXPECT_EQ(second->GetOccupiedLink(), rack);
    EXPECT_EQ(wagon->GetOccupiedLink(), rack);
    EXPECT_EQ(rackMode(second), 1.0f);
    EXPECT_EQ(rackMode(wagon), 0.0f) << "a wagon has no cog";
    // Off the rack again.
    run(20.0f);
    // 20 m more put the head 15 m beyond the rack's end and the second engine 45 m along it, so
    // each engine's mode follows its own link, not the head's.
    EXPECT_NE(train->GetOccupiedLink(), rack);
    EXPECT_EQ(rackMode(train), 0.0f);
    EXPECT_EQ(rackMode(second), 1.0f);
}

TEST_F(CarriedVehiclesTest, ThePlacedTrainFeedsTheRunbyCameraOrShowsWhereTheFollowedTrainIs)
{
    struct Case
    {
        const char* what;
        const char* stock;
        bool followed;
        std::size_t offers;
        bool shown;
    };
    const Case cases[] = {
        {"a train", "Loco", false, 2, false},
        {"the followed train", "Loco", true, 0, true},
        {"road vehicles", "Car", false, 0, false},
    };
    const int pane = StatusPane::IndexOf(StatusPane::PositionId);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Texts left by the case before would otherwise count in this one.
        host_.Clear();
        const auto line = StraightLine(3, 50.0f);
        CTrain* train = Train({c.stock, c.stock}, line[1], line[2], 30.0f);
        train->MarkFollowedFlag(c.followed);
        // Earlier offers are dropped before recording starts, so the count belongs to the one
        // PlaceVehicles call below.
        view_.TakeRunbyOffers();
        view_.RecordRunbyOffers();
        train->PlaceVehicles(&view_, 0.1f, false);

        const auto offers = view_.TakeRunbyOffers();
        ASSERT_EQ(offers.size(), c.offers);
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        for (const CTrain* vehicle = train; vehicle && !offers.empty(); vehicle = vehicle->GetNextVehicle())
        {
            vehicle->GetCentre(x, y, z);
            // An offer lists its coordinates as x, z, y, while GetCentre gives x, y, z.
            EXPECT_NE(std::find(offers.begin(), offers.end(), std::array<float, 3>{x, z, y}), offers.end());
        }
        train->GetCentre(x, y, z);
        // The pane gets the head's middle in whole metres; where nothing is to be shown, no text
        // at all may have been sent.
        EXPECT_EQ(host_.StatusTexts(pane),
                  c.shown ? std::vector<std::string>{platform::Format("%.0f,%.0f", double(x), double(y))}
                          : std::vector<std::string>{});
    }
}

} // namespace
