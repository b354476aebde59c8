/*
 * Exercises what can be done to a placed node: moving it, sliding it along its track, blending it
 * out, walking from it and comparing it with another. Moves are checked for what they take along
 * as well, from the cell's chain to features, scenery and crossings. The walking tests share a
 * straight line of three nodes, so distances can be read straight off the y coordinate. Nodes,
 * links and signals are handed to the document and are not deleted here.
 */
#include "network/Node.h"

#include "features/Feature.h"
#include "network/LayoutTransform.h"
#include "network/Link.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

namespace
{

constexpr double Pi = std::numbers::pi;

using NodeOperationTest = NetworkFixture;

// A straight line north: south - middle - north, 20 m apart.
class LineFixture : public NetworkFixture
{
protected:
    void SetUp() override
    {
        // All headings point north, so on each node end 0 looks north and end 1 south.
        south_ = AddNode(Base, Base - 20.0f, 0.0);
        middle_ = AddNode(Base, Base, 0.0);
        north_ = AddNode(Base, Base + 20.0f, 0.0);
        first_ = Lay(south_, middle_);
        second_ = Lay(middle_, north_);
    }

    cNode* south_ = nullptr;
    cNode* middle_ = nullptr;
    cNode* north_ = nullptr;
    cLink* first_ = nullptr;
    cLink* second_ = nullptr;
};

using NodeOperationWalkTest = LineFixture;

} // namespace

TEST_F(NodeOperationTest, MovingInPlaceStoresHeadingAndGradientInTheNodesSense)
{
    struct Case
    {
        const char* name;
        double stored;
        double requested;
        double expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // A track direction can be read both ways, so a requested heading is turned by half a turn
    // where needed to stay within a quarter turn of the stored one: with 0 stored, 3/4 pi becomes
    // -1/4 pi. The result is also brought into a single turn, as the stored 3/2 pi coming back as
    // -1/2 pi shows. An unset heading takes the request as it is, and an infinite one changes
    // nothing.
    const Case cases[] = {
        {"within a quarter turn", 0.0, -Pi / 3.0, -Pi / 3.0},
        {"half a turn round", 0.0, Pi, 0.0},
        {"three quarters round", 0.0, 3.0 * Pi / 4.0, -Pi / 4.0},
        {"stored beyond a half turn", 3.0 * Pi / 2.0, Pi / 2.0, -Pi / 2.0},
        {"many turns round", 0.0, 1.0e12 * Pi + 0.25, 0.25},
        {"no heading yet", cNode::UnsetHeading, 2.5, 2.5},
        {"no number", 1.0, infinity, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cNode* node = AddNode(Base, Base, c.stored, 3.0f);
        node->MoveTo(Base, Base, 3.0f, c.requested, 0.0, false);
        // The tolerance is needed for the many turns: near 3e12 neighbouring doubles lie about
        // 0.0005 apart.
        EXPECT_NEAR(node->GetHeading(), c.expected, 1e-3);
        EXPECT_EQ(node->GetX(), Base);
        // Every case adds a node at the same spot; the newest stands at the head of the cell's
        // chain and must still be there after the move.
        EXPECT_EQ(Document().GetCell(Base, Base, false)->GetFirstNode(), node);
    }

    cNode* node = AddNode(Base, Base, 0.0);
    node->MoveTo(Base, Base, 0.0f, 0.0, 0.1, false);
    EXPECT_DOUBLE_EQ(node->GetGradientAngle(), 0.1);
    // The stored slope is +0.1, so the request for -0.2 keeps its size but takes the stored sign.
    node->MoveTo(Base, Base, 0.0f, 0.0, -0.2, false);
    EXPECT_DOUBLE_EQ(node->GetGradientAngle(), 0.2) << "the node keeps the sense of its slope";
}

TEST_F(NodeOperationTest, CrossingIntoTheNextCellPutsTheNodeAtTheHeadOfItsChain)
{
    cNode* resident = AddNode(Base + 15.0f, Base + 5.0f, 0.0);
    cNode* stayer = AddNode(Base + 8.0f, Base + 5.0f, 0.0);
    cNode* mover = AddNode(Base + 9.5f, Base + 5.0f, 0.0);
    // The border between the two cells lies between Base + 9.5 and Base + 10.5, so this one metre
    // changes the cell. The node has to leave the old chain and join the new one, or searches by
    // place would miss it.
    mover->MoveTo(Base + 10.5f, Base + 5.0f, 0.0f, 0.0, 0.0, false);

    EXPECT_EQ(Document().GetCell(Base + 5.0f, Base + 5.0f, false)->GetFirstNode(), stayer);
    EXPECT_EQ(stayer->GetNextInCell(), nullptr);
    cCell* next = Document().GetCell(Base + 15.0f, Base + 5.0f, false);
    EXPECT_EQ(next->GetFirstNode(), mover);
    EXPECT_EQ(mover->GetNextInCell(), resident);
    EXPECT_EQ(Document().FindNearestNode(Base + 10.5f, Base + 5.0f, 0.1f), mover);
}

TEST_F(NodeOperationTest, ANodeIsNotMovedOffTheMap)
{
    cNode* node = AddNode(Base, Base, 0.0);
    // The target lies outside the map, where no cell could hold the node, so the whole move is
    // dropped: position and chain stay as they were.
    node->MoveTo(700000.0f, Base, 0.0f, 0.0, 0.0, false);
    EXPECT_EQ(node->GetX(), Base);
    EXPECT_EQ(Document().GetCell(Base, Base, false)->GetFirstNode(), node);
}

TEST_F(NodeOperationTest, FeaturesAndSceneryStandingOnTheNodeMoveWithIt)
{
    cNode* node = AddNode(Base + 5.0f, Base + 5.0f, 0.0, 2.0f);
    auto* feature = new cFeature();
    node->AddFeature(feature);
    cCell* cell = Document().GetCell(Base + 5.0f, Base + 5.0f, false);
    const auto place = [cell](float x, float y)
    {
        // The cell takes over the item; the plain pointer is kept only to look at it afterwards.
        auto item = std::make_unique<cSceneryItem>(1);
        item->SetPosition(x, y, 0.0f);
        item->SetAngle(0.5f);
        cSceneryItem* placed = item.get();
        cell->AddScenery(std::move(item));
        return placed;
    };
    // One item lies 0.19 m from the node and counts as standing on it, the other 0.2 m away and
    // does not.
    cSceneryItem* onNode = place(Base + 5.19f, Base + 5.0f);
    cSceneryItem* beside = place(Base + 5.0f, Base + 5.2f);

    LayoutTransform transform;
    transform.rotate = 1;
    // With rotate set, this is added to the angle of the items carried along: 0.5 + 0.25 = 0.75.
    transform.sx = 0.25f;
    node->MoveTo(Base + 25.0f, Base + 5.0f, 2.0f, 0.0, 0.0, false, &transform);

    float x = 0.0f;
    float y = 0.0f;
    feature->GetPosition(x, y);
    EXPECT_EQ(x, Base + 25.0f);
    EXPECT_EQ(y, Base + 5.0f);
    // The item lands on the node itself; its old offset of 0.19 m is not kept.
    EXPECT_EQ(onNode->GetX(), Base + 25.0f);
    EXPECT_EQ(onNode->GetZ(), 2.0f) << "an item on a node stands at the node's height";
    EXPECT_FLOAT_EQ(onNode->GetAngle(), 0.75f);
    // The transform remembers which items a node has already carried.
    EXPECT_TRUE(transform.IsMoved(onNode));
    EXPECT_EQ(Document().GetCell(Base + 25.0f, Base + 5.0f, false)->GetFirstScenery(), onNode);
    EXPECT_EQ(beside->GetX(), Base + 5.0f) << "0.2 away is not on the node";
    EXPECT_EQ(cell->GetFirstScenery(), beside);
    EXPECT_FALSE(transform.IsMoved(beside));
}

TEST_F(NodeOperationTest, AMovedNodeFindsTheTrackItNowCrosses)
{
    cNode* west = AddNode(Base - 20.0f, Base, Pi / 2.0);
    cNode* east = AddNode(Base + 20.0f, Base, Pi / 2.0);
    cNode* south = AddNode(Base + 30.0f, Base - 20.0f, 0.0);
    cNode* north = AddNode(Base + 30.0f, Base + 20.0f, 0.0);
    cLink* eastward = Lay(west, east);
    cLink* northward = Lay(south, north);
    ASSERT_TRUE(eastward->GetCrossingLinks().empty());

    // The northward track runs at Base + 30, 10 m beyond the old end of the eastward link.
    // Stretching that link to Base + 40 makes them cross, but with the last argument true the
    // crossings are not searched again.
    east->MoveTo(Base + 40.0f, Base, 0.0f, Pi / 2.0, 0.0, true);
    EXPECT_TRUE(eastward->GetCrossingLinks().empty()) << "without a rebuild the caller updates";
    east->MoveTo(Base + 40.5f, Base, 0.0f, Pi / 2.0, 0.0, false);
    EXPECT_EQ(eastward->GetCrossingLinks(), std::vector<cLink*>{northward});
}

TEST_F(NodeOperationWalkTest, SlidingNudgesTheNodeAlongItsTrack)
{
    // Each call shifts the node by 0.1 m, with false toward end 0 and with true toward end 1. One
    // step north and two south leave it 0.1 m south of its start.
    middle_->SlideAlongLink(false);
    EXPECT_NEAR(middle_->GetY(), Base + 0.1f, 1e-3);
    EXPECT_NEAR(middle_->GetX(), Base, 1e-3);
    middle_->SlideAlongLink(true);
    middle_->SlideAlongLink(true);
    EXPECT_NEAR(middle_->GetY(), Base - 0.1f, 1e-3);

    // The last node has a link only at end 1, so there is no track to slide along in this
    // direction.
    north_->SlideAlongLink(false);
    EXPECT_EQ(north_->GetY(), Base + 20.0f) << "nothing leaves the end of the line at end 0";
}

TEST_F(NodeOperationWalkTest, BlendingOutJoinsTheNeighboursWithOneLink)
{
    cNode* branch = AddNode(Base + 8.0f, Base + 20.0f, 0.0);
    // A second link at end 0 makes the node a junction. Joining its neighbours would then be
    // ambiguous, so blending out returns 0 and leaves the links in place.
    cLink* spur = Lay(middle_, branch);
    EXPECT_FALSE(middle_->CanBlendOut());
    EXPECT_EQ(middle_->BlendOut(), 0);
    EXPECT_EQ(middle_->GetLink(0, 1), spur);
    Document().KeepRemovedLink(spur);
    spur->Unhook();

    ASSERT_TRUE(middle_->CanBlendOut());
    EXPECT_EQ(middle_->BlendOut(), 1);
    EXPECT_EQ(middle_->GetLink(0, 0), nullptr);
    EXPECT_EQ(middle_->GetLink(1, 0), nullptr);
    // The two old links are taken off their nodes, and a single new one replaces them.
    EXPECT_TRUE(first_->IsUnhooked());
    EXPECT_TRUE(second_->IsUnhooked());
    // From the neighbour ahead of the node to the one behind it.
    cLink* joined = north_->GetLink(1, 0);
    ASSERT_NE(joined, nullptr);
    EXPECT_TRUE(joined->StartsAt(north_));
    EXPECT_EQ(joined->OtherNode(north_), south_);
    EXPECT_EQ(south_->GetLink(0, 0), joined);
}

TEST_F(NodeOperationWalkTest, WalksFollowTheTrackAndStopAtSignalsFacingThem)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double heading = -1.0;
    EXPECT_EQ(south_->AdvanceAlongRoute(5.0f, x, y, z, heading, 0, true), 0);
    EXPECT_NEAR(y, Base - 15.0f, 0.05f);
    // 20 m lead to the middle node and the remaining 5 m into the second link.
    EXPECT_EQ(south_->AdvanceAlongRoute(25.0f, x, y, z, heading, 0, true), 0);
    EXPECT_NEAR(y, Base + 5.0f, 0.05f);
    EXPECT_EQ(south_->AdvanceAlongRoute(45.0f, x, y, z, heading, 0, false), 0);
    EXPECT_EQ(y, Base + 20.0f) << "the walk ends at the end of the line";

    // The signal stands at the position of the middle node, 20 m along the walk from the south.
    auto* distant = new cSignal(&Document(), Base, Base);
    distant->SetUpDn(0);
    distant->SetDistantOnly(true);
    EXPECT_EQ(south_->AdvanceAlongRoute(25.0f, x, y, z, heading, 0, true), 0);
    auto* facing = new cSignal(&Document(), Base, Base);
    facing->SetUpDn(1);
    EXPECT_EQ(south_->AdvanceAlongRoute(25.0f, x, y, z, heading, 0, true), 0) << "it faces the other way";
    facing->SetUpDn(0);
    // Now the signal faces the walk and is not a distant one, so the walk breaks off after 20 of
    // its 25 m, returns 1 and reports the signal's node.
    EXPECT_EQ(south_->AdvanceAlongRoute(25.0f, x, y, z, heading, 0, true), 1);
    EXPECT_EQ(y, Base);
    EXPECT_EQ(middle_->AdvanceAlongRoute(5.0f, x, y, z, heading, 0, true), 1)
        << "at the starting node at once";
    // An infinite distance is not walked at all: the position reported is that of the starting
    // node.
    EXPECT_EQ(south_->AdvanceAlongRoute(std::numeric_limits<float>::infinity(), x, y, z, heading, 0, false),
              0);
    EXPECT_EQ(y, Base - 20.0f);
}

TEST_F(NodeOperationWalkTest, WalksGoThroughPointsAsTheyLie)
{
    cNode* branch = AddNode(Base + 8.0f, Base + 20.0f, 0.0);
    Lay(middle_, branch);
    // Sets the points for the branch. Without this the walk could go straight on, where x stays at
    // Base.
    middle_->SelectRoute(branch->GetX(), branch->GetY(), 0.0f, 0.0f);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    double heading = 0.0;
    // 20 m to the points leave 10 m on the branch. It leans 8 m east over 20 m north, hence the
    // wide tolerance on y.
    south_->AdvanceAlongRoute(30.0f, x, y, z, heading, 0, false);
    EXPECT_GT(x, Base + 1.0f) << "on the branch";
    EXPECT_NEAR(y, Base + 10.0f, 1.0f);
}

TEST_F(NodeOperationWalkTest, APathOfNodePositionsIsFollowedLinkByLink)
{
    // The path holds x and y in turn, and the last argument counts positions, not floats. The
    // starting node is not part of it.
    const float path[] = {Base, Base, Base, Base + 20.0f};
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    EXPECT_GT(south_->PositionAlongPath(25.0f, x, y, z, path, 2), 0.0f);
    EXPECT_NEAR(y, Base + 5.0f, 0.05f);
    // One position covers only the first 20 m, too few for 25, and the result is 0.
    EXPECT_EQ(south_->PositionAlongPath(25.0f, x, y, z, path, 1), 0.0f) << "the path ends first";
    // No neighbour stands 3 m beside the middle node, so the first step of this path finds no
    // link.
    const float astray[] = {Base + 3.0f, Base};
    EXPECT_EQ(south_->PositionAlongPath(5.0f, x, y, z, astray, 1), 0.0f);
}

TEST_F(NodeOperationTest, NodesAreTheSameByPlaceSettingsAndFeatures)
{
    using Change = std::function<void(cNode&)>;
    struct Case
    {
        const char* name;
        Change change;
        bool same;
    };
    // Each change is made to one of two equal nodes. A differing gradient is the only change that
    // still leaves them the same.
    const Case cases[] = {
        {"unchanged", [](cNode&) {}, true},
        {"gradient", [](cNode& n) { n.MoveTo(n.GetX(), n.GetY(), n.GetZ(), n.GetHeading(), 0.3, true); },
         true},
        {"height", [](cNode& n) { n.SetZ(1.0f); }, false},
        {"lock", [](cNode& n) { n.SetLock(1); }, false},
        {"wire height", [](cNode& n) { n.SetWireHeight(5.0f); }, false},
        {"heading", [](cNode& n) { n.SetHeading(0.5); }, false},
        {"cant", [](cNode& n) { n.SetCant(0.01f); }, false},
        {"spring", [](cNode& n) { n.SetSpring(true); }, false},
        {"extra feature", [](cNode& n) { n.AddFeature(new cFeature()); }, false},
        {"other feature", [](cNode& n) { n.GetFirstFeature()->SetLabel("Elsewhere"); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cNode* one = AddNode(Base, Base, 0.0);
        cNode* other = AddNode(Base, Base, 0.0);
        // Both nodes start with one feature, so the case that relabels the first feature has one
        // to work on, and the extra one makes two against one.
        one->AddFeature(new cFeature());
        other->AddFeature(new cFeature());
        c.change(*other);
        EXPECT_EQ(one->IsSameAs(*other), c.same);
        // Asked in both directions, since the nodes may differ in what only one of them has.
        EXPECT_EQ(other->IsSameAs(*one), c.same);
    }

    cNode* one = AddNode(Base, Base, 0.0);
    cNode* linked = AddNode(Base, Base, 0.0);
    // Place and settings agree here; being linked to another node is enough to make the two
    // differ.
    linked->LinkPoints(AddNode(Base + 30.0f, Base, 0.0));
    EXPECT_FALSE(one->IsSameAs(*linked));
}
