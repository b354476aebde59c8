/*
 * Checks moving, scaling, mirroring and turning a whole layout, or the part of it inside an area.
 * Each test fills the document with nodes, links, scenery, trains or ground, describes the change
 * in a LayoutTransform, runs TransformLayout and compares positions with values worked out by
 * hand. Things are looked up again through the cell map as well as by pointer, because a moved
 * object must also be filed under the cell of its new place. A change that would leave the map
 * must be refused with a message and move nothing. TransformLayoutOntoGround is tested last, where
 * scenery and trees take their height from the ground.
 */
#include "network/LayoutTransform.h"

#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"
#include "trains/Train.h"

#include <cmath>
#include <numbers>

namespace
{

// A coordinate becomes old value times scale plus offset, so scales of 1 give a pure shift and a
// negative scale a mirror image.
LayoutTransform Shift(float dx, float dy, float dz, float sx = 1.0f, float sy = 1.0f, float sz = 1.0f)
{
    LayoutTransform transform;
    transform.x0 = dx;
    transform.y0 = dy;
    transform.z0 = dz;
    transform.sx = sx;
    transform.sy = sy;
    transform.sz = sz;
    return transform;
}

// With rotate set the fields change their meaning: x0 and y0 are the centre and sx is the angle in
// radians, not a scale. A positive angle turns clockwise seen from above, the same way headings
// grow.
LayoutTransform Rotation(float cx, float cy, double degrees)
{
    LayoutTransform transform;
    transform.rotate = 1;
    transform.x0 = cx;
    transform.y0 = cy;
    transform.sx = static_cast<float>(degrees * std::numbers::pi / 180.0);
    return transform;
}

class LayoutTransformTest : public NetworkFixture
{
protected:
    cSceneryItem* AddScenery(float x, float y, float angle)
    {
        auto item = std::make_unique<cSceneryItem>(1);
        item->SetPosition(x, y, 2.0f);
        item->SetAngle(angle);
        // The pointer is taken before the cell receives the item. Moving the unique_ptr hands over
        // ownership but leaves the object where it is, so tests can go on using it.
        cSceneryItem* raw = item.get();
        Document().GetCell(x, y, true)->AddScenery(std::move(item));
        return raw;
    }

    // The first node within 0.5 of (x, y), found through the cell map.
    cNode* NodeAt(float x, float y) { return Document().FindNearestNode(x, y, 0.5f); }

    platform::ScriptedHost host_;
};

TEST_F(LayoutTransformTest, ShiftMovesNodesSceneryLabelsAndTrainsButNotHeadings)
{
    // Both headings are 0.3 although the link runs due north, so a heading recomputed from the
    // positions would show.
    cNode* a = AddNode(Base, Base, 0.3);
    cNode* b = AddNode(Base, Base + 50.0f, 0.3, 4.0f);
    cLink* link = Lay(a, b);
    const float length = link->GetLength();
    cSceneryItem* item = AddScenery(Base + 5.0f, Base + 25.0f, 1.0f);
    Document().GetCell(Base + 15.0f, Base + 15.0f, true)->SetLabel("Halt");
    // This cell is exactly 100 east of the "Halt" cell, so the shift sends one label onto the
    // other. Written in place one by one, "Halt" could overwrite "Junction" before that had moved.
    Document().GetCell(Base + 115.0f, Base + 15.0f, true)->SetLabel("Junction");
    auto train = std::make_unique<CTrain>(&Document(), "Loco", Base, Base + 10.0f, 20.0f);
    train->SetCentre(Base, Base + 10.0f, 1.0f);
    CTrain* head = Document().AddTrain(std::move(train));

    LayoutTransform transform = Shift(100.0f, 0.0f, 0.0f);
    ASSERT_TRUE(TransformLayout(Document(), transform));

    // Comparing pointers shows that the same node was moved and filed again, not replaced by a
    // copy.
    EXPECT_EQ(NodeAt(Base + 100.0f, Base), a);
    EXPECT_EQ(NodeAt(Base + 100.0f, Base + 50.0f), b);
    EXPECT_FLOAT_EQ(b->GetZ(), 4.0f);
    EXPECT_DOUBLE_EQ(a->GetHeading(), 0.3);
    EXPECT_DOUBLE_EQ(b->GetHeading(), 0.3);
    EXPECT_NEAR(link->GetLength(), length, 1e-3);
    EXPECT_FLOAT_EQ(item->GetX(), Base + 105.0f);
    EXPECT_FLOAT_EQ(item->GetAngle(), 1.0f);
    // The item must be in the list of its new cell, not just hold new coordinates.
    EXPECT_EQ(Document().GetCell(Base + 105.0f, Base + 25.0f, false)->GetFirstScenery(), item);
    // The label moved onto a cell that still had its own label waiting to be
    // moved; both arrive.
    EXPECT_EQ(Document().GetCell(Base + 115.0f, Base + 15.0f, false)->GetLabel(), "Halt");
    EXPECT_EQ(Document().GetCell(Base + 215.0f, Base + 15.0f, false)->GetLabel(), "Junction");
    float x = 0.0f, y = 0.0f, z = 0.0f;
    head->GetCentre(x, y, z);
    EXPECT_FLOAT_EQ(x, Base + 100.0f);
    EXPECT_FLOAT_EQ(y, Base + 10.0f);
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(LayoutTransformTest, ScalesMultiplyBeforeTheOffsetIsAdded)
{
    cNode* node = AddNode(Base, 2000.0f, 0.0, 10.0f);
    LayoutTransform transform = Shift(10.0f, -500.0f, 1.0f, 2.0f, 0.5f, 3.0f);
    ASSERT_TRUE(TransformLayout(Document(), transform));
    // 1000 * 2 + 10 = 2010, 2000 * 0.5 - 500 = 500 and 10 * 3 + 1 = 31. Adding the offset first
    // would give x = 2020.
    EXPECT_FLOAT_EQ(node->GetX(), 2010.0f);
    EXPECT_FLOAT_EQ(node->GetY(), 500.0f);
    EXPECT_FLOAT_EQ(node->GetZ(), 31.0f);
    EXPECT_EQ(NodeAt(2010.0f, 500.0f), node);
}

TEST_F(LayoutTransformTest, ShiftOffTheMapIsRefusedAndChangesNothing)
{
    struct Case
    {
        LayoutTransform transform;
        const char* message;
    };
    // The node at (1000, 1000) would go to x = -20, y = -20, y = 700000, x = -1000 and, by the
    // quarter turn about the origin, to (1000, -1000). Each case breaks one limit.
    const Case cases[] = {
        {Shift(-Base - 20.0f, 0.0f, 0.0f), "Shift would put layout out of limits"},
        {Shift(0.0f, -Base - 20.0f, 0.0f), "Shift would put layout out of limits"},
        {Shift(0.0f, 0.0f, 0.0f, 1.0f, 700.0f), "Shift would put layout out of limits"},
        // Mirrored in place, the layout would lie at negative x.
        {Shift(0.0f, 0.0f, 0.0f, -1.0f, 1.0f), "Shift would put layout out of limits"},
        {Rotation(0.0f, 0.0f, 90.0), "Rotation would put layout out of limits"},
    };
    cNode* node = AddNode(Base, Base, 0.0);
    for (Case test : cases)
    {
        // Makes sure that the message read below comes from this case and not from the one before.
        host_.Clear();
        EXPECT_FALSE(TransformLayout(Document(), test.transform));
        EXPECT_EQ(host_.LastMessage().text, test.message);
        EXPECT_FLOAT_EQ(node->GetX(), Base);
        EXPECT_FLOAT_EQ(node->GetY(), Base);
    }
}

TEST_F(LayoutTransformTest, MirroringTurnsHeadingsToTheirMirrorImage)
{
    cNode* a = AddNode(Base, Base, std::numbers::pi / 2);
    cNode* b = AddNode(Base + 50.0f, Base, std::numbers::pi / 2);
    cLink* link = Lay(a, b);
    LayoutTransform transform = Shift(3000.0f, 0.0f, 0.0f, -1.0f, 1.0f);
    ASSERT_TRUE(TransformLayout(Document(), transform));
    // x becomes 3000 - x: 1000 goes to 2000 and 1050 to 1950, so the link now runs west from a to
    // b.
    EXPECT_FLOAT_EQ(a->GetX(), 2000.0f);
    EXPECT_FLOAT_EQ(b->GetX(), 1950.0f);
    // The new heading is 6.282 less the old one, about 4.711 here, which faces west. Left facing
    // east, the link would have to loop round to reach b.
    EXPECT_DOUBLE_EQ(a->GetHeading(), 6.282 - std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(b->GetHeading(), 6.282 - std::numbers::pi / 2);
    // The link stays a straight 50 m, not a loop bent back on itself.
    EXPECT_NEAR(link->GetLength(), 50.0f, 0.5f);
}

TEST_F(LayoutTransformTest, RotationTurnsPositionsHeadingsAndAngles)
{
    cNode* node = AddNode(1100.0f, 1000.0f, 0.0, 5.0f);
    cSceneryItem* item = AddScenery(1000.0f, 1100.0f, 0.5f);
    LayoutTransform transform = Rotation(1000.0f, 1000.0f, 90.0);
    ASSERT_TRUE(TransformLayout(Document(), transform));
    // A quarter turn clockwise takes the node from 100 east of the centre to 100 south of it, and
    // the item from 100 north to 100 east. Heights stay as they are.
    EXPECT_NEAR(node->GetX(), 1000.0f, 1e-3);
    EXPECT_NEAR(node->GetY(), 900.0f, 1e-3);
    EXPECT_FLOAT_EQ(node->GetZ(), 5.0f);
    EXPECT_NEAR(node->GetHeading(), std::numbers::pi / 2, 1e-6);
    EXPECT_NEAR(item->GetX(), 1100.0f, 1e-3);
    EXPECT_NEAR(item->GetY(), 1000.0f, 1e-3);
    EXPECT_NEAR(item->GetAngle(), 0.5 + std::numbers::pi / 2, 1e-6);
    EXPECT_EQ(NodeAt(1000.0f, 900.0f), node);
}

TEST_F(LayoutTransformTest, HalfTurnKeepsLinksStraight)
{
    cNode* a = AddNode(1000.0f, 1000.0f, 0.0);
    cNode* b = AddNode(1000.0f, 1060.0f, 0.0);
    cLink* link = Lay(a, b);
    LayoutTransform transform = Rotation(1000.0f, 1100.0f, 180.0);
    ASSERT_TRUE(TransformLayout(Document(), transform));
    // Both nodes go to the other side of y = 1100: 1000 to 1200 and 1060 to 1140. The link then
    // runs south, so the headings must turn by pi with it.
    EXPECT_NEAR(a->GetY(), 1200.0f, 1e-2);
    EXPECT_NEAR(b->GetY(), 1140.0f, 1e-2);
    EXPECT_NEAR(a->GetHeading(), std::numbers::pi, 1e-6);
    EXPECT_NEAR(link->GetLength(), 60.0f, 0.5f);
}

TEST_F(LayoutTransformTest, AreaOnlyLeavesWhatIsOutsideAndStretchesLinksAcrossItsEdge)
{
    cNode* inside = AddNode(Base, Base, 0.0);
    cNode* outside = AddNode(Base, Base + 50.0f, 0.0);
    cLink* link = Lay(inside, outside);
    cSceneryItem* item = AddScenery(Base + 5.0f, Base + 55.0f, 0.0f);
    Document().GetCell(Base + 5.0f, Base + 55.0f, true)->SetLabel("Outside");
    auto train = std::make_unique<CTrain>(&Document(), "Loco", Base, Base + 50.0f, 20.0f);
    train->SetCentre(Base, Base + 50.0f, 0.0f);
    CTrain* head = Document().AddTrain(std::move(train));

    LayoutTransform transform = Shift(0.0f, -30.0f, 0.0f);
    transform.areaOnly = 1;
    transform.areaMinX = Base - 10.0f;
    transform.areaMaxX = Base + 10.0f;
    transform.areaMinY = Base - 10.0f;
    // The edge stops 0.1 short of the outer node at Base + 50, so the link has one end inside and
    // one outside. The item, the label and the train are beyond it as well.
    transform.areaMaxY = Base + 49.9f;
    ASSERT_TRUE(TransformLayout(Document(), transform));

    EXPECT_FLOAT_EQ(inside->GetY(), Base - 30.0f);
    EXPECT_FLOAT_EQ(outside->GetY(), Base + 50.0f);
    // Its inner end moved 30 south while the outer one stayed, so 50 m become 80. The link has to
    // be fitted anew although only one of its nodes moved.
    EXPECT_NEAR(link->GetLength(), 80.0f, 0.5f);
    EXPECT_FLOAT_EQ(item->GetY(), Base + 55.0f);
    EXPECT_EQ(Document().GetCell(Base + 5.0f, Base + 55.0f, false)->GetLabel(), "Outside");
    float x = 0.0f, y = 0.0f, z = 0.0f;
    head->GetCentre(x, y, z);
    EXPECT_FLOAT_EQ(y, Base + 50.0f);
}

TEST_F(LayoutTransformTest, NodeMovedIntoACellStillToComeIsMovedOnce)
{
    // Each node lands in the cell of the next, which the walk reaches later.
    cNode* first = AddNode(Base + 5.0f, Base + 5.0f, 0.0);
    cNode* second = AddNode(Base + 15.0f, Base + 5.0f, 0.0);
    cSceneryItem* item = AddScenery(Base + 5.0f, Base + 8.0f, 0.0f);
    LayoutTransform transform = Shift(10.0f, 0.0f, 0.0f);
    ASSERT_TRUE(TransformLayout(Document(), transform));
    // A node met again in its new cell would be shifted twice and end at Base + 25. The same holds
    // for the scenery, which is kept in a list of its own.
    EXPECT_FLOAT_EQ(first->GetX(), Base + 15.0f);
    EXPECT_FLOAT_EQ(second->GetX(), Base + 25.0f);
    EXPECT_FLOAT_EQ(item->GetX(), Base + 15.0f);
}

TEST_F(LayoutTransformTest, SignalMarksAndRoutePointsMoveWithTheirNode)
{
    AddNode(Base, Base, 0.0);
    // The signal is tied to the node by position alone, so the node must be there first.
    auto* signal = new cSignal(&Document(), Base, Base);
    signal->SetJunctionMark(0, Base + 1.0f, Base + 2.0f);
    signal->AddRoutePoint(Base + 20.0f, Base + 30.0f);
    LayoutTransform transform = Shift(100.0f, 200.0f, 0.0f);
    ASSERT_TRUE(TransformLayout(Document(), transform));
    ASSERT_EQ(signal->GetRoutePoints().size(), 1u);
    // Route points are map coordinates, not offsets from the signal, so they need the same shift:
    // 1020 + 100 = 1120 and 1030 + 200 = 1230.
    EXPECT_FLOAT_EQ(signal->GetRoutePoints()[0][0], Base + 120.0f);
    EXPECT_FLOAT_EQ(signal->GetRoutePoints()[0][1], Base + 230.0f);
    float x = 0.0f, y = 0.0f;
    signal->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, Base + 100.0f);
}

} // namespace

TEST_F(LayoutTransformTest, GroundAndTreesInTheAreaMoveWithTheLayout)
{
    Document().NewTerrain();
    cTerrain& terrain = *Document().GetTerrain();
    // Sixteen points 100 apart, with a height that depends on the column only: 10, 11, 12 and 13
    // from west to east. Heights between them then do not depend on how the squares are split into
    // triangles.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            terrain.AddPoint(Base + 100.0f * i, Base + 100.0f * j, 10.0f + i, cTerrain::UserPoint, "", 0);
    terrain.Triangulate(false);
    // One tree stands inside the area raised below and one outside it.
    for (const float x : {Base + 50.0f, Base + 250.0f})
    {
        auto tree = std::make_unique<cTreeItem>(2);
        tree->SetPosition(x, Base + 50.0f, 3.0f);
        Document().GetCell(x, Base + 50.0f, true)->AddTree(std::move(tree));
    }

    // "Selected Area Only" over the western half, raised by 5.
    LayoutTransform raise = Shift(0.0f, 0.0f, 5.0f);
    raise.areaOnly = 1;
    raise.areaMinX = Base - 1.0f;
    // Columns 0 and 1 lie inside, columns 2 and 3 outside, which makes the heights 15, 16, 12 and
    // 13.
    raise.areaMaxX = Base + 150.0f;
    raise.areaMinY = Base - 1.0f;
    raise.areaMaxY = Base + 400.0f;
    ASSERT_TRUE(TransformLayout(Document(), raise));
    for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
    {
        const int column = static_cast<int>(std::lround((terrain.GetPointX(n) - Base) / 100.0f));
        EXPECT_FLOAT_EQ(terrain.GetPointHeight(n), 10.0f + column + (column < 2 ? 5.0f : 0.0f)) << n;
    }
    float z = 0.0f;
    ASSERT_TRUE(Document().GetTerrainHeight(Base + 50.0f, Base + 30.0f, z));
    // Halfway between the raised columns at 15 and 16. The height query must work from the moved
    // points, not from older results.
    EXPECT_NEAR(z, 15.5f, 1e-3);

    // A mirror east to west: the ground moves with its trees, stays lit from
    // above and is found where it went.
    LayoutTransform mirror = Shift(2.0f * Base + 1000.0f, 0.0f, 0.0f, -1.0f);
    ASSERT_TRUE(TransformLayout(Document(), mirror));
    const float mirrored = Base + 1000.0f - 50.0f;
    ASSERT_TRUE(Document().GetTerrainHeight(mirrored, Base + 30.0f, z));
    EXPECT_NEAR(z, 15.5f, 1e-3);
    for (std::size_t t = 0; t < terrain.GetTriangleCount(); ++t)
    {
        const TerrainTriangle& c = terrain.GetTriangle(t);
        const auto x = [&](int k) { return double(terrain.GetPointX(c[k])); };
        const auto y = [&](int k) { return double(terrain.GetPointY(c[k])); };
        // The cross product is negative for corners that run clockwise seen from above. A mirror
        // reverses that order, so two corners of each triangle have to change places, or the
        // ground would face down.
        EXPECT_LT((x(1) - x(0)) * (y(2) - y(0)) - (y(1) - y(0)) * (x(2) - x(0)), 0.0) << t;
    }
    for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
        EXPECT_GT(terrain.GetPointNormal(n)[1], 0.0f) << n;
    const cTreeItem* tree = Document().GetCell(mirrored, Base + 50.0f, false)->GetFirstTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_FLOAT_EQ(tree->GetX(), mirrored);
    // TransformLayout moves a tree by the same change as the rest and does not set it on the
    // ground, which is at 15.5 here.
    EXPECT_FLOAT_EQ(tree->GetZ(), 3.0f + 5.0f) << "the tree stood in the raised area";
    // The old cell must have let go of the tree; otherwise it would be listed in two places.
    EXPECT_EQ(Document().GetCell(Base + 50.0f, Base + 50.0f, true)->GetFirstTree(), nullptr);
}

TEST_F(LayoutTransformTest, ShiftedSceneryAndTreesStandOnTheGroundOfTheirNewPlaces)
{
    // Ground rising 1 in 100 eastward.
    Document().NewTerrain();
    cTerrain& terrain = *Document().GetTerrain();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            terrain.AddPoint(Base + 100.0f * i, Base + 100.0f * j, 10.0f + i, cTerrain::UserPoint, "", 0);
    terrain.Triangulate(false);
    // Both placed before the ground was made, below it.
    cSceneryItem* item = AddScenery(Base + 40.0f, Base + 55.0f, 0.0f);
    auto tree = std::make_unique<cTreeItem>(2);
    tree->SetPosition(Base + 60.0f, Base + 50.0f, 3.0f);
    Document().GetCell(Base + 60.0f, Base + 50.0f, true)->AddTree(std::move(tree));
    Document().GetTreeBlocks().EnsureAt(Base, Base);
    // Makes sure there is a block to lose, so that the count of 0 at the end means something.
    ASSERT_EQ(Document().GetTreeBlocks().Count(), 1u);

    LayoutTransform east = Shift(100.0f, 0.0f, 0.0f);
    ASSERT_TRUE(TransformLayoutOntoGround(Document(), east));

    // The ground moved with them.
    EXPECT_NEAR(item->GetX(), Base + 140.0f, 1e-3);
    // The item was 40 east of the ground's western edge and still is, so it stands at 10.4. Had
    // the ground stayed behind, its height would be 11.4; with its own height kept, 2.
    EXPECT_NEAR(item->GetZ(), 10.4f, 1e-3);
    const cTreeItem* moved = Document().GetCell(Base + 160.0f, Base + 50.0f, false)->GetFirstTree();
    ASSERT_NE(moved, nullptr);
    // Likewise for the tree, 60 east of the edge and placed at 3 before the move.
    EXPECT_NEAR(moved->GetZ(), 10.6f, 1e-3);
    EXPECT_EQ(Document().GetTreeBlocks().Count(), 0u) << "far trees are drawn anew in their new places";
}
