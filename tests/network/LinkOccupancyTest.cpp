/*
 * Checks which trains and route reservations a track link holds and how they reach across a level
 * crossing. Crossing links are paired when the second one is laid, and a query on one then also
 * counts what is on its partners, unless the caller asks for its own state alone. A train entering
 * or leaving uses up the link's reservation, and the last one to leave lets points that wait for
 * release fall back. CrossingFixture serves two test suites under two aliases; its pointers are
 * null until a test calls Build.
 */
#include "network/Link.h"

#include "network/Node.h"
#include "tests/network/TrackNetworkFixture.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace
{

constexpr double East = std::numbers::pi / 2.0;

// Two straight tracks crossing at right angles at (Base, Base): one running
// east, one north, the northern one at the given height.
class CrossingFixture : public TrackNetworkFixture
{
protected:
    // The height decides whether the two tracks meet: 0 puts both on one level and gets them
    // paired, 5 makes the northern one a bridge.
    void Build(float northHeight)
    {
        west_ = AddNode(Base - 20.0f, Base, East);
        east_ = AddNode(Base + 20.0f, Base, East);
        south_ = AddNode(Base, Base - 20.0f, 0.0, northHeight);
        north_ = AddNode(Base, Base + 20.0f, 0.0, northHeight);
        eastward_ = Lay(west_, east_);
        // Laying the second track pairs it with the first.
        northward_ = Lay(south_, north_);
    }

    cNode* west_ = nullptr;
    cNode* east_ = nullptr;
    cNode* south_ = nullptr;
    cNode* north_ = nullptr;
    cLink* eastward_ = nullptr;
    cLink* northward_ = nullptr;
};

using LinkOccupancyTest = CrossingFixture;
using LinkReservationTest = CrossingFixture;

} // namespace

TEST_F(LinkOccupancyTest, AVehicleIsListedOnceAndEveryChangeUsesUpTheReservation)
{
    Build(0.0f);
    CTrain first;
    CTrain second;
    eastward_->Reserve(5.0f, 6.0f, 2);

    EXPECT_EQ(eastward_->SetOccupant(&first, true), 1);
    EXPECT_FALSE(eastward_->IsReserved(true)) << "the train used up the route it entered";
    eastward_->Reserve(5.0f, 6.0f, 2);
    EXPECT_EQ(eastward_->SetOccupant(&first, true), 1);
    EXPECT_TRUE(eastward_->IsReserved(true)) << "entered again where it stood, the train used up nothing";
    // The result tells whether the link is occupied, not how many vehicles are there: it is 1 for
    // one train and for two, and 0 once the last has left.
    EXPECT_EQ(eastward_->SetOccupant(&second, true), 1);
    EXPECT_EQ(eastward_->GetOccupants(), (std::vector<CTrain*>{&first, &second}));

    eastward_->Reserve(5.0f, 6.0f, 2);
    CTrain stranger;
    EXPECT_EQ(eastward_->SetOccupant(&stranger, false), 1);
    EXPECT_TRUE(eastward_->IsReserved(true)) << "a vehicle that was not there uses up nothing";
    EXPECT_EQ(eastward_->GetOccupants().size(), 2u);

    EXPECT_EQ(eastward_->SetOccupant(&first, false), 1);
    EXPECT_FALSE(eastward_->IsReserved(true)) << "the train leaving used up the route";
    EXPECT_EQ(eastward_->SetOccupant(&second, false), 0);
    EXPECT_TRUE(eastward_->GetOccupants().empty());
}

TEST_F(LinkOccupancyTest, ALinkWithoutItsNodesTakesNoVehicle)
{
    Build(0.0f);
    CTrain train;
    Document().KeepRemovedLink(eastward_);
    eastward_->Unhook();
    EXPECT_EQ(eastward_->SetOccupant(&train, true), 0);
    EXPECT_TRUE(eastward_->GetOccupants().empty());
}

TEST_F(LinkOccupancyTest, TracksCrossingAtOneHeightArePairedBothWaysAndShareTheirTrains)
{
    Build(0.0f);
    ASSERT_EQ(eastward_->GetCrossingLinks(), std::vector<cLink*>{northward_});
    ASSERT_EQ(northward_->GetCrossingLinks(), std::vector<cLink*>{eastward_});

    eastward_->FindCrossingLinks(&Document());
    EXPECT_EQ(eastward_->GetCrossingLinks().size(), 1u) << "a second search adds no duplicate";

    CTrain own;
    CTrain crossing;
    EXPECT_EQ(eastward_->FirstOccupant(false), nullptr);
    eastward_->SetOccupant(&own, true);
    EXPECT_EQ(eastward_->FirstOccupant(false), &own);
    northward_->SetOccupant(&crossing, true);
    EXPECT_EQ(eastward_->FirstOccupant(false), &crossing) << "the crossing track's train comes first";
    EXPECT_EQ(eastward_->FirstOccupant(true), &own);
    // The south node's link is the northern track, whose crossing partner carries own, and a
    // partner's train comes first. The west node's link is the eastward track, so there the answer
    // is crossing.
    EXPECT_EQ(south_->FirstOccupiedLink(), &own);
    EXPECT_EQ(west_->TrainOnConnection(0, 0), &crossing);
}

TEST_F(LinkOccupancyTest, ABridgeOverTheTrackIsNoCrossing)
{
    Build(5.0f);
    EXPECT_TRUE(eastward_->GetCrossingLinks().empty());
    EXPECT_TRUE(northward_->GetCrossingLinks().empty());
}

TEST_F(LinkOccupancyTest, LinksSharingANodeAreNeverPaired)
{
    // Two tracks leaving one node side by side, a metre apart.
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* left = AddNode(Base - 1.0f, Base + 40.0f, 0.0);
    cNode* right = AddNode(Base + 1.0f, Base + 40.0f, 0.0);
    cLink* first = Lay(start, left);
    Lay(start, right);
    first->FindCrossingLinks(&Document());
    EXPECT_TRUE(first->GetCrossingLinks().empty());
}

TEST_F(LinkOccupancyTest, TheLastVehicleLeavingReleasesPointsWaitingForThem)
{
    // A junction whose points are held for a route, then released while a
    // train stands on them.
    const Junction layout = LayJunction();
    cNode* junction = layout.points;
    cLink* approach = layout.toeLink;
    cLink* main = layout.straightLink;

    CTrain first;
    CTrain second;
    junction->SetPoints(true, true, true);
    approach->SetOccupant(&first, true);
    main->SetOccupant(&second, true);
    junction->ResetPointsWhenClear();
    ASSERT_TRUE(junction->IsResetPending());

    approach->SetOccupant(&first, false);
    EXPECT_EQ(junction->GetPointFlags(), cNode::PointsSet | cNode::PointsReversed | cNode::PointsResetPending)
        << "another link of the node is still occupied";

    // RemoveOccupant takes the train off without releasing the points: the release stays pending
    // although no link of the junction is occupied at this moment. It is tried when SetOccupant
    // takes the last vehicle off, which is why approach is entered and left again after each
    // change. The reservation on main then still holds it back.
    main->RemoveOccupant(&second);
    main->Reserve(7.0f, 8.0f, 1);
    approach->SetOccupant(&first, true);
    approach->SetOccupant(&first, false);
    EXPECT_TRUE(junction->IsResetPending()) << "a route still holds a link of the node";

    main->ClearReservation();
    approach->SetOccupant(&first, true);
    approach->SetOccupant(&first, false);
    EXPECT_EQ(junction->GetPointFlags(), 0);
}

TEST_F(LinkReservationTest, CrossingLinksCountUnlessOwnOnly)
{
    Build(0.0f);
    northward_->Reserve(30.0f, 40.0f, 3);

    EXPECT_TRUE(eastward_->IsReserved(false));
    EXPECT_FALSE(eastward_->IsReserved(true));
    float x = -1.0f;
    float y = -1.0f;
    eastward_->GetReservation(x, y, false);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
    eastward_->GetReservation(x, y, true);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // The kind seen through a crossing is a plain 1, not the 3 that the partner was reserved with;
    // asked for its own alone, the link answers 0.
    EXPECT_EQ(eastward_->GetReservationKind(false), 1);
    EXPECT_EQ(eastward_->GetReservationKind(true), 0);

    // Both numbers must match for a reservation to count as the same route: 30, 41 is another one
    // than 30, 40. With the last argument true crossings are left out, so nothing conflicts.
    EXPECT_TRUE(eastward_->HasForeignCrossingReservation(30.0f, 41.0f, false)) << "same x, another y";
    EXPECT_FALSE(eastward_->HasForeignCrossingReservation(30.0f, 40.0f, false));
    EXPECT_FALSE(eastward_->HasForeignCrossingReservation(30.0f, 41.0f, true));
    EXPECT_TRUE(west_->HasConflictingReservation(1.0f, 2.0f, false));
    EXPECT_TRUE(west_->HasReservedLink(false));
    EXPECT_FALSE(west_->HasReservedLink(true));
}

TEST_F(LinkReservationTest, ClearingKeepsTheKindButFreesTheLink)
{
    Build(0.0f);
    eastward_->Reserve(30.0f, 40.0f, 7);
    EXPECT_TRUE(eastward_->IsReservedBy(30.0f, 40.0f));
    EXPECT_FALSE(eastward_->IsReservedBy(30.0f, 41.0f));

    eastward_->ClearReservation();
    EXPECT_FALSE(eastward_->IsReserved(true));
    // The kind outlives the reservation, so it does not tell whether the link is free; IsReserved
    // does.
    EXPECT_EQ(eastward_->GetReservationKind(true), 7);
}

TEST_F(LinkReservationTest, TheNextLinkIsTheReservedRoadElseTheFirst)
{
    const Junction layout = LayJunction();
    cNode* junction = layout.points;
    cLink* approach = layout.toeLink;
    cLink* main = layout.straightLink;
    cLink* diverging = layout.divergingLink;

    EXPECT_EQ(junction->NextLinkFrom(approach), main);
    // From the toe a reserved link wins over the first one, even when reserved with kind 0. From
    // the diverging link the way on leads back through the toe, not across to main.
    diverging->Reserve(1.0f, 2.0f, 0);
    EXPECT_EQ(junction->NextLinkFrom(approach), diverging);
    EXPECT_EQ(junction->NextLinkFrom(diverging), approach);
}

TEST_F(LinkOccupancyTest, ATrackFindsEveryTrackItCrossesAlsoAcrossMapAreas)
{
    // The map keeps its link lists per 2560 x 2560 square; the eastward
    // track runs over the edge at x = 2560, with crossings on both sides.
    constexpr float Edge = 2560.0f;
    std::vector<cLink*> northward;
    // The tracks stand at x = 2530, 2550, 2570 and 2590, two on each side of the edge, while the
    // eastward one runs from 2510 to 2610. Its y of 2560 lies on an edge as well, so the northward
    // ones reach over that edge too.
    for (const float x : {Edge - 30.0f, Edge - 10.0f, Edge + 10.0f, Edge + 30.0f})
    {
        northward.push_back(Lay(AddNode(x, Edge - 20.0f, 0.0), AddNode(x, Edge + 20.0f, 0.0)));
    }
    cNode* west = AddNode(Edge - 50.0f, Edge, East);
    cNode* east = AddNode(Edge + 50.0f, Edge, East);
    // Track beside the eastward one that shares its start node comes first
    // in the lists; it must not hide the crossings further on.
    Lay(west, AddNode(Edge - 45.0f, Edge + 1.0f, East));
    cLink* eastward = Lay(west, east);

    // The vectors are compared in order, so the partners must come in the order they were laid,
    // here also west to east, with none twice.
    EXPECT_EQ(eastward->GetCrossingLinks(), northward);
    for (cLink* link : northward)
    {
        EXPECT_EQ(link->GetCrossingLinks(), std::vector<cLink*>{eastward});
    }
}

TEST_F(LinkOccupancyTest, ATrackCrossingACurveFarFromItsChordIsFound)
{
    // A quarter turn bulges some 30 m from the straight line between its
    // nodes; a short track crosses it there at right angles. Whichever is
    // laid second finds the other.
    for (const bool curveFirst : {true, false})
    {
        const float x = curveFirst ? Base : Base + 1000.0f;
        const auto layCurve = [&]
        { return Lay(AddNode(x, Base, 0.0), AddNode(x + 100.0f, Base + 100.0f, East)); };
        const auto layStraight = [&]
        {
            // Heading 3 pi / 4 is south-east, matching the step of +20, -20. The middle of this
            // track, (x + 30, Base + 70), lies 40 / sqrt(2), about 28 m, from the chord, so a
            // search along the straight line between the curve's nodes would miss it.
            return Lay(AddNode(x + 20.0f, Base + 80.0f, 3.0 * std::numbers::pi / 4.0),
                       AddNode(x + 40.0f, Base + 60.0f, 3.0 * std::numbers::pi / 4.0));
        };
        cLink* curve = curveFirst ? layCurve() : nullptr;
        cLink* straight = layStraight();
        if (!curveFirst)
        {
            curve = layCurve();
        }
        EXPECT_EQ(curve->GetCrossingLinks(), std::vector<cLink*>{straight}) << curveFirst;
        EXPECT_EQ(straight->GetCrossingLinks(), std::vector<cLink*>{curve}) << curveFirst;
    }
}
