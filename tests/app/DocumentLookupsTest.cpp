/*
 * Checks how a track document finds cells, nodes, labels, scenery and links by position, and how
 * laying a link joins or refuses the nodes at its ends. A test builds a small layout in the
 * fixture's document, then queries it at points chosen to fall just inside or outside a limit. The
 * numbers rest on cells 10 units square, so x = 109.95 and x = 110.02 lie in different cells.
 * Where a loop would pile up nodes, the document is emptied between rounds, and node pointers must
 * not be used after that.
 */
#include "app/Cell.h"
#include "common/ProgramLog.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

namespace
{

class DocumentLookupsTest : public TrackNetworkFixture
{
protected:
    // Hands the item to the cell that covers (x, y) and returns a borrowed pointer, taken before
    // the move empties the unique_ptr. The point must lie on the map, since GetCell answers null
    // elsewhere.
    cSceneryItem* AddScenery(float x, float y, std::uint16_t type, float angle = 0.0f)
    {
        auto item = std::make_unique<cSceneryItem>(type);
        item->SetPosition(x, y, 0.0f);
        item->SetAngle(angle);
        cSceneryItem* placed = item.get();
        Document().GetCell(x, y, true)->AddScenery(std::move(item));
        return placed;
    }

    int LinksAt(const cNode* node)
    {
        int count = 0;
        for (int end = 0; end < cNode::EndCount; ++end)
        {
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
                count += node->GetLink(end, slot) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(DocumentLookupsTest, CellsOffTheMapAreNoneAndTraced)
{
    TemporaryFolder home;
    ScopedEnvironment programFolder("VIREON_HOME", home.Path().string());
    SetLoggingEnabled(true);
    struct Case
    {
        float x, y;
        const char* trace;
    };
    // The map has 65536 cells of 10 units along an axis, so 655360 is the first coordinate past
    // its end. A null trace marks the point that must yield a cell.
    const Case cases[] = {
        {655360.0f, 100.0f, "cTrackDoc::GetCell\tx out of range\n"},
        {100.0f, 655360.0f, "cTrackDoc::GetCell\ty out of range\n"},
        {0.0f, 0.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        // Without this, the trace of one case could satisfy the check of the next.
        std::filesystem::remove(ProgramLogPath());

        const cCell* cell = Document().GetCell(c.x, c.y, true);

        EXPECT_EQ(cell == nullptr, c.trace != nullptr) << c.x << ", " << c.y;
        const std::string logged =
            std::filesystem::exists(ProgramLogPath()) ? ReadWholeFile(ProgramLogPath()) : std::string();
        if (c.trace)
            EXPECT_TRUE(logged.ends_with(c.trace)) << logged;
        else
            EXPECT_EQ(cell, Document().GetCellByIndex(0, 0, false));
    }
    SetLoggingEnabled(false);
}

TEST_F(DocumentLookupsTest, NearestNodeLooksOnlyAtTheCellsAroundThePoint)
{
    cNode* corner = AddNode(5.0f, 5.0f, AlongY);
    cNode* farther = AddNode(35.0f, 5.0f, AlongY);
    cNode* onEdge = AddNode(40.0f, 0.0f, AlongY);
    cNode* origin = AddNode(0.0f, 0.0f, AlongY);
    // The map's last cells, where links may be laid like anywhere else.
    cNode* lastCell = AddNode(655359.0f, 655355.0f, AlongY);
    cNode* nearLast = AddNode(655312.0f, 655312.0f, AlongY);
    struct Case
    {
        float x, y, distance;
        cNode* expected;
    };
    // The search covers the cell of the point and its neighbours, whatever distance is given: from
    // x = 25, in cell 2, it sees cells 1 to 3 and so the node at 35, but not the one at 5. The
    // distance is a strict limit: a node exactly 1 away is not found with 1. Past the far edge,
    // 655362 still has the last cell as a neighbour, whereas 655375 is two cells beyond it.
    const Case cases[] = {
        {5.0f, 5.0f, 2.0f, corner},        {0.0f, 5.0f, 2.0f, nullptr},
        {40.0f, 0.0f, 2.0f, onEdge},       {40.5f, 0.0f, 2.0f, onEdge},
        {0.0f, 0.0f, 0.5f, origin},        {-0.0f, 0.0f, 0.5f, origin},
        {-1.0f, 0.0f, 5.0f, nullptr},      {5.5f, 5.0f, 1.0f, corner},
        {6.0f, 5.0f, 1.0f, nullptr},       {25.0f, 5.0f, 100.0f, farther},
        {14.9f, 5.0f, 100.0f, corner},     {std::nanf(""), 5.0f, 100.0f, nullptr},
        {1.0e30f, 5.0f, 1.0e30f, nullptr}, {655355.0f, 5.0f, 100.0f, nullptr},
        {655359.0f, 655355.0f, 2.0f, lastCell}, {655362.0f, 655355.0f, 5.0f, lastCell},
        {655312.0f, 655312.0f, 0.5f, nearLast}, {655375.0f, 655355.0f, 100.0f, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Document().FindNearestNode(c.x, c.y, c.distance), c.expected) << c.x << ", " << c.y;
}

TEST_F(DocumentLookupsTest, OfTwoEquallyNearNodesTheOneMetFirstIsAnswered)
{
    // 7 and 13 are both 3 away from 10, in cells 0 and 1. The lower cell is met first, and a later
    // node must be strictly nearer to replace the one found.
    cNode* lowerCell = AddNode(7.0f, 5.0f, AlongY);
    AddNode(13.0f, 5.0f, AlongY);
    EXPECT_EQ(Document().FindNearestNode(10.0f, 5.0f, 5.0f), lowerCell);

    AddNode(21.0f, 5.0f, AlongY);
    // 21 and 29 share cell 2 and are both 4 away from 25. The node added last wins, so a cell's
    // chain starts with its newest node.
    cNode* firstInChain = AddNode(29.0f, 5.0f, AlongY);
    EXPECT_EQ(Document().FindNearestNode(25.0f, 5.0f, 5.0f), firstInChain);
}

TEST_F(DocumentLookupsTest, NearestNodeExaminesNinetyNineNodesOfACell)
{
    // The wanted node is added first and so stands last in the chain. With 98 others it is the
    // 99th and is reached; with 99 it is the 100th, and one of the crowd, about 5.7 away, is
    // answered instead.
    for (const int crowd : {98, 99})
    {
        cNode* wanted = AddNode(105.0f, 105.0f, AlongY);
        for (int i = 0; i < crowd; ++i)
            AddNode(101.0f, 101.0f, AlongY);

        cNode* found = Document().FindNearestNode(105.0f, 105.0f, 10.0f);

        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found == wanted, crowd == 98) << crowd;
        Document().OnNewDocument();
    }
}

TEST_F(DocumentLookupsTest, WholeMapLookups)
{
    EXPECT_EQ(Document().FindNearestNodeAnywhere(1000.0f, 1000.0f), nullptr);
    EXPECT_EQ(Document().GetLabelNear(1000.0f, 1000.0f), "");

    cNode* remote = AddNode(30000.0f, 30000.0f, AlongY);
    Document().GetCell(100.0f, 100.0f, true)->SetLabel("Near");
    Document().GetCell(5000.0f, 5000.0f, true)->SetLabel("Far");

    // The node is 29000 units away on both axes, so this lookup is not bound to the neighbouring
    // cells as FindNearestNode is.
    EXPECT_EQ(Document().FindNearestNodeAnywhere(1000.0f, 1000.0f), remote);
    EXPECT_EQ(Document().GetLabelNear(1000.0f, 1000.0f), "Near");
    EXPECT_EQ(Document().GetLabelNear(4000.0f, 4000.0f), "Far");
}

TEST_F(DocumentLookupsTest, ALabelsHeightComesFromTheNearestNodeOfItsMapBlock)
{
    // Blocks of 16 x 16 cells are 160 units square: the label at (165, 5)
    // is in the block from 160; the node at (150, 5) is nearer but in the
    // block before.
    AddNode(150.0f, 5.0f, AlongY, 9.0f);
    // From (165, 5) this node is about 198 away and the next about 205, so 4 is answered; from
    // (315, 155) the next one is nearer. A block without nodes and a point off the map both give
    // 0.
    AddNode(300.0f, 150.0f, AlongY, 4.0f);
    AddNode(310.0f, 150.0f, AlongY, 6.0f);
    struct Case
    {
        float x, y, height;
    } const cases[] = {
        {165.0f, 5.0f, 4.0f}, {315.0f, 155.0f, 6.0f}, {155.0f, 5.0f, 9.0f}, {165.0f, 165.0f, 0.0f},
        {655355.0f, 655355.0f, 0.0f}, {-5.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Document().GetBlockNodeHeight(c.x, c.y), c.height) << c.x << ", " << c.y;
}

TEST_F(DocumentLookupsTest, DistanceFromZeroRunsAlongTheShortestWay)
{
    float zeroX = 0.0f;
    float zeroY = 0.0f;
    Document().GetZeroPoint(zeroX, zeroY);
    // Laid from 1.5 beside the zero point, yet the entry is expected at exactly 0: the offset is
    // not counted.
    const PassingLoop loop = LayPassingLoop(0, zeroX + 1.5f, zeroY);
    cNode* apart = AddNode(zeroX + 300.0f, zeroY, AlongY);
    // A stale value on a node that no link reaches, to show that the computation resets it.
    apart->SetDistanceFromZero(5.0f);
    const auto length = [](const cNode* from, const cNode* to)
    { return from->LinkToward(to->GetX(), to->GetY())->GetLength(); };

    Document().ComputeDistanceFromZero();

    const float split = length(loop.entry, loop.split);
    // Both ways round the loop are summed, so the test holds whichever of them is shorter.
    const float join = std::min(split + length(loop.split, loop.straight) + length(loop.straight, loop.join),
                                split + length(loop.split, loop.loop) + length(loop.loop, loop.join));
    EXPECT_FLOAT_EQ(loop.entry->GetDistanceFromZero(), 0.0f);
    EXPECT_FLOAT_EQ(loop.split->GetDistanceFromZero(), split);
    EXPECT_FLOAT_EQ(loop.join->GetDistanceFromZero(), join);
    EXPECT_FLOAT_EQ(loop.exit->GetDistanceFromZero(), join + length(loop.join, loop.exit));
    EXPECT_FLOAT_EQ(apart->GetDistanceFromZero(), cNode::DistanceNotReached);

    // Without a node at the zero point every distance is only reset.
    Document().GetCell(loop.entry->GetX(), loop.entry->GetY(), false)->DeleteNode(Document(), loop.entry);
    Document().ComputeDistanceFromZero();
    EXPECT_FLOAT_EQ(loop.split->GetDistanceFromZero(), cNode::DistanceNotReached);
    EXPECT_FLOAT_EQ(loop.exit->GetDistanceFromZero(), cNode::DistanceNotReached);
}

TEST_F(DocumentLookupsTest, SceneryIsFoundInTheNeighbouringCellsToo)
{
    const int fence = Document().GetSceneryTypeTable()->FindOrAdd("Fence");
    // The item is in cell 10, while the searches at 112 and 110.02 start in cell 11. From 112 it
    // is 2.05 away, within the 3 allowed; from 125 it is 15.05 away.
    cSceneryItem* item = AddScenery(109.95f, 105.0f, static_cast<std::uint16_t>(fence), 0.5f);

    EXPECT_EQ(Document().FindSceneryNear(112.0f, 105.0f, false, 3.0f), item);
    EXPECT_EQ(Document().FindSceneryNear(125.0f, 105.0f, false, 3.0f), nullptr);
    EXPECT_EQ(Document().FindMatchingScenery(110.02f, 105.0f, 0.5f, "Fence"), item);
    EXPECT_EQ(Document().FindMatchingScenery(110.02f, 105.0f, 0.5f, "Wall"), nullptr);

    Document().ClearSceneryInCell(109.0f, 101.0f);
    EXPECT_EQ(Document().FindSceneryNear(112.0f, 105.0f, false, 3.0f), nullptr);
}

TEST_F(DocumentLookupsTest, CellExtentIsRecomputedInCellIndices)
{
    // None of the expected bounds is 1, so one left unwritten shows.
    std::uint16_t minX = 1, minY = 1, maxX = 1, maxY = 1;
    Document().GetCellExtent(minX, minY, maxX, maxY);
    // With no nodes the extent is inside out, lowest above highest, which tells an empty map from
    // one used only in cell (0, 0).
    EXPECT_EQ((std::array{minX, minY, maxX, maxY}), (std::array<std::uint16_t, 4>{65535, 65535, 0, 0}));

    AddNode(105.0f, 205.0f, AlongY);
    AddNode(305.0f, 55.0f, AlongY);
    Document().GetCellExtent(minX, minY, maxX, maxY);

    // Column 10 comes from the first node and row 5 from the second, so the corner itself need not
    // be a used cell.
    EXPECT_EQ((std::array{minX, minY, maxX, maxY}), (std::array<std::uint16_t, 4>{10, 5, 30, 20}));
    const cTrackDoc::CellExtent& used = Document().GetUsedExtent();
    EXPECT_EQ((std::array{used.minX, used.minY, used.maxX, used.maxY}), (std::array{minX, minY, maxX, maxY}));
}

TEST_F(DocumentLookupsTest, LinkNearAPointOnItsFormation)
{
    const std::vector<cNode*> line = Line(Base, Base, 2);
    cLink* link = line[0]->GetLink(0, 0);

    LinkSearchResult point;
    // The search starts 1 beside the track, but the result is the place on the link itself, so x
    // comes back near Base.
    EXPECT_EQ(Document().FindLinkNear(Base + 1.0f, Base + 25.0f, nullptr, false, &point), link);
    EXPECT_NEAR(point.x, Base, 0.5f);
    EXPECT_GT(point.y, Base);
    EXPECT_LT(point.y, Base + 50.0f);
    EXPECT_EQ(Document().FindLinkNear(Base + 10.0f, Base + 25.0f, nullptr), nullptr);
    // The link passed in is left out of the search, so the point that found it above now finds
    // nothing.
    EXPECT_EQ(Document().FindLinkNear(Base + 1.0f, Base + 25.0f, link), nullptr);
}

TEST_F(DocumentLookupsTest, LayingALinkUsesTheNodesAtItsEnds)
{
    struct Case
    {
        const char* what;
        float startX, startY, endX, endY;
        bool forced;
        float length;
        int nodes; // with the one standing at (Base, Base)
        bool fromStanding;
    };
    // The length when the start is drawn onto the node 1.5 to the side: 1.5 across and 20 along
    // make about 20.06.
    const float side = std::hypot(1.5f, 20.0f);
    // Forcing narrows the reach of a node and lifts the length check: 1.5 off makes a new node,
    // 0.04 off still joins, and a link of 1.9 is laid. A refused link leaves only the standing
    // node.
    const Case cases[] = {
        {"1.5 from a node: uses it", Base + 1.5f, Base, Base + 1.5f, Base + 20.0f, false, side, 2, true},
        {"forced: a new node 1.5 away", Base + 1.5f, Base, Base + 1.5f, Base + 20.0f, true, 20.0f, 3, false},
        {"forced: the node within 0.05", Base + 0.04f, Base, Base + 0.04f, Base + 20.0f, true, 20.0f, 2,
         true},
        {"1.9 long: too short", Base + 100.0f, Base, Base + 100.0f, Base + 1.9f, false, 0.0f, 1, false},
        {"1.9 long, forced", Base + 100.0f, Base, Base + 100.0f, Base + 1.9f, true, 1.9f, 3, false},
        {"both ends on one node", Base + 1.5f, Base, Base - 1.5f, Base, false, 0.0f, 1, false},
        {"outside the map", -5.0f, 5.0f, 20.0f, 5.0f, false, 0.0f, 1, false},
        {"ending outside the map: no node left", Base + 100.0f, Base, -5.0f, Base, false, 0.0f, 1, false},
    };
    for (const Case& c : cases)
    {
        cNode* standing = AddNode(Base, Base, AlongY);

        const float length = Document().LayLink(c.startX, c.startY, 0.0f, c.endX, c.endY, 0.0f, {}, c.forced);

        // A laid link is a curve between its nodes' headings, a little
        // longer than the straight line.
        if (c.length == 0.0f)
            EXPECT_EQ(length, 0.0f) << c.what;
        else
            EXPECT_NEAR(length, c.length, 0.5f) << c.what;
        // The 0.5 allowed above cannot tell 20.06 from 20; these two counts show which node the
        // link starts from.
        EXPECT_EQ(Document().GetMap().CountNodes(), c.nodes) << c.what;
        EXPECT_EQ(LinksAt(standing), c.fromStanding ? 1 : 0) << c.what;
        Document().OnNewDocument();
    }
}

TEST_F(DocumentLookupsTest, ALinkANodeHasNoRoomForIsNotLaid)
{
    // Four links leave one end of the node; a fifth at that end is refused
    // whichever way it is laid, leaving neither a link nor a node.
    cNode* full = AddNode(Base, Base, AlongY);
    for (int i = 0; i < cNode::SlotCount; ++i)
        Lay(full, AddNode(Base - 30.0f + 20.0f * i, Base + 100.0f, AlongY));
    cNode* standing = AddNode(Base + 100.0f, Base + 100.0f, AlongY);
    struct Case
    {
        const char* what;
        float startX, startY, endX, endY;
        bool forced;
    };
    const Case cases[] = {
        {"to a new node", Base, Base, Base - 50.0f, Base + 100.0f, false},
        {"from a new node", Base - 50.0f, Base + 100.0f, Base, Base, false},
        {"to a standing node", Base, Base, Base + 100.0f, Base + 100.0f, false},
        {"forced, as the import lays", Base, Base, Base - 50.0f, Base + 100.0f, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Document().LayLink(c.startX, c.startY, 0.0f, c.endX, c.endY, 0.0f, {}, c.forced), 0.0f)
            << c.what;
        EXPECT_EQ(Document().GetMap().CountNodes(), 6) << c.what;
        EXPECT_EQ(LinksAt(full), 4) << c.what;
        EXPECT_EQ(LinksAt(standing), 0) << c.what;
    }
    // Checked before the link below, because laying one successfully marks the document as
    // modified.
    EXPECT_FALSE(Document().IsModified());
    // The node's other end has room.
    EXPECT_GT(Document().LayLink(Base, Base, 0.0f, Base, Base - 50.0f, 0.0f, {}, false), 0.0f);
    EXPECT_EQ(LinksAt(full), 5);
}

TEST_F(DocumentLookupsTest, LayingTheSameLinkTwiceAnswersTheFirst)
{
    const float first = Document().LayLink(Base, Base, 0.0f, Base, Base + 30.0f, 0.0f, {}, false);
    // Its ends are 0.5 off and are drawn to the same two nodes, so the length of the existing link
    // is returned, not the 0 of a refusal.
    const float second = Document().LayLink(Base + 0.5f, Base, 0.0f, Base, Base + 30.5f, 0.0f, {}, false);

    EXPECT_FLOAT_EQ(second, first);
    EXPECT_EQ(Document().GetMap().CountNodes(), 2);
    EXPECT_EQ(LinksAt(Document().FindNearestNode(Base, Base, 0.1f)), 1);
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(DocumentLookupsTest, ALinkLaidBesideATrackTurnsToHaveItOnItsLeft)
{
    for (const std::int32_t autoHand : {1, 0})
    {
        // Beside the new link, to the right of its way from south to north.
        Lay(AddNode(Base + 3.2f, Base - 10.0f, AlongY), AddNode(Base + 3.2f, Base + 40.0f, AlongY));
        TrackLayingSettings settings;
        settings.autoHand = autoHand;

        Document().LayLink(Base, Base, 0.0f, Base, Base + 30.0f, 0.0f, settings, false);

        const cNode* south = Document().FindNearestNode(Base, Base, 0.1f);
        ASSERT_NE(south, nullptr);
        const cLink* laid = south->GetLink(0, 0);
        ASSERT_NE(laid, nullptr);
        // With the setting on, the link starts at the north node: running south, it has the track
        // 3.2 to the east on its left. With it off, the direction of the call stands.
        EXPECT_EQ(laid->GetStartNode() != south, autoHand == 1) << autoHand;
        Document().OnNewDocument();
    }
}

TEST_F(DocumentLookupsTest, NewNodesTakeTheirSettings)
{
    RecordingView view;
    view.SetSnapRadius(5.0f);
    Document().AddView(&view);
    // The links laid know the view: they must be gone before it is, however
    // the test ends.
    struct LayoutBeforeView
    {
        cTrackDoc& document;
        RecordingView& view;
        // Runs before the view is destroyed, because the guard is declared after it, also when an
        // ASSERT leaves the test early.
        ~LayoutBeforeView()
        {
            document.OnNewDocument();
            document.RemoveView(&view);
        }
    } layoutBeforeView{Document(), view};
    AddNode(Base, Base + 4.0f, 1.0);
    struct Case
    {
        std::int32_t layParallel;
        double heading;
    };
    // With parallel laying on, the new node takes the heading 1.0 of the node 4 away; off, it
    // takes pi / 2, that of a link running along x.
    for (const Case c : {Case{1, 1.0}, Case{0, std::numbers::pi / 2.0}})
    {
        TrackLayingSettings settings;
        settings.layParallel = c.layParallel;
        settings.ohleHeight = 5.5f;

        Document().LayLink(Base, Base, 0.0f, Base + 10.0f, Base, 0.0f, settings, false);

        cNode* start = Document().FindNearestNode(Base, Base, 0.1f);
        ASSERT_NE(start, nullptr);
        EXPECT_DOUBLE_EQ(start->GetHeading(), c.heading) << c.layParallel;
        EXPECT_FLOAT_EQ(start->GetWireHeight(), 5.5f);
        // Otherwise the second round would find this node again, with the heading set in the
        // first.
        Document().GetCell(Base, Base, false)->DeleteNode(Document(), start);
    }
}

} // namespace
