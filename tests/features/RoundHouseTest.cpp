/*
 * Checks a roundhouse that runs as a state machine: Connect finds the trains parked on its roads,
 * OnTrain hands it an arriving train, and Tick moves table and train on. A leaving train is
 * fetched from its road, turned, handed back onto the line and awaited until the way out is free;
 * an arriving one is turned to a free road and parked. The tests make a parked train ready by
 * setting its state code to 0, then step until a wanted state is reached. The rest covers
 * refusals, long ticks, and current, older and damaged records.
 */
#include "features/RoundHouse.h"

#include "app/LayoutGlobals.h"
#include "tests/features/TableFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// Road directions and the table's angle are in radians, while the stored alpha and spacing are in
// degrees; -100 degrees is about -1.745.
constexpr double Degrees = std::numbers::pi / 180.0;

// A roundhouse of 8 roads (alpha -100, spacing 30) on the first node of a
// line running north; trains arrive with up/down value 1 and leave by the
// node's end 0, onto the line.
class RoundHouseTest : public TableFixture
{
protected:
    void SetUp() override
    {
        line_ = Line(Base, Base + 100.0f, 3);
        centre_ = line_[0];
        house_ = new cRoundHouse(&Document());
        house_->SetPosition(Base, Base + 100.0f);
        house_->SetLabel("Shed");
        centre_->AddFeature(house_);
    }

    void Step() { house_->Tick(&view_, Frame); }

    // A train of those vehicles whose middle stands `distance` metres out
    // along road `road`.
    CTrain* ParkedIn(int road, std::initializer_list<const char*> stocks, const std::string& route,
                     float distance = 15.0f)
    {
        return ParkedIn(*house_, *centre_, road, stocks, route, distance);
    }

    CTrain* ParkedIn(const cRoundHouse& house, const cNode& centre, int road,
                     std::initializer_list<const char*> stocks, const std::string& route, float distance)
    {
        const double direction = house.GetRoadDirection(road);
        // Directions run clockwise from north, so x takes the sine and y the cosine. Road 4 at 20
        // degrees and 15 metres gives about 5.1 east and 14.1 north of the centre.
        const float midX = centre.GetX() + static_cast<float>(std::sin(direction)) * distance;
        const float midY = centre.GetY() + static_cast<float>(std::cos(direction)) * distance;
        CTrain* train = Consist(stocks, midX, midY, 1, route);
        // Both ends are put on one point, so their midpoint lies exactly at the wanted distance
        // whatever the vehicles' lengths.
        train->SetEndPoint(0, midX, midY);
        train->SetEndPoint(1, midX, midY);
        return train;
    }

    std::vector<cNode*> line_;
    cNode* centre_ = nullptr;
    cRoundHouse* house_ = nullptr;
};

} // namespace

TEST_F(RoundHouseTest, RoadsRadiateFromAlphaAtTheSpacing)
{
    struct Road
    {
        int road;
        double degrees;
    };
    // A road's direction is -100 + 30 * road degrees: road 4 gives 20 and road 7 gives 110.
    for (const Road expected : {Road{0, -100.0}, Road{1, -70.0}, Road{4, 20.0}, Road{7, 110.0}})
        EXPECT_NEAR(house_->GetRoadDirection(expected.road), expected.degrees * Degrees, 1e-5)
            << expected.road;
}

TEST_F(RoundHouseTest, ConnectingFindsTheParkedTrainsByTheirRoad)
{
    CTrain* inTwo = ParkedIn(2, {"Loco"}, "local");
    // Parked at 22 metres instead of 15, this train shows that a road is recognised by its
    // direction and not by one fixed distance.
    CTrain* inSeven = ParkedIn(7, {"Loco"}, "local", 22.0f);
    // Far from the house, this train must not be assigned to a road.
    CTrain* faraway = Consist({"Loco"}, Base + 500.0f, Base, 1);
    faraway->SetEndPoint(0, Base + 500.0f, Base);
    faraway->SetEndPoint(1, Base + 500.0f, Base);

    EXPECT_EQ(house_->Connect(), 0);
    for (int road = 0; road < house_->GetNumberOfRoads(); ++road)
    {
        const CTrain* expected = road == 2 ? inTwo : road == 7 ? inSeven : nullptr;
        EXPECT_EQ(house_->GetRoadTrain(road), expected) << road;
    }
}

TEST_F(RoundHouseTest, OnlyTheFirstReadyTrainLeavesAndNeverTheOneRoutedTilde)
{
    // Road 1 comes before roads 2 and 5, so this train would be the first to go if its route did
    // not keep it in.
    CTrain* stays = ParkedIn(1, {"Loco"}, "~");
    CTrain* first = ParkedIn(2, {"Loco"}, "goods");
    CTrain* second = ParkedIn(5, {"Loco"}, "local");
    house_->Connect();
    for (CTrain* train : {stays, first, second})
        train->SetStateCode(0);

    Step();
    // Roads are taken in rising order, so road 2 goes before road 5 although both trains are
    // ready.
    EXPECT_EQ(house_->GetCurrentRoad(), 2);
    EXPECT_EQ(house_->GetState(), cRoundHouse::TurningToLeaver);
    // -20 marks the train the house is moving. The other ready train is put back to 10, and the
    // one routed "~" is left untouched at 0.
    EXPECT_EQ(first->GetStateCode(), -20);
    EXPECT_EQ(second->GetStateCode(), 10) << "waits its turn";
    EXPECT_EQ(stays->GetStateCode(), 0);

    ASSERT_GT(FramesUntil([this] { Step(); },
                          [this] { return house_->GetState() == cRoundHouse::LettingTrainClear; }),
              0);
    // Handed back onto the way out, the train holds it until it has gone.
    first->GetHead()->UnregisterFromTrack();
    ASSERT_GT(FramesUntil([this] { Step(); }, [this] { return house_->GetState() == cRoundHouse::Idle; }), 0);
    EXPECT_EQ(second->GetStateCode(), 10) << "a waiting train is not ready";
    EXPECT_EQ(house_->GetCurrentRoad(), -1);

    // With the way out taken nothing leaves, and "~" never does.
    cLink* wayOut = centre_->GetLink(0, 0);
    CTrain* blocking = PutTrainOn(wayOut, false);
    // Step ticks the house and not the trains, so the test itself has to bring the code from 10
    // down to 0 again.
    second->SetStateCode(0);
    Step();
    // The ready train is sent back to waiting instead of staying at 0, so it has to become ready
    // anew once the way out is free.
    EXPECT_EQ(second->GetStateCode(), 10);
    EXPECT_EQ(house_->GetCurrentRoad(), -1);
    wayOut->RemoveOccupant(blocking);
    second->SetStateCode(0);
    Step();
    // With the occupant gone, the same train is fetched at the next step.
    EXPECT_EQ(house_->GetCurrentRoad(), 5);
    EXPECT_EQ(stays->GetStateCode(), 0);
    EXPECT_EQ(house_->GetRoadTrain(1), stays);
}

TEST_F(RoundHouseTest, AnArrivingTrainIsTurnedToAFreeRoadAndParkedThere)
{
    house_->Connect();
    CTrain* train = Consist({"Loco", "Coach"}, centre_->GetX(), centre_->GetY(), 1);
    // 1 means that the house has taken the train over; 0 is a refusal.
    ASSERT_EQ(house_->OnTrain(train, 1, 1, &view_), 1);
    const int road = house_->GetCurrentRoad();
    EXPECT_EQ(road, 0) << "the road chosen beforehand";
    EXPECT_EQ(train->GetStateCode(), -20);
    EXPECT_TRUE(train->IsOnTurntable());
    EXPECT_EQ(house_->GetTravelOffset(), 10.0f);
    // The sense is the reverse of OnTrain's: here 1 refuses a route in and 0 allows it.
    EXPECT_EQ(house_->PrepareToAccept(), 1) << "busy";

    CTrain* another = Consist({"Loco", "Coach"}, centre_->GetX(), centre_->GetY(), 1);
    // The last vehicle is fetched before the call, because the refusal turns the train round and
    // makes it the head.
    CTrain* tail = another->GetNextVehicle();
    EXPECT_EQ(house_->OnTrain(another, 1, 1, &view_), 0) << "one train moves at a time";
    EXPECT_EQ(tail->GetHead(), tail) << "sent back the way it came";

    const int frames =
        FramesUntil([this] { Step(); }, [this] { return house_->GetState() == cRoundHouse::Idle; });
    ASSERT_GT(frames, 0);
    EXPECT_EQ(house_->GetRoadTrain(road), train);
    EXPECT_EQ(house_->GetCurrentRoad(), -1);
    // The table stays at the angle of road 0 after parking and does not turn home by itself.
    EXPECT_NEAR(house_->GetAngle(), -100.0 * Degrees, 1e-5);
    EXPECT_EQ(train->GetStateCode(), 100);
    // Roads are counted from 0 in the code but from 1 in the name shown, so road 0 of "Shed" is
    // "Shed 1".
    EXPECT_EQ(train->GetLocation(), "Shed 1");
    const float midX = TrainMiddle(*train).x;
    const float midY = TrainMiddle(*train).y;
    const double along = std::hypot(midX - centre_->GetX(), midY - centre_->GetY());
    EXPECT_NEAR(along, house_->GetRoadLength(), 0.1) << "the whole road in";
    // atan2 gets x before y, which yields the angle clockwise from north and so matches
    // GetRoadDirection.
    EXPECT_NEAR(std::atan2(midX - centre_->GetX(), midY - centre_->GetY()), -100.0 * Degrees, 1e-3);

    // The table is not at rest: routes in wait while it turns home.
    for (int tries = 0; tries < 50 && house_->GetState() != cRoundHouse::TurningHome; ++tries)
        EXPECT_EQ(house_->PrepareToAccept(), 1);
    // The loop above never ticks the house, so the refused requests themselves set the table
    // turning home. The 50 tries keep the loop from running on for good.
    ASSERT_EQ(house_->GetState(), cRoundHouse::TurningHome);
    ASSERT_GT(FramesUntil([this] { Step(); }, [this] { return house_->GetState() == cRoundHouse::Idle; }), 0);
    // Home is compared without a tolerance: the turn has to end on exactly 0 and not merely near
    // it.
    EXPECT_EQ(house_->GetAngle(), 0.0f);
}

TEST_F(RoundHouseTest, ASteamLocomotiveLeavesFunnelFirstUnlessItsRouteIsAnException)
{
    struct Case
    {
        bool leaveForwards;
        const char* exceptions;
        cRoundHouse::State turn;
    };
    // The train goes half round just when leaveForwards is set and its route "local" is not
    // excepted. The exception may be the full name or a pattern such as "loc*"; without
    // leaveForwards the list plays no part.
    for (const Case& leaving : {Case{true, "", cRoundHouse::TurningHalfRound},
                                Case{true, "local", cRoundHouse::TurningBackToReverse},
                                Case{true, "loc*", cRoundHouse::TurningBackToReverse},
                                Case{false, "", cRoundHouse::TurningBackToReverse}})
    {
        // The same house serves the four cases, so both settings are written each time. They take
        // effect when the page is closed with true.
        RoundHousePage& page = house_->AddPage();
        page.leaveForwards = leaving.leaveForwards;
        page.exceptionList = leaving.exceptions;
        house_->ClosePage(true);
        CTrain* train = ParkedIn(3, {"Loco", "Tender"}, "local");
        house_->Connect();
        train->SetStateCode(0);

        // The stepping ends at the first state after fetching the train and driving it out, which
        // is where the house has chosen how to turn it.
        const int frames = FramesUntil([this] { Step(); },
                                       [this]
                                       {
                                           return house_->GetState() != cRoundHouse::TurningToLeaver &&
                                                  house_->GetState() != cRoundHouse::DrivingOutOfRoad;
                                       });
        ASSERT_GT(frames, 0);
        EXPECT_EQ(house_->GetState(), leaving.turn) << leaving.exceptions;

        ASSERT_GT(FramesUntil([this] { Step(); },
                              [this] { return house_->GetState() == cRoundHouse::LettingTrainClear; }),
                  0);
        EXPECT_EQ(house_->GetRoadTrain(3), nullptr);
        // The train is reached through GetHead, since a reversal may have made the other end
        // vehicle its head.
        EXPECT_FALSE(train->GetHead()->IsOnTurntable());
        EXPECT_EQ(train->GetHead()->GetDriveOnSight(), 1);
        EXPECT_EQ(train->GetHead()->GetUpDown(), 0) << "handed back to leave the way trains came";
        // A single step with the train still registered on the track must not release the house.
        Step();
        EXPECT_EQ(house_->GetState(), cRoundHouse::LettingTrainClear) << "the train stands on the way out";
        train->GetHead()->UnregisterFromTrack();
        // The wait is counted in view ticks, not frames. If a frame held 3 of them, 30 / 3 = 10
        // frames would pass, and the count begins once the exit is free.
        EXPECT_EQ(FramesUntil([this] { Step(); }, [this] { return house_->GetState() == cRoundHouse::Idle; }),
                  30 / ViewTicksIn(Frame))
            << "30 view ticks with the exit free";
        // The cases share road 3 and the way out, so the old train has to go before the next one
        // is parked.
        Document().DeleteAllTrains();
    }
}

TEST_F(RoundHouseTest, SecondLongTicksBringATrainOutAsTheViewsTicksDo)
{
    // A second roundhouse for the run ahead, on a line of its own.
    const std::vector<cNode*> aheadLine = Line(Base + 1000.0f, Base + 100.0f, 3);
    // Each run gets its own house, so the second starts from the same untouched state as the
    // first.
    auto* ahead = new cRoundHouse(&Document());
    ahead->SetPosition(aheadLine[0]->GetX(), aheadLine[0]->GetY());
    aheadLine[0]->AddFeature(ahead);

    // The table's angle and the train's travel offset at every whole second
    // until the train is handed back, out of the road and turned back round.
    struct Second
    {
        float angle;
        float offset;
    };
    // Runs one departure with the given tick length and returns a sample for each whole second, so
    // that runs with different ticks can be compared entry by entry.
    const auto leave = [this](cRoundHouse& house, const cNode& centre, float tick)
    {
        CTrain* train = ParkedIn(house, centre, 3, {"Loco", "Tender"}, "local", 15.0f);
        house.Connect();
        train->SetStateCode(0);
        std::vector<Second> seconds;
        // The bound of 200 seconds ends the loop if the house never reaches the hand-over.
        while (house.GetState() != cRoundHouse::LettingTrainClear && seconds.size() < 200)
        {
            // Rounding gives the number of ticks in a second even when 1 / tick falls just short
            // of a whole number: a tick of 0.05 gives 20, a tick of 1 gives 1.
            for (auto n = std::lround(1.0f / tick); n > 0; --n)
                house.Tick(&view_, tick);
            seconds.push_back({house.GetAngle(), house.GetTravelOffset()});
        }
        EXPECT_EQ(train->GetHead()->GetStateCode(), 15) << "handed back";
        // Gone from the way out, the train frees the house within a second.
        train->GetHead()->UnregisterFromTrack();
        for (auto n = std::lround(1.0f / tick); n > 0; --n)
            house.Tick(&view_, tick);
        EXPECT_EQ(house.GetState(), cRoundHouse::Idle) << "free for the next train";
        return seconds;
    };
    const std::vector<Second> watched = leave(*house_, *centre_, ViewTickSeconds);
    const std::vector<Second> runAhead = leave(*ahead, *aheadLine[0], 1.0f);
    // This has to stop the test on a mismatch, because the loop below indexes runAhead by the
    // length of watched.
    ASSERT_EQ(runAhead.size(), watched.size()) << "handed back in the same second";
    for (std::size_t second = 0; second < watched.size(); ++second)
    {
        // Entry 0 was taken after the first second, hence the + 1.
        SCOPED_TRACE(second + 1);
        // The angle is in radians, so 0.01 allows a little over half a degree between the two
        // runs.
        EXPECT_NEAR(runAhead[second].angle, watched[second].angle, 0.01f);
        EXPECT_NEAR(runAhead[second].offset, watched[second].offset, 0.01f);
    }
}

TEST_F(RoundHouseTest, RoutesInAreRefusedWhileBusyFullOrNotAtRest)
{
    house_->Connect();
    EXPECT_EQ(house_->PrepareToAccept(), 0);
    // An accepted request leaves a road already chosen for the train to come; -1 would mean none.
    EXPECT_GE(house_->GetNextRoad(), 0);

    for (int road = 0; road < house_->GetNumberOfRoads(); ++road)
        ParkedIn(road, {"Coach"}, "local");
    // Connecting again lets the house find the trains placed on its roads since the first call.
    house_->Connect();
    EXPECT_EQ(house_->PrepareToAccept(), 1) << "no road free";
    CTrain* arriving = Consist({"Coach"}, centre_->GetX(), centre_->GetY(), 1);
    EXPECT_EQ(house_->OnTrain(arriving, 1, 1, &view_), 0) << "a full house takes no train";
    // A refused train must leave no road in use, or the house would seem busy.
    EXPECT_EQ(house_->GetCurrentRoad(), -1);
}

TEST_F(RoundHouseTest, TheRecordKeepsEveryFieldAndOlderFilesTakeTheDefaults)
{
    RoundHousePage& page = house_->AddPage();
    page.numberOfRoads = 12;
    page.ohle = true;
    page.leaveForwards = true;
    page.exceptionList = "exp*";
    page.trackType = "Timber";
    house_->ClosePage(true);

    LayoutFileVersion = CurrentLayoutFileVersion;
    platform::Archive stored = platform::Archive::StoreToMemory();
    house_->SerializeBody(stored, &Document());
    platform::Archive expected = platform::Archive::StoreToMemory();
    // The fields stand in file order, with roads, length, alpha and spacing as 12, 20, -100 and
    // 30; the last two are in degrees. The added fields follow at the end.
    expected << std::int32_t{1} << Base << Base + 100.0f << std::int32_t{12} << 20.0f << -100.0f << 30.0f
             << std::int32_t{-1} << std::int32_t{0} << std::string("Shed") << std::string("Timber")
             << std::string("turntable") << 0.0f << 0.0f << std::int32_t{0} << std::uint8_t{1}
             << std::uint8_t{1} << std::string("exp*");
    // The older records below are cut from these bytes, so going on after a mismatch would make no
    // sense.
    ASSERT_EQ(stored.Bytes(), expected.Bytes());

    // Rebuilds the end of the record that older files lack. Just its length is used, to cut that
    // many bytes off the stored record.
    platform::Archive newer = platform::Archive::StoreToMemory();
    newer << std::int32_t{0} << std::uint8_t{1} << std::uint8_t{1} << std::string("exp*");
    const std::size_t tail = newer.Bytes().size();
    const std::string common = stored.Bytes().substr(0, stored.Bytes().size() - tail);
    struct OldFile
    {
        int version;
        std::string bytes;
        bool ohle;
    };
    // Version 107 has the common part and one byte for ohle, version 106 the common part alone.
    // The number that now stands before that byte is in neither.
    for (const OldFile& old : {OldFile{107, common + '\x01', true}, OldFile{106, common, false}})
    {
        LayoutFileVersion = static_cast<std::int16_t>(old.version);
        cRoundHouse read(nullptr);
        platform::Archive loading = platform::Archive::LoadFromMemory(old.bytes);
        read.SerializeBody(loading, nullptr);
        EXPECT_EQ(read.GetNumberOfRoads(), 12) << old.version;
        EXPECT_EQ(read.GetState(), cRoundHouse::Idle) << old.version;
        // The 12 roads come from the common part in both versions, while ohle is read for 107 and
        // falls back to false for 106.
        EXPECT_EQ(read.HasOhle(), old.ohle) << old.version;
        EXPECT_FALSE(read.LeavesForwards()) << old.version;
        EXPECT_EQ(read.GetExceptionList(), "") << old.version;
    }
    // The damaged record below is in the current layout, and later tests expect this version too.
    LayoutFileVersion = CurrentLayoutFileVersion;

    // A damaged count of roads cannot reach past the road table.
    platform::Archive damaged = platform::Archive::StoreToMemory();
    // The damaged values are 1000 roads and current road 900, both beyond MaxRoads.
    damaged << std::int32_t{1} << 0.0f << 0.0f << std::int32_t{1000} << 20.0f << -100.0f << 30.0f
            << std::int32_t{900} << std::int32_t{0} << std::string() << std::string() << std::string() << 0.0f
            << 0.0f << std::int32_t{8} << std::uint8_t{0} << std::uint8_t{0} << std::string();
    cRoundHouse read(nullptr);
    platform::Archive loading = platform::Archive::LoadFromMemory(damaged.Bytes());
    read.SerializeBody(loading, nullptr);
    EXPECT_EQ(read.GetNumberOfRoads(), cRoundHouse::MaxRoads);
    // The count is cut to the maximum, but a current road out of range becomes -1, meaning none,
    // since a cut value would point at a road nobody chose.
    EXPECT_EQ(read.GetCurrentRoad(), -1);
}
