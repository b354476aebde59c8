/*
 * Tests the cell map, a tree that finds cells of 10 by 10 units by their 16-bit indices, with one
 * hex digit of x and one of y per level. Cells are made on demand, and walks, searches, area lists
 * and the stored form are held against what the digit order of the indices demands. One fixture
 * builds maps cell by cell; another, derived from it, feeds hand-made archive bytes to
 * SerializeMap and reads the labels back. Many checks compare whole sequences, because on a tie
 * the first finding in walk order wins.
 */
#include "app/VRNMap.h"

#include "app/Cell.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeList.h"
#include "terrain/TreeItem.h"
#include "tests/app/CellMapSupport.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using CellIndex = std::pair<std::uint16_t, std::uint16_t>;

// The order every walk must follow: at each level the x digit, then the y
// digit, from the top level down.
auto WalkKey(const CellIndex& cell)
{
    const auto [x, y] = cell;
    // Tuples compare from the left, so the top digits decide first. (1, 16) gives 0,0,0,0,0,1,1,0
    // and (16, 1) gives 0,0,0,0,1,0,0,1, so (1, 16) is walked first although its y is greater.
    return std::make_tuple(x >> 12, y >> 12, (x >> 8) & 15, (y >> 8) & 15, (x >> 4) & 15, (y >> 4) & 15,
                           x & 15, y & 15);
}

class CellMapTest : public ::testing::Test
{
protected:
    // Frees cells and nodes while the bulk-delete guard is alive; left to the destructor of map_,
    // this would happen without the guard.
    ~CellMapTest() override
    {
        ScopedBulkDelete bulk;
        map_.Clear();
    }

    cCell& Cell(std::uint16_t x, std::uint16_t y)
    {
        cCell* cell = map_.GetCell(x, y, true);
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    // Truncation picks the cell: x = 105 falls into column 10. The node passes to the cell, which
    // puts it at the head of its chain, and the tests never delete it themselves.
    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(nullptr, x, y);
        Cell(static_cast<std::uint16_t>(x / 10), static_cast<std::uint16_t>(y / 10)).AddNode(node);
        return node;
    }
    std::vector<CellIndex> Visited()
    {
        std::vector<CellIndex> visited;
        map_.ForEachCell(
            [&](cCell&, std::uint16_t x, std::uint16_t y)
            {
                visited.emplace_back(x, y);
                return true;
            });
        return visited;
    }
    std::string NearestLabel(float x, float y)
    {
        // With the largest float as the best so far, a label anywhere on the map is nearer; an
        // empty text means that there was none.
        float best = std::numeric_limits<float>::max();
        std::string label;
        map_.FindLabelNear(x, y, best, label);
        return label;
    }

    platform::ScriptedHost host_;
    ScopedLayoutVersion version_{CurrentLayoutFileVersion};
    // Depth 3 gives four levels of one hex digit, so indices run from 0 to 65535 and the map is
    // 655360 units wide.
    CVRNMap map_{3};
};

TEST_F(CellMapTest, CellsAreFoundAtTheirIndicesUpToTheEdgesOfTheMap)
{
    const std::vector<CellIndex> corners = {{0, 0},     {65535, 65535}, {0, 65535},
                                            {65535, 0}, {4095, 4096},   {255, 256}};
    for (const auto& [x, y] : corners)
    {
        EXPECT_EQ(map_.GetCell(x, y, false), nullptr) << x << "," << y;
        cCell* created = map_.GetCell(x, y, true);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(map_.GetCell(x, y, false), created);
        EXPECT_EQ(map_.GetCell(x, y, true), created);
    }
    // Neighbours differing in a single digit are distinct cells.
    EXPECT_EQ(map_.GetCell(4095, 4095, false), nullptr);
    EXPECT_EQ(map_.GetCell(65535, 65534, false), nullptr);
}

TEST(CellMapDepthTest, IndicesBeyondANodesReachAnswerNone)
{
    CVRNMap leaf(0);
    // Depth 0 has a single digit, so 15 is the last index; 16 needs a second digit and yields null
    // even when asked to create.
    EXPECT_NE(leaf.GetCell(15, 15, true), nullptr);
    EXPECT_EQ(leaf.GetCell(16, 0, true), nullptr);
    EXPECT_EQ(leaf.GetCell(0, 16, true), nullptr);
    EXPECT_EQ(CVRNMap(25).GetDepth(), CVRNMap::MaxDepth);
}

TEST_F(CellMapTest, WalksVisitEachCellOnceInDigitOrder)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> index(0, 65535);
    std::vector<CellIndex> cells = {{0, 0}, {65535, 65535}, {16, 1}, {1, 16}, {4096, 0}, {0, 4096}};
    for (int i = 0; i < 300; ++i)
    {
        cells.emplace_back(index(random), index(random));
    }
    for (const auto& [x, y] : cells)
    {
        Cell(x, y);
    }
    std::sort(cells.begin(), cells.end(),
              [](const CellIndex& a, const CellIndex& b) { return WalkKey(a) < WalkKey(b); });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());

    EXPECT_EQ(Visited(), cells);

    // The walk near an area covering everything is the same walk.
    std::vector<CellIndex> near;
    map_.ForEachCellNear(MapRect{0, 655360, 0, 655360},
                         [&](cCell&, std::uint16_t x, std::uint16_t y)
                         {
                             near.emplace_back(x, y);
                             return true;
                         });
    EXPECT_EQ(near, cells);
}

TEST_F(CellMapTest, TheWalkNearAnAreaVisitsExactlyTheCellsWhoseCentreIsWithinTenOfIt)
{
    // The block spans column 4096 and row 256, where digits of higher levels change, so a walk
    // near it has to enter several branches of the tree.
    for (std::uint16_t x = 4090; x < 4102; ++x)
    {
        for (std::uint16_t y = 250; y < 262; ++y)
        {
            Cell(x, y);
        }
    }
    Cell(0, 0);
    Cell(65535, 65535);
    // The point 40935 is the centre of column 4093, and the centres of columns 4092 and 4094 lie
    // at 40925 and 40945, just 10 away. In the third row the area grows to 40915.1 and 40954.9,
    // which leaves out the centres at 40915 and 40955.
    const std::vector<MapRect> areas = {
        {40955.0f, 40965.0f, 2555.0f, 2565.0f}, // across a border of each level
        {40935.0f, 40935.0f, 2535.0f, 2535.0f}, // a point: centres 10 away still count
        {40925.1f, 40944.9f, 2525.1f, 2544.9f}, // centres just beyond 10 do not
        {0.0f, 0.0f, 0.0f, 0.0f},
        {655350.0f, 655360.0f, 655350.0f, 655360.0f},
        {-100.0f, -50.0f, -100.0f, -50.0f},
    };
    for (const MapRect& area : areas)
    {
        // The plain rule to compare with: each cell of the full walk is tested against the area
        // grown by 10. The full walk keeps its order, so the walk near the area must match in
        // order too.
        const MapRect grown{area.minX - 10, area.maxX + 10, area.minY - 10, area.maxY + 10};
        std::vector<CellIndex> expected;
        for (const CellIndex& cell : Visited())
        {
            if (grown.Contains((cell.first + 0.5f) * 10, (cell.second + 0.5f) * 10))
            {
                expected.push_back(cell);
            }
        }
        std::vector<CellIndex> near;
        map_.ForEachCellNear(area,
                             [&](cCell&, std::uint16_t x, std::uint16_t y)
                             {
                                 near.emplace_back(x, y);
                                 return true;
                             });
        EXPECT_EQ(near, expected) << area.minX << " " << area.minY;
    }
}

TEST_F(CellMapTest, RectangleCollectionsTakeOnlyWhatLiesInsideWithBothBoundsIncluded)
{
    cNode* onCorner = AddNode(100.0f, 100.0f);
    cNode* inside = AddNode(150.0f, 120.0f);
    AddNode(99.9f, 150.0f); // a neighbouring cell that the walk visits
    AddNode(500.0f, 500.0f);
    auto tree = std::make_unique<cTreeItem>(3);
    tree->SetPosition(200.0f, 200.0f, 0.0f);
    cTreeItem* treeOnEdge = tree.get();
    Cell(20, 20).AddTree(std::move(tree));
    auto outsideTree = std::make_unique<cTreeItem>(3);
    outsideTree->SetPosition(200.1f, 200.0f, 0.0f);
    Cell(20, 20).AddTree(std::move(outsideTree));

    cNodeList nodes;
    // Being visited is not enough: the node at x = 99.9 sits in column 9, whose centre at 95 is
    // within 10 of the rectangle, so its own position has to be tested.
    map_.CollectNodesInRect(nodes, MapRect{100.0f, 200.0f, 100.0f, 200.0f});
    EXPECT_EQ(nodes.GetCount(), 2);
    EXPECT_TRUE(nodes.Contains(onCorner));
    EXPECT_TRUE(nodes.Contains(inside));

    std::vector<cTreeItem*> trees;
    map_.CollectTreesInRect(trees, MapRect{100.0f, 200.0f, 100.0f, 200.0f});
    EXPECT_EQ(trees, std::vector<cTreeItem*>{treeOnEdge});
}

TEST_F(CellMapTest, NodeAndLabelSearchesKeepOnlyStrictlyNearerFindings)
{
    cNode* first = AddNode(105.0f, 105.0f);
    AddNode(115.0f, 105.0f); // as far from the probe as the first
    Cell(10, 10).SetLabel("Station");
    Cell(12, 10).SetLabel("Yard");

    // `best` goes in as the limit and comes out as the distance found. Both nodes are 5 away from
    // x = 110; the one in column 10 is walked first and the other is not strictly nearer.
    float best = 1000.0f;
    cNode* nearest = nullptr;
    map_.FindNearestNodeInTree(110.0f, 105.0f, best, nearest);
    EXPECT_EQ(nearest, first);
    EXPECT_FLOAT_EQ(best, 5.0f);

    // With a limit of 4 neither node is near enough, and both outputs must keep their values.
    best = 4.0f;
    nearest = nullptr;
    map_.FindNearestNodeInTree(110.0f, 105.0f, best, nearest);
    EXPECT_EQ(nearest, nullptr);
    EXPECT_FLOAT_EQ(best, 4.0f);

    std::string label;
    float labelDistance = 9999999.0f;
    map_.FindLabelNear(115.0f, 105.0f, labelDistance, label); // halfway between the two centres
    EXPECT_EQ(label, "Station");
    EXPECT_FLOAT_EQ(labelDistance, 10.0f);
}

TEST_F(CellMapTest, TheLabelSearchFollowsLabelsAddedChangedRemovedAndCleared)
{
    // Each in another top-level area of the map.
    Cell(100, 100).SetLabel("Near");
    Cell(5000, 100).SetLabel("Middle");
    Cell(20000, 100).SetLabel("Far");
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "Near");

    Cell(100, 100).SetLabel("Renamed");
    Cell(101, 100).RemoveLabel(); // had none to lose
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "Renamed");

    // The second call has nothing left to remove. If it were counted as another loss, labels still
    // on the map could drop out of the search.
    Cell(100, 100).RemoveLabel();
    Cell(100, 100).RemoveLabel();
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "Middle");
    Cell(5000, 100).RemoveLabel();
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "Far");

    map_.Clear();
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "");
    Cell(100, 100).SetLabel("Again");
    EXPECT_EQ(NearestLabel(200000.0f, 0.0f), "Again");
}

// The search may leave out parts of the map; its findings must still be
// those of measuring every labelled cell in walk order, ties included.
TEST_F(CellMapTest, TheLabelSearchFindsWhatMeasuringEveryLabelInWalkOrderFinds)
{
    std::mt19937 random(11);
    // Labelled cells on and next to the edges of map areas of every size.
    std::uniform_int_distribution<int> block(0, 40);
    // Indices at or next to the borders of areas 16, 256 and 4096 cells wide. With a block of up
    // to 40 the largest index is 40 * 256 + 4095 = 14335, which fits 16 bits.
    const std::array<int, 6> edges = {0, 1, 15, 16, 255, 4095};
    std::uniform_int_distribution<std::size_t> edge(0, edges.size() - 1);
    std::vector<std::pair<float, float>> centres;
    for (int i = 0; i < 80; ++i)
    {
        const auto x = static_cast<std::uint16_t>(block(random) * 256 + edges[edge(random)]);
        const auto y = static_cast<std::uint16_t>(block(random) * 256 + edges[edge(random)]);
        Cell(x, y).SetLabel(std::to_string(x) + "," + std::to_string(y));
        centres.emplace_back((x + 0.5f) * 10.0f, (y + 0.5f) * 10.0f);
    }
    // Measures each labelled cell with no shortcut. The strict `<` keeps the first of several
    // equal distances in walk order, which is the rule for ties that FindLabelNear has to share.
    const auto measureEvery = [&](float x, float y, float& best, std::string& label)
    {
        map_.ForEachCell(
            [&](cCell& cell, std::uint16_t cellX, std::uint16_t cellY)
            {
                const float dx = x - (cellX + 0.5f) * 10.0f;
                const float dy = y - (cellY + 0.5f) * 10.0f;
                const float distance = std::sqrt(dx * dx + dy * dy);
                if (cell.HasLabel() && distance < best)
                {
                    best = distance;
                    label = cell.GetLabel();
                }
                return true;
            });
    };

    std::uniform_int_distribution<std::size_t> someLabel(0, centres.size() - 1);
    std::uniform_real_distribution<float> aside(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> anywhere(-5000.0f, 130000.0f);
    for (int probe = 0; probe < 600; ++probe)
    {
        // Halfway between two labels (a tie, unless a third is nearer), near
        // a label, or anywhere.
        const auto [x1, y1] = centres[someLabel(random)];
        const auto [x2, y2] = centres[someLabel(random)];
        float x = (x1 + x2) / 2.0f;
        float y = (y1 + y2) / 2.0f;
        if (probe % 3 == 1)
        {
            x = x1 + aside(random);
            y = y1 + aside(random);
        }
        else if (probe % 3 == 2)
        {
            x = anywhere(random);
            y = anywhere(random);
        }
        // Some searches start from a best distance already found elsewhere.
        const float start = probe % 5 == 0 ? 2000.0f : std::numeric_limits<float>::max();
        // Where no label is nearer than the limit of 2000, both searches must leave "none" and the
        // limit unchanged.
        float expectedBest = start;
        std::string expected = "none";
        measureEvery(x, y, expectedBest, expected);
        float best = start;
        std::string label = "none";
        map_.FindLabelNear(x, y, best, label);
        EXPECT_EQ(label, expected) << x << ", " << y;
        EXPECT_EQ(best, expectedBest) << x << ", " << y;
    }
}

// Labels in the edge cells of map areas of each size, found after a farther
// label in an area walked before: the area must still be entered.
TEST_F(CellMapTest, TheLabelSearchEntersAnAreaWhoseEdgeCellIsNearerThanTheBest)
{
    const auto centre = [](int index) { return (index + 0.5f) * 10.0f; };
    for (const int last : {15, 255, 4095})
    {
        for (const bool mirrored : {false, true})
        {
            struct Case
            {
                std::array<int, 2> farther;
                std::array<int, 2> nearer;
                std::array<float, 2> probe;
            };
            // With `last` at 15, the first case has labels at x = 155 and 165 and the probe at
            // 161: the best is 6 after the first label, but the next area begins at 160 and holds
            // one 4 away. In the second case the probe at (161, 165) is about 11.7 from the first
            // label and 6 from the second, which lies in the last column of its area.
            const std::array<Case, 2> cases = {{
                // the low edge of the area after
                {{last, 0}, {last + 1, 0}, {centre(last) + 6.0f, 5.0f}},
                // the high edge of an area beside
                {{last, last}, {last, last + 1}, {centre(last) + 6.0f, centre(last + 1)}},
            }};
            for (const Case& test : cases)
            {
                // Swapping the two coordinates runs the same case along y.
                const int along = mirrored ? 1 : 0;
                const int across = 1 - along;
                map_.Clear();
                Cell(static_cast<std::uint16_t>(test.farther[along]),
                     static_cast<std::uint16_t>(test.farther[across]))
                    .SetLabel("farther");
                Cell(static_cast<std::uint16_t>(test.nearer[along]),
                     static_cast<std::uint16_t>(test.nearer[across]))
                    .SetLabel("nearer");
                EXPECT_EQ(NearestLabel(test.probe[along], test.probe[across]), "nearer")
                    << last << (mirrored ? " mirrored" : "");
            }
        }
    }
}

TEST_F(CellMapTest, LabelsAreFoundByTextWithoutCaseInWalkOrder)
{
    // The labels are set in another order than the walk. (5, 7) comes before (6, 0), as its x
    // digit is lower, and column 4096 lies in a later top-level area. The box keeps each label's
    // own spelling, while the search by text ignores case.
    Cell(4096, 0).SetLabel("Junction");
    Cell(5, 7).SetLabel("JUNCTION");
    Cell(6, 0).SetLabel("Depot");

    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(map_.FindLabelPosition("junction", x, y));
    EXPECT_FLOAT_EQ(x, 55.0f);
    EXPECT_FLOAT_EQ(y, 75.0f);
    EXPECT_FALSE(map_.FindLabelPosition("Harbour", x, y));

    std::vector<std::string> box;
    map_.FillLabelBox(box);
    EXPECT_EQ(box, (std::vector<std::string>{"JUNCTION", "Depot", "Junction"}));
}

TEST_F(CellMapTest, NodeWalksReachEveryNodeOfEveryChain)
{
    std::vector<cNode*> nodes;
    // The first three nodes share a cell and so one chain; the others have cells of their own, the
    // last in the outermost column.
    for (float x : {5.0f, 6.0f, 7.0f, 40960.0f, 655355.0f})
    {
        nodes.push_back(AddNode(x, 25.0f));
        nodes.back()->SetDistanceFromZero(12.0f);
    }
    EXPECT_EQ(map_.CountNodes(), 5);
    map_.ResetNodeDistances();
    for (const cNode* node : nodes)
    {
        EXPECT_EQ(node->GetDistanceFromZero(), cNode::DistanceNotReached);
    }
}

TEST_F(CellMapTest, LinksAreListedOncePerDepthOneArea)
{
    // The links live on the stack and are gone before the fixture clears the map, so the lists may
    // hold their addresses but must not own them.
    cLink linkStorage(nullptr);
    cLink otherStorage(nullptr);
    cLink* link = &linkStorage;
    cLink* other = &otherStorage;

    // 300, 511 and 256 all give 1 when divided by 256, so these calls concern a single area and
    // the link is listed once. A false flag takes a link off the list.
    map_.RegisterLink(link, 300, 300, true);
    map_.RegisterLink(link, 511, 256, true);   // the same 256 x 256 area
    map_.RegisterLink(other, 300, 300, false); // not listed: nothing changes
    // GetLinkList takes positions, not indices: 2560 is column 256 and 5119.9 is row 511, the
    // outermost cells of the area. 2559.9 is column 255, where no list was made.
    const CVRNMap::LinkList* list = map_.GetLinkList(2560.0f, 5119.9f);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, CVRNMap::LinkList{link});
    EXPECT_EQ(map_.GetLinkList(2559.9f, 3000.0f), nullptr); // the area before

    map_.RegisterLink(link, 256, 511, false);
    // Taking off the last link leaves an empty list rather than none.
    EXPECT_TRUE(map_.GetLinkList(3000.0f, 3000.0f)->empty());

    map_.RegisterLink(link, 65535, 0, true);
    for (float edge : {655359.9f, 655360.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 1e30f})
    {
        // Values off the map have to be turned down before they become an index: -0.1 would
        // truncate to 0, and NaN and 1e30 have no valid integer value. NaN fails both comparisons
        // here and so counts as off the map.
        const bool onMap = edge >= 0.0f && edge < 655360.0f;
        EXPECT_EQ(map_.GetLinkList(edge, 5.0f) != nullptr, onMap) << edge;
    }
}

TEST_F(CellMapTest, TrianglesGoToTheHeadOfTheirAreasListOnce)
{
    // All three positions lie in the first area of 256 by 256. Triangle 2 goes in front of 1, and
    // the second report of 1 changes nothing.
    map_.RegisterTriangle(1, 10, 10);
    map_.RegisterTriangle(2, 255, 0);
    map_.RegisterTriangle(1, 0, 255);
    const CVRNMap::TriangleList* list = map_.GetTerrainTriangleList(100, 100);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (CVRNMap::TriangleList{2, 1}));
    EXPECT_EQ(map_.GetTerrainTriangleList(256, 0), nullptr);
    EXPECT_EQ(map_.GetCell(256, 0, false), nullptr);

    map_.FreeTerrainTriangleLists();
    EXPECT_EQ(map_.GetTerrainTriangleList(100, 100), nullptr);

    // In ascending order each area lists a triangle once, as above.
    map_.RegisterTriangleInOrder(1, 10, 10);
    // With ascending numbers a repeat for an area can only be its newest entry, the head of the
    // list. Triangle 1 can still enter a second area, as the call with column 256 shows.
    map_.RegisterTriangleInOrder(1, 0, 255);
    map_.RegisterTriangleInOrder(1, 256, 0);
    map_.RegisterTriangleInOrder(2, 255, 0);
    map_.RegisterTriangleInOrder(2, 100, 100);
    EXPECT_EQ(*map_.GetTerrainTriangleList(100, 100), (CVRNMap::TriangleList{2, 1}));
    EXPECT_EQ(*map_.GetTerrainTriangleList(256, 0), (CVRNMap::TriangleList{1}));
}

// A map node finds each child by counting the children in the slots before
// it: every cell is found as itself however the slots around it were filled
// and emptied.
TEST_F(CellMapTest, EveryCellIsFoundWhateverOrderTheSlotsAroundItWereFilledAndEmptiedIn)
{
    // Every cell of one block of 16 x 16, made in a shuffled order.
    std::vector<CellIndex> block;
    for (std::uint16_t x = 32; x < 48; ++x)
    {
        for (std::uint16_t y = 16; y < 32; ++y)
            block.emplace_back(x, y);
    }
    std::shuffle(block.begin(), block.end(), std::mt19937(5));
    std::vector<cCell*> made;
    for (const auto& [x, y] : block)
    {
        made.push_back(&Cell(x, y));
        // The label keeps the cell from being freed when the extent is worked out.
        made.back()->SetLabel("kept");
    }
    // One cell in each block of the next level up, every third labelled;
    // the others hold nothing, and working out the extent frees their
    // blocks from among the kept ones.
    std::vector<std::pair<CellIndex, cCell*>> spread;
    for (std::uint16_t i = 0; i < 256; ++i)
    {
        // The two terms step through 16 columns and 16 rows of blocks: i = 37 gives (4096 + 32,
        // 80), a cell without a label since 37 % 3 is 1.
        const CellIndex index{static_cast<std::uint16_t>(4096 + i / 16 * 16),
                              static_cast<std::uint16_t>(i % 16 * 16)};
        cCell& cell = Cell(index.first, index.second);
        if (i % 3 == 0)
            cell.SetLabel("kept");
        spread.emplace_back(index, &cell);
    }
    std::uint16_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Called for its side effect of freeing the map nodes that hold nothing; the four values are
    // not used.
    ASSERT_TRUE(map_.GetCellExtent(minX, maxX, minY, maxY));

    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(map_.GetCell(block[i].first, block[i].second, false), made[i]);
    for (std::size_t i = 0; i < spread.size(); ++i)
    {
        const auto& [index, cell] = spread[i];
        // The addresses of freed cells are not used: for those the lookup has to give null.
        EXPECT_EQ(map_.GetCell(index.first, index.second, false), i % 3 == 0 ? cell : nullptr) << i;
    }
}

TEST_F(CellMapTest, CellExtentWidensByStoredCellsAndFreesMapNodesHoldingNothing)
{
    AddNode(105.0f, 205.0f); // cell (10, 20)
    Cell(300, 5).SetLabel("Far");
    Cell(5000, 5000); // made, holding nothing
    Cell(6000, 6000).AddTree(std::make_unique<cTreeItem>(1));
    Cell(7000, 7000).SetToDoMark(true);
    map_.RegisterTriangle(4, 9000, 9000);

    // The extent widens the values it is given, so the lows start at the top and the highs at 0.
    // The node and the label count, giving 10 to 300 in x and 5 to 20 in y; the tree, the mark and
    // the triangle further out do not.
    std::uint16_t minX = 65535, maxX = 0, minY = 65535, maxY = 0;
    ASSERT_TRUE(map_.GetCellExtent(minX, maxX, minY, maxY));
    EXPECT_EQ(std::make_tuple(minX, maxX, minY, maxY), std::make_tuple(10, 300, 5, 20));

    EXPECT_EQ(map_.GetCell(5000, 5000, false), nullptr);
    // Trees, the to-do mark and terrain triangles keep their map nodes.
    EXPECT_NE(map_.GetCell(6000, 6000, false), nullptr);
    EXPECT_NE(map_.GetCell(7000, 7000, false), nullptr);
    EXPECT_NE(map_.GetTerrainTriangleList(9000, 9000), nullptr);
}

TEST_F(CellMapTest, CellExtentOfAnEmptiedMapLeavesTheValuesAndRemovesTheMapNodes)
{
    Cell(1234, 4321).SetLabel("gone");
    Cell(1234, 4321).RemoveLabel();
    Cell(60000, 3);

    // Four different values show that none is written or swapped when no cell counts. The label
    // was taken off again, and cell (60000, 3) never held anything.
    std::uint16_t minX = 11, maxX = 22, minY = 33, maxY = 44;
    EXPECT_FALSE(map_.GetCellExtent(minX, maxX, minY, maxY));
    EXPECT_EQ(std::make_tuple(minX, maxX, minY, maxY), std::make_tuple(11, 22, 33, 44));
    EXPECT_TRUE(Visited().empty());
}

// Map sections are built byte by byte here; the cells carry labels only, so
// that the bytes are the map's own.
class MapSectionTest : public CellMapTest
{
protected:
    static void LabelRecord(platform::Archive& archive, const char* label)
    {
        archive << cCell::LabelFollows << label;
    }
    std::vector<std::pair<CellIndex, std::string>> Labels()
    {
        std::vector<std::pair<CellIndex, std::string>> labels;
        map_.ForEachCell(
            [&](cCell& cell, std::uint16_t x, std::uint16_t y)
            {
                labels.push_back({{x, y}, cell.GetLabel()});
                return true;
            });
        return labels;
    }
    void Load(const std::string& bytes, int version = 0)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        // Version 0 makes the map read the version from the first byte. Nothing may be left over
        // afterwards, which catches an end mark that is only partly read.
        map_.SerializeMap(archive, nullptr, 0, 0, version);
        EXPECT_EQ(archive.BytesLeft(), 0u);
    }
};

TEST_F(MapSectionTest, EveryVersionOfTheSectionIsRead)
{
    platform::Archive v4 = platform::Archive::StoreToMemory();
    // In version 4 a 1 announces each cell, followed by two unsigned 16-bit indices, and a 0 ends
    // the section.
    v4 << std::uint8_t{4} << std::int32_t{1} << std::uint16_t{65535} << std::uint16_t{7};
    LabelRecord(v4, "four");
    v4 << std::int32_t{0};

    platform::Archive v3 = platform::Archive::StoreToMemory();
    // Version 3 has signed 16-bit indices with no mark before them; an x of -1 ends the section,
    // and the y after it is still read.
    v3 << std::uint8_t{3} << std::int16_t{12} << std::int16_t{34};
    LabelRecord(v3, "three");
    v3 << std::int16_t{-1} << std::int16_t{0};

    platform::Archive v1 = platform::Archive::StoreToMemory();
    // Version 1 has 32-bit indices and no end mark, so the section ends with the data. An index is
    // cut to its low 16 bits: 0x10005 becomes 5.
    v1 << std::uint8_t{1} << std::int32_t{0x10005} << std::int32_t{6};
    LabelRecord(v1, "one");
    v1 << std::int32_t{8} << std::int32_t{9};
    LabelRecord(v1, "one more");

    // A version given by the caller is not read from the section.
    platform::Archive given = platform::Archive::StoreToMemory();
    given << std::int32_t{1} << std::uint16_t{2} << std::uint16_t{3};
    LabelRecord(given, "given");
    given << std::int32_t{0};

    struct Case
    {
        const platform::Archive& bytes;
        int version;
        std::vector<std::pair<CellIndex, std::string>> labels;
    };
    const std::vector<Case> cases = {
        {v4, 0, {{{65535, 7}, "four"}}},
        {v3, 0, {{{12, 34}, "three"}}},
        {v1, 0, {{{5, 6}, "one"}, {{8, 9}, "one more"}}},
        {given, 4, {{{2, 3}, "given"}}},
    };
    for (const Case& test : cases)
    {
        // Without this, labels of the case before could be taken for loaded ones.
        map_.Clear();
        Load(test.bytes.Bytes(), test.version);
        EXPECT_EQ(Labels(), test.labels);
    }
}

TEST_F(MapSectionTest, LoadedLabelsAreFoundByTheLabelSearch)
{
    platform::Archive bytes = platform::Archive::StoreToMemory();
    bytes << std::uint8_t{4};
    // The cell at 5000 comes twice, and the second label replaces the first. It must still count
    // as one label, so that one removal is enough for the search to move on to "other".
    for (const auto& [x, y, label] : {std::make_tuple(5000, 5, "first"), std::make_tuple(5000, 5, "second"),
                                      std::make_tuple(9000, 5, "other")})
    {
        bytes << std::int32_t{1} << static_cast<std::uint16_t>(x) << static_cast<std::uint16_t>(y);
        LabelRecord(bytes, label);
    }
    bytes << std::int32_t{0};
    Load(bytes.Bytes());
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "second");

    Cell(5000, 5).RemoveLabel();
    EXPECT_EQ(NearestLabel(0.0f, 0.0f), "other");
}

TEST_F(MapSectionTest, AVersionTwoSectionStartingWithMinusOneHoldsNoCell)
{
    platform::Archive bytes = platform::Archive::StoreToMemory();
    // This pair ends the section at once and must not be read as a cell at 65535.
    bytes << std::uint8_t{2} << std::int16_t{-1} << std::int16_t{-1};
    Load(bytes.Bytes());
    EXPECT_TRUE(Visited().empty());
}

TEST_F(MapSectionTest, StoringSkipsEmptyCellsAndTreeOnlyCellsButNotCellZero)
{
    Cell(0, 0).SetLabel("origin");
    Cell(1, 1);
    Cell(2, 2).AddTree(std::make_unique<cTreeItem>(5));
    Cell(3, 3).SetLabel("kept");

    platform::Archive stored = platform::Archive::StoreToMemory();
    map_.SerializeMap(stored, nullptr, 0, 0, 0);

    platform::Archive expected = platform::Archive::StoreToMemory();
    // Cell (0, 0) is stored like any other, as the 1 before it tells it from the end mark 0. The
    // empty cell and the one with only a tree leave no trace; trees go out through StoreTrees.
    expected << std::uint8_t{4} << std::int32_t{1} << std::uint16_t{0} << std::uint16_t{0};
    LabelRecord(expected, "origin");
    expected << std::int32_t{1} << std::uint16_t{3} << std::uint16_t{3};
    LabelRecord(expected, "kept");
    expected << std::int32_t{0};
    EXPECT_EQ(stored.Bytes(), expected.Bytes());
    EXPECT_EQ(host_.StatusTexts(0), std::vector<std::string>{"Storing Map"});
}

using MapLinkPassTest = NetworkFixture;

TEST_F(MapLinkPassTest, OnlyTheLinksWithBothNodesStoredAreStored)
{
    // Both ends are within 100 of Base. The last link below has one end inside and one 300 away,
    // so a test of one node alone could let it through.
    cLink* stored = Lay(AddNode(Base, Base, 0.0), AddNode(Base, Base + 60.0f, 0.0));
    // Outside the area saved, and leaving it: either link would come back
    // with a made-up node in place of its own.
    Lay(AddNode(Base + 500.0f, Base, 0.0), AddNode(Base + 500.0f, Base + 60.0f, 0.0));
    Lay(AddNode(Base, Base - 60.0f, 0.0), AddNode(Base, Base - 300.0f, 0.0));
    const bool wasAreaOnly = SaveAreaOnly;
    SaveAreaOnly = true;
    std::copy_n(std::array<float, 4>{Base - 100.0f, Base + 100.0f, Base - 100.0f, Base + 100.0f}.begin(), 4,
                SaveAreaBounds);

    CVRNMap::SaveWalk walk(Document().GetMap());
    platform::Archive cells = platform::Archive::StoreToMemory();
    // Cells go first and on the same walk object, since the links to store depend on the nodes
    // that this pass has stored.
    walk.StoreCells(cells, &Document());
    platform::Archive pass = platform::Archive::StoreToMemory();
    walk.StoreLinks(pass);
    // The flag is global and is put back before the check, so that it does not stay set for other
    // tests.
    SaveAreaOnly = wasAreaOnly;
    platform::Archive expected = platform::Archive::StoreToMemory();
    stored->Serialize(expected, nullptr);
    EXPECT_EQ(pass.Bytes(), expected.Bytes());
}

TEST_F(MapSectionTest, AnAreaSaveStoresOnlyCellsWhoseCentreIsInside)
{
    Cell(10, 10).SetLabel("in");
    Cell(11, 10).SetLabel("out");
    const bool wasAreaOnly = SaveAreaOnly;
    SaveAreaOnly = true;
    // The centre of (10, 10) is (105, 105), right on the bounds and still inside; that of (11, 10)
    // has x = 115 and is out.
    std::copy_n(std::array<float, 4>{100.0f, 105.0f, 105.0f, 105.0f}.begin(), 4, SaveAreaBounds);
    platform::Archive stored = platform::Archive::StoreToMemory();
    map_.SerializeMap(stored, nullptr, 0, 0, 0);
    SaveAreaOnly = wasAreaOnly;

    map_.Clear();
    Load(stored.Bytes());
    EXPECT_EQ(Labels(), (std::vector<std::pair<CellIndex, std::string>>{{{10, 10}, "in"}}));
}

TEST_F(MapSectionTest, ALongNodeChainSurvivesTheRoundTripWholeAndInOrder)
{
    std::vector<std::pair<float, float>> positions;
    for (int i = 0; i < 250; ++i)
    {
        positions.emplace_back(20000.0f + i * 0.01f, 30005.0f);
    }
    // Added last first, so that the chain runs in the order of `positions`.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    {
        AddNode(it->first, it->second);
    }
    Cell(2000, 3000).SetLabel("Busy");

    platform::Archive stored = platform::Archive::StoreToMemory();
    map_.SerializeMap(stored, nullptr, 0, 0, 0);
    map_.Clear();
    Load(stored.Bytes());

    cCell* cell = map_.GetCell(2000, 3000, false);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetLabel(), "Busy");
    std::vector<std::pair<float, float>> loaded;
    for (cNode* node = cell->GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        loaded.emplace_back(node->GetX(), node->GetY());
    }
    // Compared exactly: positions must come back unrounded and in chain order, although adding
    // loaded nodes one by one at the head would turn the chain round.
    EXPECT_EQ(loaded, positions);
}

TEST_F(MapSectionTest, ADamagedSectionRaisesTheArchiveError)
{
    platform::Archive bytes = platform::Archive::StoreToMemory();
    bytes << std::uint8_t{4} << std::int32_t{1} << std::uint16_t{5} << std::uint16_t{5};
    LabelRecord(bytes, "complete");
    // The second cell breaks off after its x index, so the read of y runs out of data and throws,
    // even though a complete cell came before.
    bytes << std::int32_t{1} << std::uint16_t{6};
    platform::Archive archive = platform::Archive::LoadFromMemory(bytes.Bytes());
    EXPECT_THROW(map_.SerializeMap(archive, nullptr, 0, 0, 0), platform::ArchiveError);

    // Without an end mark, a version-1 section must still end with the data.
    platform::Archive unended = platform::Archive::StoreToMemory();
    // The flag promises a label and the data ends there. A version-1 section may end between
    // cells, but not within one.
    unended << std::uint8_t{1} << std::int32_t{5} << std::int32_t{5} << std::uint8_t{cCell::LabelFollows};
    platform::Archive cut = platform::Archive::LoadFromMemory(unended.Bytes());
    EXPECT_THROW(map_.SerializeMap(cut, nullptr, 0, 0, 0), platform::ArchiveError);
}

TEST_F(MapSectionTest, TreesAndTextGoOutCellByCell)
{
    auto tree = std::make_unique<cTreeItem>(9);
    tree->SetPosition(15.0f, 25.0f, 1.0f);
    Cell(1, 2).AddTree(std::move(tree));
    Cell(3, 4).SetLabel("Halt");

    const int countBefore = LoadedTreeCount;
    platform::Archive stored = platform::Archive::StoreToMemory();
    CVRNMap::SaveWalk(map_).StoreTrees(stored);
    // One tree takes 17 bytes: one for the number given to its constructor, here 9, then three
    // values of 4 bytes and two of 2.
    EXPECT_EQ(stored.Bytes().size(), 1u + 3 * 4 + 2 * 2);
    EXPECT_EQ(stored.Bytes()[0], 9);
    EXPECT_EQ(LoadedTreeCount, countBefore + 1);

    std::string text;
    map_.ExportText(text);
    // The label comes with the centre of its cell, 3.5 * 10 and 4.5 * 10, and the tree is not part
    // of the text.
    EXPECT_EQ(text, "Text\t35.000000\t45.000000\tHalt\n");
}

} // namespace
