/*
 * Tests how a cNode picks the road out for a train and how its points are laid, released and
 * linked. JunctionFixture builds a small junction in the document, and Build has to run before its
 * helpers, which go through junction_. ChooseExit takes the train and the position it comes from
 * and answers with an end and a slot. What it picks depends on the state of the node: the lie of
 * the points, the set and reversed flags, and the record of the entering road, which holds a
 * default slot, conditions and an alternation flag. The last test checks the condition text alone,
 * without a junction.
 */
#include "network/Node.h"

#include "app/TrackPathSearch.h"
#include "network/Link.h"
#include "network/NodeConnection.h"
#include "tests/network/NetworkFixture.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace
{

// Points facing north at (Base, Base): a train from the south at `behind`
// enters over end 1 and leaves by end 0, slot 0 straight on to `straight`,
// slot 1 to `right`, and slot 2 to `left` when there is a third road.
class JunctionFixture : public NetworkFixture
{
protected:
    void Build(bool threeWay = false)
    {
        junction_ = AddNode(Base, Base, 0.0);
        behind_ = AddNode(Base, Base - 20.0f, 0.0);
        straight_ = AddNode(Base, Base + 20.0f, 0.0);
        right_ = AddNode(Base + 8.0f, Base + 20.0f, 0.0);
        // The order of these calls fixes the slot numbers: roads laid from the junction fill end 0
        // one after another, so straight_ gets slot 0, right_ slot 1 and left_ slot 2. Swapping
        // two of them would change the expected slots throughout the tests.
        Lay(behind_, junction_);
        Lay(junction_, straight_);
        Lay(junction_, right_);
        if (threeWay)
        {
            left_ = AddNode(Base - 8.0f, Base + 20.0f, 0.0);
            Lay(junction_, left_);
        }
    }

    // The record of the road from the south.
    cNodeConnection& Entering() { return *junction_->GetConnection(1, 0); }

    // Lays the points of end 0 to the road toward `node`.
    void LieToward(const cNode* node) { junction_->SelectRoute(node->GetX(), node->GetY(), 0.0f, 0.0f); }

    // What ChooseExit handed back. The fields start at -1, which no test expects as an answer, so
    // an output that was never written shows up as a mismatch.
    struct Exit
    {
        int result = -1;
        int end = -1;
        int slot = -1;
        int diverted = -1;
    };

    // Asks junction_ for the way out as seen from behind_. `toggle` and `toStock` may stay null,
    // and that matters for the result: a train matching the ToStock condition takes the roads in
    // turn only when a toggle is passed, and otherwise goes by the lie of the points.
    Exit FromBehind(const CTrain* train, int* toggle = nullptr, int* toStock = nullptr)
    {
        Exit exit;
        exit.result = junction_->ChooseExit(train, behind_->GetX(), behind_->GetY(), exit.end, exit.slot,
                                            toggle, toStock, &exit.diverted);
        return exit;
    }

    cNode* junction_ = nullptr;
    cNode* behind_ = nullptr;
    cNode* straight_ = nullptr;
    cNode* right_ = nullptr;
    // Set only by Build(true). A later Build(false) leaves it pointing at the node of the earlier
    // junction, so use it only after a three-way build.
    cNode* left_ = nullptr;
};

using ExitChoiceTest = JunctionFixture;
using PointsTest = JunctionFixture;

} // namespace

TEST_F(ExitChoiceTest, APlainNodeLeavesByTheOppositeEndWhateverItsConditions)
{
    cNode* south = AddNode(Base, Base - 20.0f, 0.0);
    cNode* middle = AddNode(Base, Base, 0.0);
    cNode* north = AddNode(Base, Base + 20.0f, 0.0);
    Lay(south, middle);
    Lay(middle, north);
    middle->GetConnection(1, 0)->conditions[cNodeConnection::OtherRoute] = "exp";
    middle->GetConnection(1, 0)->defaultSlot = 1;
    CTrain train;
    train.SetRoute("exp");

    int end = -1;
    int slot = -1;
    EXPECT_EQ(middle->ChooseExit(&train, south->GetX(), south->GetY(), end, slot), 1);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(middle->ChooseExit(nullptr, north->GetX() + 0.3f, north->GetY(), end, slot), 1);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(slot, 0);

    // A failed search still writes its outputs: both go from -1 to 0. Since 0 is also a valid end
    // and slot, a caller has to test the return value and cannot tell failure from `end` and
    // `slot`.
    end = slot = -1;
    EXPECT_EQ(middle->ChooseExit(nullptr, north->GetX() + 0.5f, north->GetY(), end, slot), 0)
        << "0.5 away is no longer toward a neighbour";
    EXPECT_EQ(end, 0);
    EXPECT_EQ(slot, 0);
}

// Runs one junction per row through the rules for unset points. Without a route the lie of the
// points decides, and with one the default slot does, unless a condition matches. OtherRoute then
// moves the train to the alternative of the default: slot 1 for default 0, slot 0 for default 1 or
// 2.
TEST_F(ExitChoiceTest, PointsSendEachTrainByItsConditions)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> route; // none: no train at all
        bool threeWay;
        int defaultSlot;
        std::array<const char*, cNodeConnection::ConditionCount> conditions;
        // Flag on the entering record, read for trains matching the Alternate condition: 1 sends
        // them to the alternative slot, 0 leaves them on the default.
        int alternation;
        int expectedSlot;
        // Not simply "slot differs from default": the free route and to stock rows leave by slot 1
        // with default 0 and still expect 0, while the rows without a train or route expect 1 for
        // the same slots.
        int expectedDiverted;
    };
    // The points lie to slot 1 in every case.
    const Case cases[] = {
        {"no train: the points as they lie", std::nullopt, false, 0, {"", "", "", ""}, 0, 1, 1},
        {"routeless train: the points as they lie", "", false, 0, {"", "", "", ""}, 0, 1, 1},
        {"routed train: the default road", "exp", false, 0, {"", "", "", ""}, 0, 0, 0},
        {"routed train, default 2", "exp", true, 2, {"", "", "", ""}, 0, 2, 0},
        {"other route", "exp", false, 0, {"local,exp", "", "", ""}, 0, 1, 1},
        {"other route, any case", "EXP", false, 0, {"Exp", "", "", ""}, 0, 1, 1},
        {"other route by prefix", "express", false, 0, {"ex*", "", "", ""}, 0, 1, 1},
        {"other route by train block", "express", false, 0, {"{route=\"exp*\"}", "", "", ""}, 0, 1, 1},
        {"other route of default 2 is 0", "exp", true, 2, {"exp", "", "", ""}, 0, 0, 1},
        {"other route of default 1 is 0", "exp", false, 1, {"exp", "", "", ""}, 0, 0, 1},
        {"not a whole word", "exp", false, 0, {"expr", "", "", ""}, 0, 0, 0},
        {"alternate, flag set", "exp", false, 0, {"", "exp", "", ""}, 1, 1, 1},
        {"alternate, flag clear", "exp", false, 0, {"", "exp", "", ""}, 0, 0, 0},
        {"free route: the points as they lie", "exp", false, 0, {"", "", "exp", ""}, 0, 1, 0},
        {"to stock: the points as they lie", "exp", false, 0, {"", "", "", "exp"}, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets new nodes, so no default slot, condition or flag carries over from the row
        // before. The fixture pointers move on to the newest junction.
        Build(c.threeWay);
        Entering().defaultSlot = static_cast<std::uint8_t>(c.defaultSlot);
        // The table columns are copied by index, so their order has to match the numbering of the
        // condition constants in cNodeConnection.
        for (int i = 0; i < cNodeConnection::ConditionCount; ++i)
        {
            Entering().conditions[i] = c.conditions[i];
        }
        Entering().alternation = static_cast<std::uint8_t>(c.alternation);
        // Laying the points to slot 1 keeps the rules apart: with default 0, an exit by slot 0 can
        // only come from the default, and one by slot 1 from the lie or a condition.
        LieToward(right_);
        ASSERT_EQ(junction_->GetSelectedSlot(0), 1);

        CTrain train;
        if (c.route)
        {
            train.SetRoute(*c.route);
        }
        // A row without a route passes a null train, which is a different case from a train whose
        // route is the empty string.
        const Exit exit = FromBehind(c.route ? &train : nullptr);
        EXPECT_EQ(exit.result, 1);
        EXPECT_EQ(exit.end, 0);
        EXPECT_EQ(exit.slot, c.expectedSlot);
        EXPECT_EQ(exit.diverted, c.expectedDiverted);
    }
}

// The caller owns the toggle, and ChooseExit both reads and flips it. Starting from 0 the train
// gets slot 0 and the toggle becomes 1; the next call gives slot 1 and sets it back to 0. Slot 1
// counts as diverted here, unlike the same condition without a toggle. `toStock` reports that the
// ToStock condition matched.
TEST_F(ExitChoiceTest, FreeRouteTrainsTakeTheRoadsInTurnWithAToggle)
{
    Build();
    Entering().conditions[cNodeConnection::ToStock] = "shunt";
    CTrain train;
    train.SetRoute("shunt");

    int toggle = 0;
    int toStock = 0;
    Exit exit = FromBehind(&train, &toggle, &toStock);
    EXPECT_EQ(exit.slot, 0);
    EXPECT_EQ(exit.diverted, 0);
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(toStock, 1);

    exit = FromBehind(&train, &toggle);
    EXPECT_EQ(exit.slot, 1);
    EXPECT_EQ(exit.diverted, 1);
    EXPECT_EQ(toggle, 0);
}

// Once the points are set, the flags alone decide: the default slot, or its alternative when
// reversed. In the first row the OtherRoute condition matches and would send the train to slot 1,
// yet slot 0 is expected. Asking with no train as well shows that the answer does not depend on
// who is coming.
TEST_F(ExitChoiceTest, SetPointsOverrideEveryCondition)
{
    struct Case
    {
        const char* name;
        bool threeWay;
        bool reversed;
        int expectedSlot;
    };
    const Case cases[] = {
        {"set", false, false, 0},
        {"set and reversed", false, true, 1},
        // The alternative of slot 2 is slot 0.
        {"reversed, default 2", true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(c.threeWay);
        if (c.threeWay)
        {
            Entering().defaultSlot = 2;
        }
        Entering().conditions[cNodeConnection::OtherRoute] = "exp";
        junction_->SetPoints(true, c.reversed, true);
        CTrain train;
        train.SetRoute("exp");
        EXPECT_EQ(FromBehind(&train).slot, c.expectedSlot);
        EXPECT_EQ(FromBehind(nullptr).slot, c.expectedSlot);
    }
}

// The path leads from behind_ to right_, so it needs slot 1, while the default road is slot 0. The
// same train is asked twice, and only the followed flag changes between the calls, so the flag
// must be what makes the path count.
TEST_F(ExitChoiceTest, TheTrainTheViewFollowsKeepsToTheTrackPath)
{
    Build();
    cTrackPathStep* target = nullptr;
    auto path = FindTrackPath(Document(), behind_->GetX(), behind_->GetY(), right_->GetX(), right_->GetY(),
                              target, false, false);
    // Stops the test before a null target is handed to the document together with the path.
    ASSERT_NE(target, nullptr);
    Document().SetTrackPath(std::move(path), target);

    CTrain train;
    train.SetRoute("exp");
    EXPECT_EQ(FromBehind(&train).slot, 0);
    train.MarkFollowedFlag(true);
    const Exit exit = FromBehind(&train);
    EXPECT_EQ(exit.end, 0);
    EXPECT_EQ(exit.slot, 1);
}

// A move diverges when the slot it leaves by differs from the default slot of the record it enters
// on. With default 0 the road to right_ diverges; with default 1 the road to straight_ does.
TEST_F(ExitChoiceTest, DivergingMovesLeaveOffTheDefaultRoad)
{
    Build();
    const auto diverging = [this](const cNode* from, const cNode* to)
    { return junction_->IsDivergingMove(from->GetX(), from->GetY(), to->GetX(), to->GetY()); };
    EXPECT_EQ(diverging(behind_, straight_), 0);
    EXPECT_EQ(diverging(behind_, right_), 1);
    EXPECT_EQ(diverging(straight_, behind_), 0) << "trailing through points is no junction end";
    // A start that is not toward a neighbour has no entering record to compare with, and the
    // answer is 0.
    EXPECT_EQ(junction_->IsDivergingMove(Base - 50.0f, Base, right_->GetX(), right_->GetY()), 0);
    // The default has to be 1 for the last check too: a target toward nothing counts as slot 0,
    // which would look like a normal move while the default is 0.
    Entering().defaultSlot = 1;
    EXPECT_EQ(diverging(behind_, straight_), 1);
    EXPECT_EQ(junction_->IsDivergingMove(behind_->GetX(), behind_->GetY(), Base - 50.0f, Base), 1)
        << "leaving toward nothing counts as slot 0";
}

// The flag changes only in ToggleAlternates, and only for a train that matches the Alternate
// condition. The ChooseExit call in between just reads it: had it flipped the flag as well, the
// second toggle would end at 1 instead of 0. The train on route "local" does not match and leaves
// it at 0.
TEST_F(ExitChoiceTest, AlternatingTrainsFlipTheRecordTheyPass)
{
    Build();
    Entering().conditions[cNodeConnection::Alternate] = "exp";
    CTrain train;
    train.SetRoute("exp");
    junction_->ToggleAlternates(&train, behind_->GetX(), behind_->GetY());
    EXPECT_EQ(Entering().alternation, 1);
    EXPECT_EQ(FromBehind(&train).slot, 1);
    junction_->ToggleAlternates(&train, behind_->GetX(), behind_->GetY());
    EXPECT_EQ(Entering().alternation, 0);

    CTrain other;
    other.SetRoute("local");
    junction_->ToggleAlternates(&other, behind_->GetX(), behind_->GetY());
    EXPECT_EQ(Entering().alternation, 0);
}

// Flags and lie change together: set and reversed gives slot 1, set alone slot 0, and releasing
// clears both flags and ends on slot 0. IsPointsNormal follows the lie, with 0 for slot 1 and 1
// for slot 0.
TEST_F(PointsTest, SettingLaysThePointsAndReleasingKeepsTheirLie)
{
    Build();
    junction_->SetPoints(true, true, true);
    EXPECT_EQ(junction_->GetPointFlags(), cNode::PointsSet | cNode::PointsReversed);
    EXPECT_EQ(junction_->GetSelectedSlot(0), 1);
    EXPECT_EQ(junction_->IsPointsNormal(0), 0);

    junction_->SetPoints(true, false, true);
    EXPECT_EQ(junction_->GetPointFlags(), cNode::PointsSet);
    EXPECT_EQ(junction_->GetSelectedSlot(0), 0);
    EXPECT_EQ(junction_->IsPointsNormal(0), 1);

    LieToward(right_);
    junction_->SetPoints(false, false, true);
    EXPECT_EQ(junction_->GetPointFlags(), 0);
    EXPECT_EQ(junction_->GetSelectedSlot(0), 0) << "releasing lays the points to normal";
    EXPECT_EQ(behind_->IsPointsNormal(0), 0) << "nothing enters over end 1 of a buffer stop";
}

// SelectRoute takes two targets. Spring points ignore the first pair, so the call that would lay
// ordinary points to right_ leaves these on slot 0, and the same position as the second pair moves
// them to slot 1.
TEST_F(PointsTest, SpringPointsFollowOnlyTheSecondTarget)
{
    Build();
    junction_->SetSpring(true);
    junction_->SelectRoute(right_->GetX(), right_->GetY(), 0.0f, 0.0f);
    EXPECT_EQ(junction_->GetSelectedSlot(0), 0);
    junction_->SelectRoute(0.0f, 0.0f, right_->GetX(), right_->GetY());
    EXPECT_EQ(junction_->GetSelectedSlot(0), 1);
}

// The train must be on the approach link before ResetPointsWhenClear is called, so that the reset
// is held back and only marked as pending. Taking the occupant off the link then carries out the
// release with no further call to the node.
TEST_F(PointsTest, ReleasingWaitsWhileATrainOrRouteHoldsTheNode)
{
    Build();
    junction_->SetPoints(true, true, true);
    cLink* approach = junction_->GetLink(1, 0);
    CTrain train;
    approach->SetOccupant(&train, true);
    junction_->ResetPointsWhenClear();
    EXPECT_TRUE(junction_->IsResetPending());
    EXPECT_EQ(junction_->GetSelectedSlot(0), 1);

    approach->SetOccupant(&train, false);
    EXPECT_EQ(junction_->GetPointFlags(), 0);
    EXPECT_EQ(junction_->GetSelectedSlot(0), 0);
}

TEST_F(PointsTest, LinkedPointsFollowUnlessATrainStandsOnThem)
{
    // Two sets of points facing each other on a double-track crossover: the
    // second is linked to the first and lies to the road toward it.
    Build();
    cNode* partner = AddNode(Base + 8.0f, Base + 40.0f, 0.0);
    cNode* beyond = AddNode(Base + 8.0f, Base + 60.0f, 0.0);
    cNode* other = AddNode(Base + 16.0f, Base + 20.0f, 0.0);
    Lay(right_, partner);
    Lay(partner, beyond);
    Lay(other, partner);
    // `partner` holds end 1: slot 0 from `right_`, slot 1 from `other`.
    ASSERT_EQ(partner->GetLink(1, 0)->OtherNode(partner), right_);

    // The last argument tells whether the linked points should lie toward the given position:
    // false moves them off slot 0, the road from right_, to slot 1, and true brings them back.
    partner->FollowLinkedPoints(right_->GetX(), right_->GetY(), false);
    EXPECT_EQ(partner->GetSelectedSlot(1), 1);
    partner->FollowLinkedPoints(right_->GetX(), right_->GetY(), true);
    EXPECT_EQ(partner->GetSelectedSlot(1), 0);

    CTrain train;
    // The train stands on the road of slot 1. The next call is the one that moved the points to
    // slot 1 before, so staying on slot 0 shows that the occupied link blocks the change.
    partner->GetLink(1, 1)->SetOccupant(&train, true);
    partner->FollowLinkedPoints(right_->GetX(), right_->GetY(), false);
    EXPECT_EQ(partner->GetSelectedSlot(1), 0) << "a train stands on a road of the points";
}

// The partner is reached only through LinkPoints, and the last argument of SetPoints is false
// here, unlike in the other tests. The partner takes over both flags and lies to its own slot 1,
// the road to partnerLeft, which was laid second.
TEST_F(PointsTest, SettingPointsSetsTheirLinkedPoints)
{
    Build();
    cNode* partner = AddNode(Base + 30.0f, Base, 0.0);
    cNode* partnerBehind = AddNode(Base + 30.0f, Base - 20.0f, 0.0);
    cNode* partnerStraight = AddNode(Base + 30.0f, Base + 20.0f, 0.0);
    cNode* partnerLeft = AddNode(Base + 22.0f, Base + 20.0f, 0.0);
    Lay(partnerBehind, partner);
    Lay(partner, partnerStraight);
    Lay(partner, partnerLeft);
    junction_->LinkPoints(partner);

    junction_->SetPoints(true, true, false);
    EXPECT_EQ(partner->GetPointFlags(), cNode::PointsSet | cNode::PointsReversed);
    EXPECT_EQ(partner->GetSelectedSlot(0), 1);
}

// Flipping swaps default 0 and 1 on the records of the node: slot 0 of end 0 goes from 0 to 1 and
// slot 1 from 1 to 0. Default 2 stays as it is.
TEST_F(PointsTest, FlippingDefaultsSwapsTheTwoRoadsOnly)
{
    Build(true);
    Entering().defaultSlot = 2;
    junction_->GetConnection(0, 1)->defaultSlot = 1;
    junction_->FlipDefaultSlots();
    EXPECT_EQ(Entering().defaultSlot, 2) << "a third road has no opposite";
    EXPECT_EQ(junction_->GetConnection(0, 0)->defaultSlot, 1);
    EXPECT_EQ(junction_->GetConnection(0, 1)->defaultSlot, 0);
}

// An empty condition matches only an empty route. Otherwise the text is a comma-separated list
// compared without regard to case or the spaces after commas. A word must match whole, so
// "express" does not match "exp", unless it ends in `*`: "fr*" matches "Freight". A dot is an
// ordinary character, not a wildcard.
TEST(RouteConditionTest, ConditionsNameRoutesByWordPrefixOrBlock)
{
    struct Case
    {
        const char* condition;
        const char* route;
        int expected;
    };
    const Case cases[] = {
        {"", "", 1},
        {"", "exp", 0},
        {"local, Exp", "EXP", 1},
        {"express", "exp", 0},
        {"up.", "up", 0},
        {"loc*, fr*", "Freight", 1},
        {"{route=\"exp*\"}", "Express", 1},
        {"{road}", "exp", 0},
    };
    CTrain train;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.condition);
        // The train carries the same route as the text argument, so both sources agree whichever
        // one a condition is checked against.
        train.SetRoute(c.route);
        EXPECT_EQ(cNode::MatchesCondition(c.condition, c.route, &train), c.expected);
    }
}
