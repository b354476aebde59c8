/*
 * Checks how a combiner takes an arriving train out of running and prepares it to be joined by
 * another. The fixture puts the combiner on a node beside a labelled cell, and the tests hand it
 * two-vehicle trains standing at that node. Further tests cover trains it leaves running, bodies
 * written by older layouts, and the page that edits its values. The layout version is a global
 * that the loading code depends on, so it has to be set before a body is read and put back
 * afterwards.
 */
#include "features/Combiner.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/ArrivingTrain.h"
#include "tests/features/FeatureBody.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace
{

class CombinerTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        // The combiner gets no label of its own, so the tests expect the name of this neighbouring
        // cell.
        Document().GetCell(Base + 20.0f, Base, true)->SetLabel("Bay");
        combiner_ = new cCombiner(&Document(), Base, Base);
        AddNode(Base, Base, 0.0)->AddFeature(combiner_);
    }
    // This also restores the version when a failed ASSERT leaves a test early; otherwise later
    // tests would load under an old one.
    void TearDown() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    // A train numbered 3107 on route 2B34, at the node in the combiner's
    // direction.
    CTrain* Arriving()
    {
        CTrain* train = PlaceTrain(Document(), Base, Base, "2B34", 2);
        train->SetNumber("3107");
        // The third argument is the side the train runs towards; 1 matches the combiner.
        train->SetStartPlacement(Base, Base, 1, 0, 0.0f);
        return train;
    }

    cCombiner* combiner_ = nullptr;
};

TEST_F(CombinerTest, ArrivingTrainIsStabledToBeJoined)
{
    struct Case
    {
        const char* newRoute;
        bool reverse;
        const char* route;
        bool routeOnCouple;
    };
    // In a new route, # stands for the 07 of number 3107 and * for the 34 of route 2B34. With a *
    // at the end, a # before it stays as written, so A#* gives A#34. An empty pattern keeps the
    // old route and leaves RouteOnCouple unset.
    const Case cases[] = {
        {"", false, "2B34", false},      {"5#", true, "507", true},    {"1A*", false, "1A34", true},
        {"Fixed", false, "Fixed", true}, {"A#*", false, "A#34", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.newRoute);
        combiner_->SetNewRoute(c.newRoute);
        combiner_->SetReverse(c.reverse);
        combiner_->SetDoors(1, 1);
        CTrain* train = Arriving();
        // The start time, the target and the leader are set only so that the checks below can see
        // them removed.
        train->SetStartTime(9, 30);
        train->AddTarget(0.0f, Base, Base, "Combiner");
        CTrain* leader = Arriving();
        train->SetFollowTarget(leader);

        EXPECT_EQ(combiner_->OnTrain(train, 1, 0, nullptr), 0);

        EXPECT_EQ(train->GetRoute(), c.route);
        EXPECT_EQ((train->GetFlags() & CTrain::RouteOnCouple) != 0, c.routeOnCouple);
        // The train's flag is the opposite of the combiner's reverse setting.
        EXPECT_EQ((train->GetFlags() & CTrain::ReverseOnCouple) != 0, !c.reverse);
        EXPECT_TRUE(train->IsCombining());
        EXPECT_EQ(train->GetStateCode(), CTrain::StateStabled);
        EXPECT_EQ(train->GetLocation(), "Bay");
        EXPECT_EQ(train->GetPendingLabel(), "Bay");
        EXPECT_EQ(train->GetFollowTarget(), nullptr);
        // The target above was added with speed 0, so a negative speed in slot 1 cannot be that
        // one.
        EXPECT_LT(train->GetSpeedTarget(1).speed, 0.0f);
        int hour = 0;
        int minute = 0;
        train->GetStartTime(hour, minute);
        // An hour of -1 means that the 9:30 start time is gone.
        EXPECT_EQ(hour, -1);
        int left = 0;
        int right = 0;
        train->GetDoorSides(left, right);
        EXPECT_EQ(left + right, 2);
    }
}

TEST_F(CombinerTest, TrainsItDoesNotTakeOnlyLearnWhereTheyAre)
{
    struct Case
    {
        int arriving;
        int only;
        int side;
    };
    // Each case fails one condition: the train is not arriving, the only flag is set with an empty
    // route list, or the train runs the other way. The direction argument stays 1, so the last
    // case shows that the train's own side decides.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{1, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.arriving << c.only << c.side);
        combiner_->SetOnly(c.only);
        CTrain* train = Arriving();
        train->SetStartPlacement(Base, Base, c.side, 0, 0.0f);
        combiner_->OnTrain(train, c.arriving, 1, nullptr);
        EXPECT_EQ(train->GetLocation(), "Bay");
        EXPECT_FALSE(train->IsCombining());
        EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
    }
}

TEST_F(CombinerTest, OlderLayoutsLackTheDirectionAndTheDoors)
{
    struct Case
    {
        int version;
        bool leadingByte;
        bool updn;
        bool doors;
    };
    // Version 43 has a leading byte and no direction, 44 has the direction instead of that byte,
    // and 132 adds the doors.
    for (const Case& c :
         {Case{43, true, false, false}, Case{44, false, true, false}, Case{132, false, true, true}})
    {
        SCOPED_TRACE(c.version);
        platform::Archive out = platform::Archive::StoreToMemory();
        if (c.leadingByte)
            out << std::uint8_t{3};
        out << std::int32_t{0} << std::int32_t{1} << std::string("Stopper") << std::string("Platform 2");
        if (c.updn)
            out << std::int32_t{0};
        out << std::string("5#") << std::int32_t{1};
        if (c.doors)
            out << std::int32_t{0} << std::int32_t{1};

        LayoutFileVersion = static_cast<std::int16_t>(c.version);
        const auto loaded = LoadBody<cCombiner>("Combiner", out.Bytes(), &Document());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetOnly(), 1);
        EXPECT_EQ(loaded->GetRouteList(), "Stopper");
        EXPECT_EQ(loaded->GetLabel(), "Platform 2");
        // The stored direction is 0 because a missing one loads as 1, which keeps the two cases
        // apart.
        EXPECT_EQ(loaded->GetUpDn(), c.updn ? 0 : 1);
        EXPECT_EQ(loaded->GetNewRoute(), "5#");
        EXPECT_TRUE(loaded->GetReverse());
        EXPECT_EQ(loaded->GetDoorRight(), c.doors ? 1 : 0);

        LayoutFileVersion = CurrentLayoutFileVersion;
        // Only the body with doors has the current form, so only that one can come back byte for
        // byte.
        if (c.doors)
        {
            EXPECT_EQ(StoreBody(*loaded, &Document()), out.Bytes());
        }
    }
}

TEST_F(CombinerTest, PageNamesTheCombinerAndTakesItsValuesOnOk)
{
    combiner_->SetLabel("");
    CombinerPage page = combiner_->OpenPage();
    // The page shows the neighbouring cell's name when the combiner has no label.
    EXPECT_EQ(page.label, "Bay");
    page.newRoute = "9*";
    page.reverse = 1;
    page.doorRight = 1;
    EXPECT_EQ(combiner_->ClosePage(page, false), 0);
    EXPECT_EQ(combiner_->GetNewRoute(), "");
    EXPECT_EQ(combiner_->ClosePage(page, true), 0);
    EXPECT_EQ(combiner_->GetNewRoute(), "9*");
    EXPECT_TRUE(combiner_->GetReverse());
    EXPECT_EQ(combiner_->GetDoorRight(), 1);
}

} // namespace
