/*
 * Exercises nodes in a live document: the geometry they derive from their neighbours, their
 * removal from cells, links and chains, and the text and route names they carry. Each test places
 * nodes around a common base point and joins them with links, whose direction decides at which end
 * of a node they are held. Headings count from +y towards +x, so 0 points north and half of pi
 * east. New nodes go to the head of their cell's chain, and several expected results depend on
 * that order.
 */
#include "network/Node.h"

#include "features/Feature.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/NodeConnection.h"
#include "platform/core/Archive.h"
#include "tests/app/CellMapSupport.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{

using NodeTest = NetworkFixture;

// Starts at the node given and not at the cell, so a chain can be checked from whichever node is
// its head; null gives an empty vector.
std::vector<const cNode*> ChainFrom(const cNode* first)
{
    std::vector<const cNode*> nodes;
    for (const cNode* node = first; node != nullptr; node = node->GetNextInCell())
    {
        nodes.push_back(node);
    }
    return nodes;
}

} // namespace

TEST_F(NodeTest, OnlyAHeadingReplacingAnotherMarksTheLayoutModified)
{
    auto* node = new cNode(&Document(), Base, Base);
    Document().GetCell(Base, Base, true)->AddNode(node);
    EXPECT_EQ(node->GetHeading(), cNode::UnsetHeading);
    EXPECT_EQ(node->GetWireHeight(), 4.5f);
    // Clears what adding the node may have set, so that only the two SetHeading calls count. The
    // first replaces UnsetHeading and leaves the flag alone, the second replaces a real heading
    // and sets it.
    Document().SetModifiedFlag(false);
    node->SetHeading(1.0);
    EXPECT_FALSE(Document().IsModified());
    node->SetHeading(2.0);
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(NodeTest, GradientFollowsTheNeighboursOnEitherSide)
{
    struct Case
    {
        const char* name;
        float aheadZ; // NaN: no neighbour there
        float behindZ;
        float nodeZ;
        double gradient;
    };
    // NaN is unequal even to itself, so the loop has to test for it with std::isnan and not by
    // comparison.
    const float none = std::nanf("");
    // Neighbours lie 10 away on either side. A line through heights 0, 1 and 2 rises 2 over 20.
    // With a single neighbour 1 higher the divisor stays 20, giving half the slope of that link,
    // and a higher node behind makes the result negative. A node level with one neighbour counts
    // as level, even with the other 4 lower.
    const Case cases[] = {
        {"no links", none, none, 0.0f, 0.0},
        {"rising ahead", 1.0f, none, 0.0f, std::atan2(1.0, 20.0)},
        {"rising behind", none, 1.0f, 0.0f, -std::atan2(1.0, 20.0)},
        {"through a slope", 2.0f, 0.0f, 1.0f, std::atan2(2.0, 20.0)},
        {"level with one neighbour", 1.0f, 5.0f, 5.0f, 0.0},
    };
    float x = Base;
    for (const Case& c : cases)
    {
        // Keeps the cases 100 apart, so that the nodes of one are not neighbours of the next.
        x += 100.0f;
        cNode* node = AddNode(x, Base, 0.0, c.nodeZ);
        if (!std::isnan(c.aheadZ))
        {
            // Laid away from the node to put the neighbour ahead; the link below is laid towards
            // the node to put its neighbour behind.
            Lay(node, AddNode(x, Base + 10.0f, 0.0, c.aheadZ));
        }
        if (!std::isnan(c.behindZ))
        {
            Lay(AddNode(x, Base - 10.0f, 0.0, c.behindZ), node);
        }
        EXPECT_NEAR(node->GetGradientAngle(), c.gradient, 1e-6) << c.name;
    }
}

TEST_F(NodeTest, HeadingAlongTheNeighboursFollowsTheChordBetweenThem)
{
    cNode* behind = AddNode(Base - 10.0f, Base, std::numbers::pi / 2.0);
    cNode* node = AddNode(Base, Base, 0.3);
    cNode* ahead = AddNode(Base, Base + 10.0f, 0.0);
    cLink* in = Lay(behind, node);
    cLink* out = Lay(node, ahead);
    ASSERT_EQ(node->EndOfLink(in), 1);
    node->AlignHeadingToNeighbours();
    // The chord runs from (-10, 0) to (0, 10) around the node, equal parts east and north, which
    // is a quarter of pi; the earlier heading of 0.3 has no part in it.
    EXPECT_NEAR(node->GetHeading(), std::numbers::pi / 4.0, 1e-6);
    // A third of the 10 units between the nodes, and negative for the link held at end 1.
    EXPECT_NEAR(node->GetControlArm(out), 10.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(node->GetControlArm(in), -10.0f / 3.0f, 1e-5f);
}

TEST_F(NodeTest, CantIsClampedAndBlendsAlongALink)
{
    // Heading east, turning left.
    const double east = std::numbers::pi / 2.0;
    cNode* behind = AddNode(Base - 10.0f, Base, east);
    cNode* node = AddNode(Base, Base, east);
    cNode* ahead = AddNode(Base + 10.0f, Base + 3.0f, east);
    cLink* in = Lay(behind, node);
    cLink* out = Lay(node, ahead);
    ASSERT_EQ(node->EndOfLink(out), 0);

    node->ComputeCant(1000.0f, 5.0f);
    // The limit of 5 is in degrees and is converted with 3.141, not with a closer value of pi. The
    // difference, about 0.08725 against 0.08727, is more than EXPECT_FLOAT_EQ allows.
    const float maximum = 5.0f * 3.141f / 180.0f;
    EXPECT_FLOAT_EQ(node->GetCant(), maximum);
    node->ComputeCant(0.0f, 5.0f);
    EXPECT_EQ(node->GetCant(), 0.0f);

    node->SetCant(0.1f);
    ahead->SetCant(0.3f);
    // The sign depends on the end: a link at end 0 sees the node's cant negated, one at end 1 sees
    // it as it stands.
    EXPECT_FLOAT_EQ(node->CantForLink(out), -0.1f);
    EXPECT_FLOAT_EQ(node->CantForLink(in), 0.1f);
    // From -0.1 here to the negated cant the far node shows this link (-0.3
    // held at its end 1, so 0.3 negated): halfway is -0.2.
    EXPECT_NEAR(node->CantAlongLink(out, out->GetLength() / 2.0f), -0.2f, 1e-5f);
    // At distance 0 the blend has not begun, so the node's own value for that link comes back.
    EXPECT_NEAR(node->CantToward(ahead->GetX(), ahead->GetY(), 0.0f), -0.1f, 1e-6f);
    EXPECT_EQ(node->CantAlongLink(nullptr, 1.0f), 0.0f);
}

// The frog lies where the inner rails cross, half the gauge of the slot-0
// road's track type from both centre lines; a link without a type known to
// the list counts as of unit gauge.
TEST_F(NodeTest, FrogLiesWhereTheInnerRailsOfAJunctionCross)
{
    // The list is global, so it is emptied here and again at the end, to keep these types from
    // other tests.
    TrackTypeList.Clear();
    const std::int32_t standard = TrackTypeList.AddType("Standard");
    TrackTypeList.FindById(standard)->SetGauge(1.435f);
    const std::int32_t narrow = TrackTypeList.AddType("Narrow");
    TrackTypeList.FindById(narrow)->SetGauge(0.6f);
    struct Case
    {
        std::int32_t type;
        float gauge;
    };
    float west = Base;
    // Type 99 is not in the list and stands for the unit gauge.
    for (const Case& c : {Case{standard, 1.435f}, Case{narrow, 0.6f}, Case{99, 1.0f}})
    {
        SCOPED_TRACE(c.gauge);
        TrackLayingSettings settings;
        settings.trackTypeId = c.type;
        west += 100.0f;
        cNode* toe = AddNode(west, Base, 0.0);
        cLink* straight = Lay(toe, AddNode(west, Base + 50.0f, 0.0), settings);
        cLink* diverging = Lay(toe, AddNode(west + 5.0f, Base + 50.0f, 0.2), settings);
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        toe->GetFrogPosition(x, y, z);
        EXPECT_GT(y, Base + 5.0f);
        EXPECT_LT(y, Base + 50.0f);
        for (const cLink* road : {straight, diverging})
        {
            float along = 0.0f;
            float length = 0.0f;
            // The two calls bracket the distance to the centre line: for the gauge of 1.435 the
            // frog must lie within 0.7675 of it but not within 0.6675.
            EXPECT_TRUE(road->NearestPoint(x, y, along, length, nullptr, c.gauge / 2.0f + 0.05f));
            EXPECT_FALSE(road->NearestPoint(x, y, along, length, nullptr, c.gauge / 2.0f - 0.05f));
        }
        float a = 0.0f;
        float b = 0.0f;
        toe->GetFrogAngles(a, b);
        // The order of the two angles is left open: the smaller belongs to the straight road and
        // is near 0, the larger to the diverging one.
        EXPECT_NEAR(std::fmin(a, b), 0.0f, 0.01f);
        EXPECT_GT(std::fmax(a, b), 0.05f);
    }
    TrackTypeList.Clear();
}

// The node is given a link on each side, a neighbour in its cell and an active feature, so that
// each place that refers to it can be checked afterwards.
TEST_F(NodeTest, DeletingThroughTheCellTakesTheNodeOutOfEverything)
{
    cNode* west = AddNode(Base - 20.0f, Base, std::numbers::pi / 2.0);
    cNode* node = AddNode(Base, Base, std::numbers::pi / 2.0);
    cNode* east = AddNode(Base + 20.0f, Base, std::numbers::pi / 2.0);
    cNode* neighbourInCell = AddNode(Base + 1.0f, Base + 1.0f, 0.0);
    cLink* in = Lay(west, node);
    cLink* out = Lay(node, east);
    auto* feature = new cFeature(&Document());
    Document().AddActiveFeature(feature);
    node->AddFeature(feature);
    ASSERT_TRUE(MapListsLink(Base, Base, in));

    cCell* cell = Document().GetCell(Base, Base, false);
    // The node and both links are still read below, so this call takes them out of use without
    // freeing their memory.
    cell->DeleteNode(Document(), node);

    EXPECT_EQ(ChainFrom(cell->GetFirstNode()), (std::vector<const cNode*>{neighbourInCell}));
    EXPECT_FALSE(MapListsLink(Base, Base, in));
    EXPECT_FALSE(MapListsLink(Base, Base, out));
    EXPECT_TRUE(in->IsUnhooked());
    EXPECT_TRUE(out->IsUnhooked());
    // Both neighbours have to let go of their connection, or they would keep pointing at a link
    // that is out of use.
    EXPECT_EQ(west->FindConnection(in), nullptr);
    EXPECT_EQ(east->FindConnection(out), nullptr);
    EXPECT_EQ(node->GetDocument(), nullptr);
    EXPECT_TRUE(Document().GetActiveFeatureList().empty());
}

TEST_F(NodeTest, DeletingOutsideABulkDeleteIsReportedAndOnlyDetaches)
{
    platform::ScriptedHost host;
    cNode* west = AddNode(Base - 20.0f, Base, std::numbers::pi / 2.0);
    // Made by hand and not put into a cell, so the delete below leaves no chain with a pointer to
    // it.
    auto* node = new cNode(&Document(), Base, Base);
    node->SetHeading(std::numbers::pi / 2.0);
    cLink* link = Lay(west, node);
    node->AddFeature(new cFeature(&Document()));

    // A direct delete must give one message and one beep. The link is only unhooked from the other
    // node and the map; it stays allocated, which the checks rely on.
    delete node;

    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Node delete error"}));
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_TRUE(link->IsUnhooked());
    EXPECT_EQ(west->GetLink(0, 0), nullptr);
    EXPECT_FALSE(MapListsLink(Base, Base, link));
}

TEST_F(NodeTest, RemovingFromTheChainToleratesAnAbsentNode)
{
    cNode* last = AddNode(Base + 1.0f, Base, 0.0);
    cNode* middle = AddNode(Base + 2.0f, Base, 0.0);
    cNode* first = AddNode(Base + 3.0f, Base, 0.0);
    // Belongs to no chain and no document; the first call must leave the chain as it was.
    auto* stranger = new cNode(nullptr, 0.0f, 0.0f);

    first->RemoveFromChain(stranger);
    EXPECT_EQ(ChainFrom(first), (std::vector<const cNode*>{first, middle, last}));
    first->RemoveFromChain(middle);
    EXPECT_EQ(ChainFrom(first), (std::vector<const cNode*>{first, last}));
    // A removed node must not go on pointing into the chain it has left.
    EXPECT_EQ(middle->GetNextInCell(), nullptr);
    // Handed to the document and not deleted here, as a direct delete is reported as an error.
    Document().KeepDeletedNode(middle);
    Document().KeepDeletedNode(stranger);
}

TEST_F(NodeTest, ExportTextListsEachNodeAndTheLinksItStarts)
{
    cNode* second = AddNode(Base + 2.0f, Base, 0.0);
    // Added last and therefore the head, so the export begins with it and carries on to the other
    // node of the cell.
    cNode* first = AddNode(Base + 1.0f, Base, 0.5);
    Lay(first, AddNode(Base + 1.0f, Base + 30.0f, 0.0));
    Lay(AddNode(Base + 2.0f, Base - 30.0f, 0.0), second);
    std::string text;
    first->ExportText(text);
    // Node lines hold x, y, height and heading; link lines hold the position of the far node. The
    // second node has a link too, but one that starts elsewhere, so no link line follows it. The
    // far nodes are not in this chain and get no lines.
    EXPECT_EQ(text, "Node\t1001.000000\t1000.000000\t0.000000\t0.500000\n"
                    "\tLink\t1001.000000\t1030.000000\n"
                    "Node\t1002.000000\t1000.000000\t0.000000\t0.000000\n");
}

TEST_F(NodeTest, RenamingARouteReachesConditionsAndFeatures)
{
    cNode* node = AddNode(Base, Base, 0.0);
    Lay(node, AddNode(Base, Base + 20.0f, 0.0));
    cNodeConnection* connection = node->GetConnection(0, 0);
    // Names are matched as whole list entries and without regard to case: Local is replaced while
    // Locals stays, and LOCAL is found as well.
    connection->conditions[cNodeConnection::OtherRoute] = "Local, Locals";
    connection->conditions[cNodeConnection::FreeRoute] = "LOCAL";
    auto* feature = new cFeature(nullptr);
    feature->SetRouteList("local");
    node->AddFeature(feature);

    node->RenameRoute("local", "Stopping");
    EXPECT_EQ(connection->conditions[cNodeConnection::OtherRoute], "Stopping, Locals");
    EXPECT_EQ(connection->conditions[cNodeConnection::FreeRoute], "Stopping");
    EXPECT_EQ(feature->GetRouteList(), "Stopping");
}
