/*
 * Checks what an area operation does to a document inside a rectangle, and what tree brushes plant
 * along a stroke. Each test places nodes, scenery, trains or terrain points, fills in an
 * AreaOperation or a TreeBrush, hands it to the document and then searches the document for what
 * is left or new. A test turns on just the switches it is about and relies on the others being
 * off. Script tests let the document call back into a LayoutScript and compare what it was given.
 */
#include "app/AreaOperation.h"

#include "app/Cell.h"
#include "app/TreeBrush.h"
#include "platform/core/Random.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{

class AreaOperationTest : public TrackNetworkFixture
{
protected:
    static AreaOperation Area(float minX, float maxX, float minY, float maxY)
    {
        AreaOperation area;
        area.minX = minX;
        area.maxX = maxX;
        area.minY = minY;
        area.maxY = maxY;
        return area;
    }

    // The pointer is taken before the move because the cell owns the item afterwards; once an
    // operation deletes the item it may be compared but not read through.
    cSceneryItem* AddScenery(float x, float y)
    {
        auto item = std::make_unique<cSceneryItem>(1);
        item->SetPosition(x, y, 0.0f);
        cSceneryItem* placed = item.get();
        Document().GetCell(x, y, true)->AddScenery(std::move(item));
        return placed;
    }

    // Searches a square of 100 by 100 with the default reach, which holds the 10 unit strokes used
    // below. The trees stay the map's own.
    std::vector<cTreeItem*> TreesNear(float x, float y, float reach = 50.0f)
    {
        std::vector<cTreeItem*> trees;
        Document().GetMap().CollectTreesInRect(trees, {x - reach, x + reach, y - reach, y + reach});
        return trees;
    }
};

TEST_F(AreaOperationTest, DeletingNodesTakesThoseOnTheBorderAndTheirLinks)
{
    const std::vector<cNode*> line = Line(Base, Base, 5, 10.0f);
    // The five nodes stand 10 apart along y, from Base to Base + 40. Three edges of the area run
    // exactly through nodes 1 and 2, so 5 - 2 = 3 are left only if the borders count as inside.
    AreaOperation area = Area(Base, Base + 5.0f, Base + 10.0f, Base + 20.0f);
    area.deleteNodes = 1;

    Document().ApplyAreaOperation(area);

    EXPECT_EQ(Document().GetMap().CountNodes(), 3);
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 10.0f, 1.0f), nullptr);
    EXPECT_EQ(Document().FindNearestNode(Base, Base + 20.0f, 1.0f), nullptr);
    // Nodes 0 and 3 border the gap and must have dropped their links into it, or they would lead
    // to deleted nodes; the link from node 3 to node 4 is untouched.
    EXPECT_EQ(line[0]->GetLink(0, 0), nullptr);
    EXPECT_EQ(line[3]->GetLink(1, 0), nullptr);
    EXPECT_NE(line[3]->GetLink(0, 0), nullptr);
}

TEST_F(AreaOperationTest, SceneryAndLabelsInsideGoOnlyWhenAsked)
{
    Line(Base, Base, 2, 10.0f);
    cSceneryItem* inside = AddScenery(Base + 2.0f, Base + 2.0f);
    cSceneryItem* outside = AddScenery(Base + 12.0f, Base + 2.0f);
    // The render list keeps its own pointer to the item, so the deletion has to empty the list as
    // well.
    Document().AddSceneryToRenderList(inside);
    Document().GetCell(Base + 5.0f, Base + 5.0f, true)->SetLabel("Inside");
    Document().GetCell(Base + 25.0f, Base + 5.0f, true)->SetLabel("Outside");
    AreaOperation area = Area(Base, Base + 10.0f, Base, Base + 5.0f);

    // First pass with both delete switches unset: lying in the area must not be enough to lose
    // anything.
    Document().ApplyAreaOperation(area);
    EXPECT_EQ(Document().FindSceneryNear(Base + 2.0f, Base + 2.0f, false, 0.1f), inside);
    EXPECT_TRUE(Document().GetCell(Base + 5.0f, Base + 5.0f, false)->HasLabel());

    area.deleteScenery = 1;
    area.deleteLabels = 1;
    Document().ApplyAreaOperation(area);

    EXPECT_EQ(Document().FindSceneryNear(Base + 2.0f, Base + 2.0f, false, 0.1f), nullptr);
    EXPECT_EQ(Document().FindSceneryNear(Base + 12.0f, Base + 2.0f, false, 0.1f), outside);
    EXPECT_TRUE(Document().GetSceneryRenderList(2).empty());
    EXPECT_FALSE(Document().GetCell(Base + 5.0f, Base + 5.0f, false)->HasLabel());
    EXPECT_TRUE(Document().GetCell(Base + 25.0f, Base + 5.0f, false)->HasLabel());
    EXPECT_EQ(Document().GetMap().CountNodes(), 2);
}

TEST_F(AreaOperationTest, TheScriptMeetsEveryTrain)
{
    const std::vector<cNode*> line = Line(Base, Base, 2);
    CTrain* first = PutTrainOn(line[0]->GetLink(0, 0), false);
    CTrain* second = PutTrainOn(line[0]->GetLink(0, 0), true);
    RecordingScript script("area");
    AreaOperation area = Area(0.0f, 1.0f, 0.0f, 1.0f);
    area.script = &script;

    Document().ApplyAreaOperation(area);

    EXPECT_EQ(script.GetGlobalTrainRuns(), (std::vector<CTrain*>{first, second}));
}

// A global script that takes the other train off the layout, and destroys
// it, when it meets the first.
class TrainRemovingScript final : public LayoutScript
{
public:
    TrainRemovingScript(cTrackDoc& document, CTrain* remover, CTrain* removed)
        : document_(document), remover_(remover), removed_(removed)
    {
    }

    // Compared by address only, since a train met here may be destroyed before the check.
    std::vector<CTrain*> met;

    void SetDocument(cTrackDoc*) override {}
    void Load(const std::string&) override {}
    void RunMacro(const std::string&) override {}
    void RunFunction(const std::string&, CTrain*, const std::string&) override {}
    void OnTimer() override {}
    void OnGlobalTrain(CTrain* train) override
    {
        // Runs while ApplyAreaOperation is still handing out trains. UnlinkTrain returns the owner
        // of the train, and resetting that destroys it before the callback returns.
        met.push_back(train);
        if (train == remover_)
            document_.UnlinkTrain(removed_).reset();
    }
    void SerializeVariables(platform::Archive&) override {}

private:
    cTrackDoc& document_;
    CTrain* remover_;
    CTrain* removed_;
};

TEST_F(AreaOperationTest, ATrainRemovedByTheScriptIsNotMetAfterwards)
{
    const std::vector<cNode*> line = Line(Base, Base, 2);
    CTrain* first = PutTrainOn(line[0]->GetLink(0, 0), false);
    CTrain* second = PutTrainOn(line[0]->GetLink(0, 0), true);
    TrainRemovingScript script(Document(), first, second);
    AreaOperation area = Area(0.0f, 1.0f, 0.0f, 1.0f);
    area.script = &script;

    Document().ApplyAreaOperation(area);

    // The second train no longer exists when its turn comes, so a walk over a list copied
    // beforehand would hand the script a destroyed train.
    EXPECT_EQ(script.met, std::vector<CTrain*>{first});
}

TEST_F(AreaOperationTest, AScriptMeetsLinksNodesAndSignalsThenTrainsThenTerrainPoints)
{
    const std::vector<cNode*> line = Line(Base, Base, 2);
    // The signal puts itself on the node it stands at.
    new cSignal(&Document(), Base, Base + 50.0f);
    PutTrainOn(line[0]->GetLink(0, 0), false);
    Document().AddTerrainPoint(Base + 1.0f, Base + 1.0f, 5.0f);
    Document().AddTerrainPoint(Base + 2.0f, Base + 1.0f, 5.0f);
    RecordingScript script("Area");
    AreaOperation area = Area(0.0f, 1.0f, 0.0f, 1.0f);
    area.everyCell = 1;
    area.script = &script;

    Document().ApplyAreaOperation(area);

    // The link starting at the first node goes with that node only.
    std::vector<std::string> nodeEvents(script.GetGlobalEvents().begin(), script.GetGlobalEvents().end() - 3);
    // Seven events in all: the last three have a fixed order, while the first four are sorted
    // because their order is left open.
    std::sort(nodeEvents.begin(), nodeEvents.end());
    EXPECT_EQ(nodeEvents, (std::vector<std::string>{"link", "node", "node", "signal"}));
    const std::vector<std::string> tail(script.GetGlobalEvents().end() - 3, script.GetGlobalEvents().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"train", "terrain 0", "terrain 1"}));
}

TEST_F(AreaOperationTest, GradingReachesTheCellsAroundTheArea)
{
    // Nodes 8 and 15 beyond the area's edge: the first stands in a cell whose
    // centre is within 10 of the area, the second does not.
    cNode* inside = AddNode(Base + 5.0f, Base + 5.0f, AlongY);
    cNode* near = AddNode(Base + 18.0f, Base + 5.0f, AlongY);
    cNode* far = AddNode(Base + 35.0f, Base + 5.0f, AlongY);
    // Each pair is given as maximum, minimum. MakeAreaDescriptor sorts them in the caller's array
    // too, as the check after it shows.
    std::array<float, 4> corners{Base + 10.0f, Base, Base + 10.0f, Base};
    AreaOperation area = MakeAreaDescriptor(corners);
    EXPECT_EQ(corners, (std::array<float, 4>{Base, Base + 10.0f, Base, Base + 10.0f}));
    area.setHeight = 1;
    // The height expected at a node is heightU + heightV * x, so the node near, 13 further along x
    // than inside, ends 6.5 higher.
    area.heightU = 2.0;
    area.heightV = 0.5;

    Document().ApplyAreaOperation(area);

    EXPECT_FLOAT_EQ(inside->GetZ(), static_cast<float>(2.0 + 0.5 * (Base + 5.0f)));
    EXPECT_FLOAT_EQ(near->GetZ(), static_cast<float>(2.0 + 0.5 * (Base + 18.0f)));
    EXPECT_FLOAT_EQ(far->GetZ(), 0.0f);
}

TEST_F(AreaOperationTest, ClearingAnAreaErasesItsTerrainPoints)
{
    Document().AddTerrainPoint(Base + 1.0f, Base + 1.0f, 5.0f);
    Document().AddTerrainPoint(Base + 50.0f, Base + 1.0f, 5.0f);
    AreaOperation area = Area(Base, Base + 10.0f, Base, Base + 10.0f);
    area.terrain = 1;

    Document().ApplyAreaOperation(area);

    // Points are numbered in the order they were added, and erasing point 0 does not renumber
    // point 1.
    EXPECT_FALSE(Document().GetTerrain()->IsUserPoint(0));
    EXPECT_TRUE(Document().GetTerrain()->IsUserPoint(1));
}

class TreeBrushTest : public AreaOperationTest
{
protected:
    // A random stroke draws from the program's generator, so a fixed seed gives the same trees on
    // each run.
    void SetUp() override { platform::ProgramRandom().Seed(1); }

    // One kind and equal size limits make a planted tree certain to be of the given kind and 6
    // high. The kind must be a valid index into kinds.
    static TreeBrush Brush(int kind, bool grid)
    {
        TreeBrush brush;
        brush.kinds[kind] = 1;
        brush.minSize = 6.0f;
        brush.maxSize = 6.0f;
        brush.density = 0.5f;
        brush.grid = grid ? 1 : 0;
        return brush;
    }
};

TEST_F(TreeBrushTest, AGridStrokeTriesEveryPositionAndARandomOneAboutHalf)
{
    // With this brush a stroke of 10 has a position at every unit, both ends included, which makes
    // 11.
    Document().PlantTrees(Base, Base, Brush(3, true), Base + 10.0f, Base);
    EXPECT_EQ(TreesNear(Base, Base).size(), 11u);
    EXPECT_TRUE(Document().IsModified());

    Document().OnNewDocument();
    Document().PlantTrees(Base, Base, Brush(3, false), Base + 10.0f, Base);
    const std::size_t planted = TreesNear(Base, Base).size();
    EXPECT_GT(planted, 0u);
    EXPECT_LT(planted, 11u);
}

TEST_F(TreeBrushTest, AWideBrushPlantsParallelStrokes)
{
    TreeBrush brush = Brush(3, true);
    brush.width = 4.0f;

    Document().PlantTreesAlongStroke(Base, Base, brush, Base + 10.0f, Base);

    // Half the width times the density, plus one, strokes to either side.
    EXPECT_EQ(TreesNear(Base, Base).size(), 5u * 11u);
}

TEST_F(TreeBrushTest, EachKindHasItsWidth)
{
    struct Case
    {
        int kind;
        float width;
    };
    // Width follows from height and kind: at a height of 6 the factors are 1, 1/2, 1/2, 1/3, 1/4
    // and 2.
    for (const Case c :
         {Case{0, 6.0f}, Case{4, 3.0f}, Case{12, 3.0f}, Case{13, 2.0f}, Case{14, 1.5f}, Case{17, 12.0f}})
    {
        Document().PlantTrees(Base, Base, Brush(c.kind, true), Base + 1.0f, Base);

        const std::vector<cTreeItem*> trees = TreesNear(Base, Base);
        ASSERT_FALSE(trees.empty());
        EXPECT_EQ(trees.front()->GetKind(), c.kind);
        EXPECT_FLOAT_EQ(trees.front()->GetWidth(), c.width) << c.kind;
        EXPECT_FLOAT_EQ(trees.front()->GetHeight(), 6.0f);
        Document().OnNewDocument();
    }
}

TEST_F(TreeBrushTest, NothingIsPlantedOnTheTrackOrByABrushThatCannotPlant)
{
    Line(Base, Base, 2);
    Document().PlantTrees(Base, Base + 5.0f, Brush(3, true), Base, Base + 15.0f);
    EXPECT_TRUE(TreesNear(Base, Base + 10.0f).empty()) << "on the track";

    TreeBrush noKind = Brush(3, true);
    noKind.kinds[3] = 0;
    // 100 units to the side of the track, so that the track cannot be what keeps trees away.
    Document().PlantTrees(Base + 100.0f, Base, noKind, Base + 110.0f, Base);
    TreeBrush noGrid = Brush(3, true);
    noGrid.density = 0.0f;
    Document().PlantTreesAlongStroke(Base + 100.0f, Base, noGrid, Base + 110.0f, Base);
    EXPECT_TRUE(TreesNear(Base + 100.0f, Base).empty());

    // Cleared first, because a stroke from a point to itself must also leave the document
    // unmodified.
    Document().SetModifiedFlag(false);
    Document().PlantTrees(Base + 100.0f, Base, Brush(3, true), Base + 100.0f, Base);
    EXPECT_TRUE(TreesNear(Base + 100.0f, Base).empty()) << "a stroke of no length";
    EXPECT_FALSE(Document().IsModified());
}

} // namespace
