/*
 * Checks how a divider splits an arriving train in two and gives both parts new routes. The
 * fixture puts the divider on a node beside a labelled cell and builds trains with consecutive
 * vehicle numbers, so a route shows which vehicle it was made from. The tests first ask for the
 * routes alone, then let a train divide, and then cover a vehicle that cannot be split, bodies
 * from older layouts and the editing page. The global layout version must be set before a body is
 * loaded and put back before one is stored.
 */
#include "features/Divider.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/ArrivingTrain.h"
#include "tests/features/FeatureBody.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class DividerTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        // The divider has no label of its own, so trains are expected to take the name of this
        // neighbouring cell.
        Document().GetCell(Base + 20.0f, Base, true)->SetLabel("Junction");
        divider_ = new cDivider(&Document(), Base, Base);
        AddNode(Base, Base, 0.0)->AddFeature(divider_);
    }
    // A failed ASSERT can leave the version test before it restores the global, so it is reset
    // here as well.
    void TearDown() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    // Vehicles numbered 4401, 4402, ... from the head.
    CTrain* Numbered(int vehicles, const std::string& route)
    {
        CTrain* train = PlaceTrain(Document(), Base, Base, route, vehicles);
        // Numbering starts again at 4401 for every train, so two trains in one document can carry
        // the same numbers.
        int number = 4401;
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
            vehicle->SetNumber(std::to_string(number++));
        return train;
    }

    cDivider* divider_ = nullptr;
};

TEST_F(DividerTest, PatternsMakeTheRoutesOfBothParts)
{
    struct Case
    {
        const char* pattern;
        const char* route;
        const char* front;
    };
    // Here # stands for the 01 of the head's number 4401 and * for the 34 of route 2B34. Unlike in
    // the combiner, a # is replaced even when a * follows, and that * is dropped: A#* gives A01. A
    // route of only two characters has nothing to put in for *, so Short* gives Short.
    const Case cases[] = {
        {"1A*", "2B34", "1A34"},   {"X#", "2B34", "X01"},      {"A#*", "2B34", "A01"},
        {"Short*", "2B", "Short"}, {"Plain", "2B34", "Plain"}, {"", "2B34", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        // The document owns its trains, so pointers from the previous round are invalid after
        // this.
        Document().DeleteAllTrains();
        CTrain* train = Numbered(5, c.route);
        divider_->SetFrontRoute(c.pattern);
        divider_->SetRearRoute(c.pattern);
        EXPECT_EQ(divider_->FrontRouteFor(*train), c.front);
    }

    // The rear part's number is the first vehicle's behind the split, or
    // the next numbered one.
    Document().DeleteAllTrains();
    CTrain* train = Numbered(5, "2B34");
    divider_->SetRearRoute("R#");
    // Three vehicles stay in front, so the rear part begins with the fourth, 4404, and R# gives
    // R04.
    divider_->SetUncoupleAt(3);
    EXPECT_EQ(divider_->RearRouteFor(*train), "R04");
    // This clears the number of the fourth vehicle, so the search moves on to 4405.
    train->GetNextVehicle()->GetNextVehicle()->GetNextVehicle()->SetNumber("");
    EXPECT_EQ(divider_->RearRouteFor(*train), "R05");
    // A split position beyond the five vehicles is accepted, and the number still comes from the
    // last one.
    divider_->SetUncoupleAt(9);
    EXPECT_EQ(divider_->RearRouteFor(*train), "R05");
}

TEST_F(DividerTest, MatchingTrainStopsAndDividesIntoTwoRoutedTrains)
{
    // Of 4401 to 4404 the first two stay with the train. The rear part starts at 4403 and becomes
    // R03, while 2B* takes the 34 of 1A34 and gives 2B34.
    divider_->SetUncoupleAt(2);
    divider_->SetFrontRoute("2B*");
    divider_->SetRearRoute("R#");
    CTrain* train = Numbered(4, "1A34");
    train->SetStartPlacement(Base, Base, 1, 0, 0.0f);
    EXPECT_EQ(divider_->OnTrain(train, 1, 1, nullptr), 0);

    ASSERT_EQ(Document().GetTrainList().size(), 2u);
    // The rear part is a new train at the end of the document's list; the front part keeps the
    // original object.
    CTrain* rear = Document().GetTrainList().back().get();
    EXPECT_EQ(train->CountConsistVehicles(), 2);
    EXPECT_EQ(rear->CountConsistVehicles(), 2);
    EXPECT_EQ(train->GetRoute(), "2B34");
    EXPECT_EQ(rear->GetRoute(), "R03");
    // The test accepts a range of states for the front part, so it does not depend on one exact
    // value.
    EXPECT_GE(train->GetStateCode(), 15);
    EXPECT_LE(train->GetStateCode(), 29);
    EXPECT_EQ(train->GetPendingLabel(), "Junction");
    EXPECT_EQ(rear->GetLocation(), "Junction");
    EXPECT_NE(rear->GetStateCode(), CTrain::StateRunning);

    CTrain* other = Numbered(2, "1A34");
    // Looking ahead only gives the approaching train a speed target named after the divider; it
    // does not divide it.
    divider_->OnLookAhead(Base, Base, other, 1, "");
    EXPECT_EQ(other->GetSpeedTarget(1).name, "Divider");
}

TEST_F(DividerTest, ASingleVehicleIsOnlyLabelledAndGivenTheDoors)
{
    divider_->SetDoors(0, 1);
    CTrain* leader = Numbered(1, "Up");
    CTrain* loco = Numbered(1, "Light");
    loco->SetFollowTarget(leader);
    // One vehicle leaves nothing to uncouple. It still loses its follow target and gets the label
    // and doors, but it keeps running and the list stays at two trains.
    divider_->OnTrain(loco, 1, 1, nullptr);
    EXPECT_EQ(loco->GetLocation(), "Junction");
    EXPECT_EQ(loco->GetFollowTarget(), nullptr);
    int left = 0;
    int right = 0;
    loco->GetDoorSides(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(loco->GetStateCode(), CTrain::StateRunning);
    EXPECT_EQ(Document().GetTrainList().size(), 2u);

    // A train that only stands there learns where it is.
    CTrain* standing = Numbered(3, "Up");
    // With arriving 0 the train must stay whole, although its three vehicles could be divided.
    divider_->OnTrain(standing, 0, 1, nullptr);
    EXPECT_EQ(standing->GetLocation(), "Junction");
    EXPECT_EQ(standing->CountConsistVehicles(), 3);
}

TEST_F(DividerTest, OlderLayoutsLackTheDirectionAndTheDoors)
{
    struct Case
    {
        int version;
        bool leadingByte;
        bool updn;
        bool doors;
    };
    // The pairs 43 and 44, and 131 and 132, stand on either side of a change: the first swaps the
    // leading byte for the direction, the second adds the doors.
    for (const Case& c : {Case{43, true, false, false}, Case{44, false, true, false},
                          Case{131, false, true, false}, Case{132, false, true, true}})
    {
        SCOPED_TRACE(c.version);
        platform::Archive out = platform::Archive::StoreToMemory();
        if (c.leadingByte)
            out << std::uint8_t{9};
        // The rear route is stored before the front route, but the front reverse flag before the
        // rear one. The different values in each pair would reveal a swap.
        out << std::int32_t{1} << std::int32_t{0} << std::string("Express") << std::int32_t{-2}
            << std::string("R#") << std::string("F*") << std::int32_t{1} << std::int32_t{0}
            << std::string("Bay");
        if (c.updn)
            out << std::int32_t{0};
        if (c.doors)
            out << std::int32_t{1} << std::int32_t{1};

        LayoutFileVersion = static_cast<std::int16_t>(c.version);
        const auto loaded = LoadBody<cDivider>("divider", out.Bytes(), &Document());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetExcept(), 1);
        EXPECT_EQ(loaded->GetRouteList(), "Express");
        EXPECT_EQ(loaded->GetUncoupleAt(), -2);
        EXPECT_EQ(loaded->GetRearRoute(), "R#");
        EXPECT_EQ(loaded->GetFrontRoute(), "F*");
        EXPECT_TRUE(loaded->GetFrontReverse());
        EXPECT_FALSE(loaded->GetRearReverse());
        EXPECT_EQ(loaded->GetLabel(), "Bay");
        // The stored direction is 0 because a body without one loads as 1.
        EXPECT_EQ(loaded->GetUpDn(), c.updn ? 0 : 1);
        EXPECT_EQ(loaded->GetDoorLeft(), c.doors ? 1 : 0);
        EXPECT_EQ(loaded->GetDoorRight(), c.doors ? 1 : 0);

        // Written again in the current form.
        LayoutFileVersion = CurrentLayoutFileVersion;
        // Only the body with doors matches what is written now; the older ones would come back
        // longer or without their leading byte.
        if (c.doors)
        {
            EXPECT_EQ(StoreBody(*loaded, &Document()), out.Bytes());
        }
    }
}

TEST_F(DividerTest, PageNamesTheDividerAndTakesItsValuesOnOk)
{
    divider_->SetLabel("");
    DividerPage page = divider_->OpenPage();
    EXPECT_EQ(page.label, "Junction");
    page.frontRoute = "F*";
    page.rearReverse = 1;
    page.doorLeft = 1;
    page.filter.remove = 1;
    // The result repeats the page's remove mark, even when the page is closed without OK and the
    // other values are dropped.
    EXPECT_EQ(divider_->ClosePage(page, false), 1);
    EXPECT_EQ(divider_->GetFrontRoute(), "");
    EXPECT_EQ(divider_->ClosePage(page, true), 1);
    EXPECT_EQ(divider_->GetFrontRoute(), "F*");
    EXPECT_TRUE(divider_->GetRearReverse());
    EXPECT_EQ(divider_->GetDoorLeft(), 1);
}

} // namespace
