/*
 * Commits digitised lines and areas to a document and checks what they leave there: terrain points
 * from contours and coastlines, trees from areas, and nodes and links from track lines. Each test
 * passes traced points to a commit function and reads the result back through the terrain, the
 * map's cells or the node search. Refused input is seen as a beep or a message on the scripted
 * host, with nothing planted. Expected heights, counts and clearances are worked out from the
 * traced coordinates.
 */
#include "terrain/DigitisedLineCommit.h"

#include "app/Cell.h"
#include "app/TreeBrush.h"
#include "app/TreePlacement.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Random.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "tests/render/HeadlessTrackView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr float Base = 1000.0f;

class DigitisedLineCommitTest : public HeadlessTrackView
{
protected:
    // Terrain() dereferences the document's terrain without a check, so one has to exist before a
    // test body runs.
    DigitisedLineCommitTest() { document.NewTerrain(); }

    cTerrain& Terrain() { return *document.GetTerrain(); }

    // Level user ground at `height` over a square from the base.
    void LevelGround(float height, float size)
    {
        // Lays 25 points in a 5 by 5 grid; a size of 400 puts them 100 m apart. Triangulating
        // afterwards is what gives the ground a height between them.
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
                document.AddTerrainPoint(Base + size * i / 4, Base + size * j / 4, height);
        Terrain().Triangulate(false);
    }

    struct Tree
    {
        float x, y, z, width, height;
        int kind;
    };
    // Copies the values out of every cell's chain, so the result stays valid if trees are added or
    // removed later.
    std::vector<Tree> Trees()
    {
        std::vector<Tree> trees;
        document.GetMap().ForEachCell(
            [&](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (const cTreeItem* t = cell.GetFirstTree(); t != nullptr; t = t->GetNext())
                    trees.push_back({t->GetX(), t->GetY(), t->GetZ(), t->GetWidth(), t->GetHeight(), t->GetKind()});
                return true;
            });
        return trees;
    }
    // Null unless a node lies within 5 cm, so it also serves to show that a place has no node.
    cNode* NodeAt(float x, float y) { return document.FindNearestNode(x, y, 0.05f); }
    // Missing nodes count as not joined, so a failed lookup fails the expectation instead of being
    // dereferenced. The end and slot that the search reports are not needed here.
    bool Joined(const cNode* a, const cNode* b)
    {
        int end = 0;
        int slot = 0;
        return a != nullptr && b != nullptr && a->FindConnectionTo(b->GetX(), b->GetY(), end, slot);
    }
};

// Four corners from the south-west, anticlockwise; the first is not repeated, so the closing side
// is left to the fill.
std::vector<DigitisedPoint> Square(float x, float y, float size)
{
    return {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
}

TEST_F(DigitisedLineCommitTest, AContourAddsItsPointsWithoutTriangulatingAgain)
{
    LevelGround(0.0f, 400.0f);
    const std::uint32_t triangles = Terrain().GetTriangleCount();
    const std::uint32_t points = Terrain().GetPointCount();

    CommitContour(document, {{Base + 50, Base + 50, 12}, {Base + 150, Base + 60, 12}, {Base + 250, Base + 70, 12}});

    ASSERT_EQ(Terrain().GetPointCount(), points + 3);
    // New points are appended, so the three contour points have the indices from the old count
    // onwards.
    for (std::uint32_t n = points; n < points + 3; ++n)
    {
        EXPECT_TRUE(Terrain().IsUserPoint(n));
        EXPECT_EQ(Terrain().GetPointHeight(n), 12.0f);
    }
    EXPECT_EQ(Terrain().GetTriangleCount(), triangles);
    float z = 0.0f;
    // Looked up at the contour's middle point: the 12 m point is stored there, but the old
    // triangles still answer with 0.
    ASSERT_TRUE(document.GetTerrainHeight(Base + 150, Base + 60, z));
    EXPECT_EQ(z, 0.0f) << "the ground follows at the next regeneration";
}

TEST_F(DigitisedLineCommitTest, ACoastlineTracedEastPutsTheLeftHeightNorthAndTheRightSouth)
{
    // Four traced points give four terrain points: a pair each for the second and third, and none
    // for the first or the repeated last.
    CommitCoastline(document, {{Base, Base, 0}, {Base + 100, Base, 0}, {Base + 200, Base, 0}, {Base + 200, Base, 0}},
                    2.0f, -10.0f);

    // Nothing for the first point nor for one that repeats its predecessor.
    ASSERT_EQ(Terrain().GetPointCount(), 4u);
    for (std::uint32_t n = 0; n < 4; ++n)
    {
        const bool north = Terrain().GetPointY(n) > Base;
        // Each pair straddles the line, 5 m to either side.
        EXPECT_FLOAT_EQ(std::fabs(Terrain().GetPointY(n) - Base), 5.0f);
        EXPECT_EQ(Terrain().GetPointHeight(n), north ? 2.0f : -10.0f);
    }
    // Points 0 and 2 begin the pairs of the second and third traced points.
    EXPECT_FLOAT_EQ(Terrain().GetPointX(0), Base + 100);
    EXPECT_FLOAT_EQ(Terrain().GetPointX(2), Base + 200);
}

TEST_F(DigitisedLineCommitTest, TreesFillTheAreaOfTheTickedKindsOnly)
{
    // Density counts trees per metre along a side: 0.1 puts them 10 m apart, so a 100 m side has
    // 10 places and the square 100.
    TreeBrush brush{.minSize = 6.0f, .maxSize = 18.0f, .density = 0.1f};
    brush.kinds[13] = 1;
    // A fixed seed keeps the sizes and positions the same from run to run.
    platform::Random random(7);
    const int planted = FillTreesInArea(document, Square(Base, Base, 100), brush, random);

    const std::vector<Tree> trees = Trees();
    // A 10 m grid over the square, its east and north edges outside.
    EXPECT_EQ(planted, 100);
    ASSERT_EQ(trees.size(), 100u);
    for (const Tree& tree : trees)
    {
        EXPECT_EQ(tree.kind, 13);
        // Being a hundredth out in the width becomes 0.03 m once multiplied by 3, which the
        // tolerance of 0.05 covers.
        EXPECT_NEAR(tree.height, tree.width * 3.0f, 0.05f) << "kept in whole hundredths";
        EXPECT_GE(tree.height, 6.0f);
        EXPECT_LE(tree.height, 18.0f);
        // The bounds fit grid places at 0 to 90 m, each shifted by up to 5 m.
        EXPECT_GE(tree.x, Base - 5.0f);
        EXPECT_LT(tree.x, Base + 95.0f);
        EXPECT_GE(tree.y, Base - 5.0f);
        EXPECT_LT(tree.y, Base + 95.0f);
    }
    EXPECT_EQ(host.Beeps(), 0);
}

TEST_F(DigitisedLineCommitTest, TreesNeedAKindAndAnAreaElseItBeeps)
{
    platform::Random random;
    TreeBrush none{.minSize = 2.0f, .maxSize = 20.0f, .density = 0.1f};
    EXPECT_EQ(FillTreesInArea(document, Square(Base, Base, 100), none, random), 0);
    EXPECT_EQ(host.Beeps(), 1);

    TreeBrush some = none;
    some.kinds[0] = 1;
    // Two points, then three on one straight line, enclose no area. Each call adds a beep to the
    // one for the missing kind, making three.
    EXPECT_EQ(FillTreesInArea(document, {{Base, Base, 0}, {Base + 50, Base, 0}}, some, random), 0);
    EXPECT_EQ(FillTreesInArea(document, {{Base, Base, 0}, {Base + 50, Base, 0}, {Base + 100, Base, 0}}, some, random),
              0);
    EXPECT_EQ(host.Beeps(), 3);
    EXPECT_TRUE(Trees().empty());
}

// 100 trees a metre over a square kilometre are 10^10 places to try, on the
// window's thread.
TEST_F(DigitisedLineCommitTest, ATreeAreaTooDenseToFillIsRefused)
{
    TreeBrush brush{.minSize = 2.0f, .maxSize = 2.0f, .density = 100.0f};
    brush.kinds[0] = 1;
    platform::Random random;
    EXPECT_EQ(FillTreesInArea(document, Square(Base, Base, 1000), brush, random), 0);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find("at most 4000000 can be filled"), std::string::npos)
        << host.Messages()[0];
    EXPECT_TRUE(Trees().empty());

    // A tree a metre over a smaller square is no question.
    brush.density = 1.0f;
    // One tree a metre over 200 m is 200 x 200 = 40000 places, well under the limit, so no second
    // message appears.
    EXPECT_GT(FillTreesInArea(document, Square(Base, Base, 200), brush, random), 0);
    EXPECT_EQ(host.Messages().size(), 1u);
}

TEST_F(DigitisedLineCommitTest, TreesKeepClearOfTrackUnlessItRunsInATunnel)
{
    LevelGround(16.0f, 400.0f);
    // A line of track through the middle of each square: one 1 m below the
    // ground, one 15 m below.
    for (const float depth : {1.0f, 15.0f})
    {
        const float x = depth == 1.0f ? Base + 50 : Base + 250;
        // The track runs from 10 to 90 m north and the squares only from 20 to 80, so it crosses
        // each square completely.
        view.LayLinkWithSettings(x, Base + 10, 16.0f - depth, x, Base + 90, 16.0f - depth);
    }
    // Half a tree a metre is a place every 2 m, about 900 in each square. The 8 m strip over the
    // tunnel is therefore bound to hold some if it is not kept clear.
    TreeBrush brush{.minSize = 2.0f, .maxSize = 2.0f, .density = 0.5f};
    brush.kinds[0] = 1;
    platform::Random random(3);
    FillTreesInArea(document, Square(Base + 20, Base + 20, 60), brush, random);
    FillTreesInArea(document, Square(Base + 220, Base + 20, 60), brush, random);

    int nearShallow = 0;
    int nearTunnel = 0;
    for (const Tree& tree : Trees())
    {
        EXPECT_FLOAT_EQ(tree.z, 16.0f) << "on the ground";
        // Trees 2 m wide keep the least clearance, 4 m.
        nearShallow += std::fabs(tree.x - (Base + 50)) < 4.0f ? 1 : 0;
        nearTunnel += std::fabs(tree.x - (Base + 250)) < 4.0f ? 1 : 0;
    }
    EXPECT_EQ(nearShallow, 0);
    EXPECT_GT(nearTunnel, 0);

    // A tree 3 m from each: dropped beside the shallow track, placed over
    // the tunnel.
    EXPECT_FALSE(PlantTreeClearOfTrack(document, Base + 53, Base + 50, 1, 2.0f, 2.0f));
    EXPECT_TRUE(PlantTreeClearOfTrack(document, Base + 253, Base + 50, 1, 2.0f, 2.0f));
}

TEST_F(DigitisedLineCommitTest, ASingleLineClimbsEvenlyFromTheInitialToTheFinalElevation)
{
    LayDigitisedTrack(document, view, {{Base, Base, 0}, {Base, Base + 100, 0}, {Base, Base + 200, 0}},
                      {.initialElevation = 0.0f, .finalElevation = 20.0f});

    const std::vector<cNode*> nodes = {NodeAt(Base, Base), NodeAt(Base, Base + 100), NodeAt(Base, Base + 200)};
    // The climb follows the distance along the line: the middle node is 100 m into 200 m, so it
    // gets 20 x 100 / 200 = 10 m.
    const std::vector<float> heights = {0.0f, 10.0f, 20.0f};
    for (std::size_t j = 0; j < 3; ++j)
    {
        ASSERT_NE(nodes[j], nullptr) << j;
        EXPECT_NEAR(nodes[j]->GetZ(), heights[j], 0.01f) << j;
    }
    EXPECT_TRUE(Joined(nodes[0], nodes[1]));
    EXPECT_TRUE(Joined(nodes[1], nodes[2]));
}

TEST_F(DigitisedLineCommitTest, TrackOnTheGroundTakesTheGroundsHeight)
{
    LevelGround(30.0f, 400.0f);
    // Off the ground's triangle edges, where a height lookup may miss.
    LayDigitisedTrack(document, view, {{Base + 47, Base + 23, 0}, {Base + 47, Base + 52, 0}, {Base + 47, Base + 81, 0}},
                      {.initialElevation = 0.0f, .finalElevation = 20.0f, .layAtTerrain = true});
    for (const float y : {Base + 23, Base + 52, Base + 81})
    {
        const cNode* node = NodeAt(Base + 47, y);
        ASSERT_NE(node, nullptr);
        // With layAtTerrain set, the ground's 30 m wins over the elevations of 0 and 20 passed in.
        EXPECT_FLOAT_EQ(node->GetZ(), 30.0f);
    }
}

TEST_F(DigitisedLineCommitTest, ADoubleLineRunsAtHalfTheSpacingEitherSide)
{
    // The spacing reaches the laying code through the view, so the changed copy must be set back
    // before the track is laid.
    TrackLayingSettings settings = view.GetTrackLayingSettings();
    settings.doubleLineSpacing = 4.0f;
    view.SetTrackLayingSettings(settings);
    LayDigitisedTrack(document, view, {{Base, Base, 0}, {Base, Base + 100, 0}, {Base, Base + 200, 0}},
                      {.initialElevation = 5.0f, .finalElevation = 5.0f, .doubleLine = true});

    for (const float offset : {2.0f, -2.0f})
    {
        const std::vector<cNode*> line = {NodeAt(Base + offset, Base), NodeAt(Base + offset, Base + 100),
                                          NodeAt(Base + offset, Base + 200)};
        for (const cNode* node : line)
        {
            ASSERT_NE(node, nullptr) << offset;
            EXPECT_FLOAT_EQ(node->GetZ(), 5.0f);
        }
        EXPECT_TRUE(Joined(line[0], line[1]));
        EXPECT_TRUE(Joined(line[1], line[2]));
    }
    EXPECT_EQ(NodeAt(Base, Base + 100), nullptr) << "nothing on the traced line itself";
}

TEST_F(DigitisedLineCommitTest, ALineOfOnePointLaysNothing)
{
    LayDigitisedTrack(document, view, {{Base, Base, 0}}, {});
    LayDigitisedTrack(document, view, {}, {});
    // This search is given no radius, so null means that no node was made at all.
    EXPECT_EQ(document.FindNearestNodeAnywhere(Base, Base), nullptr);
}

} // namespace
