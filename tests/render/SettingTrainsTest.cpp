#include "tests/trains/TrainTrackFixture.h"

#include "platform/gfx/RecordingDevice.h"
#include "render/SettingTrainWindows.h"
#include "render/TrackView.h"
#include "terrain/Terrain.h"
#include "terrain/TreeBlock.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

struct OpenHedgerowWindow final : HedgerowWindow
{
    HedgerowOptions options;
    HedgerowOptions ReadOptions() override { return options; }
};

struct OpenTerrainSettingWindow final : TerrainSettingWindow
{
    TerrainSettingOptions options;
    TerrainSettingOptions ReadOptions() override { return options; }
};

// A line north and a loco on it, followed by the view; the setting windows
// are stand-ins whose values the test sets.
class SettingTrainsTest : public TrainTrackFixture
{
protected:
    SettingTrainsTest()
    {
        line_ = StraightLine(4, 100.0f);
        train_ = Train({"Loco"}, line_[1], line_[2], 50.0f);
        view_.SetFollowedTrain(train_);
    }
    ~SettingTrainsTest() override
    {
        view_.SetFollowedTrain(nullptr);
        view_.SetHedgerowWindow(nullptr);
        view_.SetTerrainSettingWindow(nullptr);
    }

    std::vector<const cTreeItem*> Trees()
    {
        std::vector<const cTreeItem*> trees;
        Document().GetMap().ForEachCell(
            [&](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (const cTreeItem* tree = cell.GetFirstTree(); tree != nullptr; tree = tree->GetNext())
                    trees.push_back(tree);
                return true;
            });
        return trees;
    }

    // The user points of the ground, as (x, y, height).
    std::vector<std::array<float, 3>> UserPoints()
    {
        std::vector<std::array<float, 3>> points;
        const cTerrain& terrain = *Document().GetTerrain();
        for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
        {
            if (terrain.IsUserPoint(n))
                points.push_back({terrain.GetPointX(n), terrain.GetPointY(n), terrain.GetPointHeight(n)});
        }
        return points;
    }

    void MoveTrainNorth(float metres)
    {
        for (int end = 0; end < 2; ++end)
        {
            const auto point = train_->GetEndPoint(end);
            train_->SetEndPoint(end, point.x, point.y + metres);
        }
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    std::vector<cNode*> line_;
    CTrain* train_ = nullptr;
};

TEST(HedgerowTreeKindTest, TheLastTickedKindWinsAndBushOrGorseDecideLast)
{
    using K = HedgerowOptions;
    struct Case
    {
        std::vector<K::Kind> ticked;
        int random;
        int kind;
    };
    const Case cases[] = {
        {{}, 0, 18},
        {{K::Deciduous}, 0, 0},
        {{K::Beech, K::Conifer1}, 0, 12},
        {{K::Poplar, K::Ferns}, 0, 17},
        {{K::Conifer3, K::Bush}, 0, 18},
        {{K::Gorse}, 0, 19},
        {{K::Bush, K::Gorse}, 51, 18},
        {{K::Bush, K::Gorse}, 50, 19},
    };
    for (const Case& c : cases)
    {
        std::array<bool, K::KindCount> kinds{};
        for (const K::Kind kind : c.ticked)
            kinds[kind] = true;
        EXPECT_EQ(HedgerowTreeKind(kinds, c.random), c.kind) << "expected kind " << c.kind;
    }
}

TEST_F(SettingTrainsTest, TheHedgerowIsPlantedBesideTheTrainOnlyOnceItHasADirection)
{
    OpenHedgerowWindow window;
    window.options.on = true;
    window.options.left = true;
    window.options.kinds[HedgerowOptions::Beech] = true;
    window.options.height = 4.0;
    window.options.width = 2.0;
    window.options.leftOffset = 3.0;
    view_.SetHedgerowWindow(&window);
    float x = 0.0f, y = 0.0f;
    train_->GetMidPoint(x, y);

    // Less than a tree's width run: nothing; then the first place only
    // records where the train is.
    view_.HedgerowTick(1.5f);
    EXPECT_EQ(window.lastX, -1.0f);
    view_.HedgerowTick(1.0f);
    EXPECT_TRUE(Trees().empty());
    EXPECT_EQ(window.lastX, x);

    // The trees around are drawn already.
    for (const float dx : {-5.0f, 0.0f})
        Document().GetTreeBlocks().EnsureAt(cTreeBlock::OriginOf(x + dx), cTreeBlock::OriginOf(y + 2.0f));
    const std::size_t blocks = Document().GetTreeBlocks().Count();
    MoveTrainNorth(2.0f);
    view_.HedgerowTick(2.0f);
    const std::vector<const cTreeItem*> trees = Trees();
    ASSERT_EQ(trees.size(), 1u);
    const cTreeItem& tree = *trees.front();
    EXPECT_LT(Document().GetTreeBlocks().Count(), blocks) << "the new tree's block is built again";
    EXPECT_EQ(tree.GetKind(), 2);
    // Running north, the left side is west: the offset plus up to a width.
    EXPECT_GE(x - tree.GetX(), 3.0f + 0.75f - 0.01f);
    EXPECT_LE(x - tree.GetX(), 3.0f + 1.25f + 0.01f);
    EXPECT_NEAR(tree.GetY(), y + 2.0f, 0.01f);
    EXPECT_GE(tree.GetHeight(), 3.0f - 0.01f);
    EXPECT_LE(tree.GetHeight(), 5.0f + 0.01f);

    // Switched off, the creator forgets where the train was.
    window.options.on = false;
    view_.HedgerowTick(2.0f);
    EXPECT_EQ(window.lastX, -1.0f);
    window.options.on = true;
    window.options.density = 0;
    MoveTrainNorth(2.0f);
    view_.HedgerowTick(2.0f);
    MoveTrainNorth(2.0f);
    view_.HedgerowTick(2.0f);
    EXPECT_EQ(Trees().size(), 1u) << "density 0 plants nothing";
}

TEST_F(SettingTrainsTest, TheTerrainSettingTrainLaysSideSlopesAndStitchesTheGroundToTheTrack)
{
    OpenTerrainSettingWindow window;
    view_.SetTerrainSettingWindow(&window);
    float x = 0.0f, y = 0.0f;
    train_->GetMidPoint(x, y);
    int end = 0, slot = 0;
    ASSERT_TRUE(line_[1]->FindConnectionTo(line_[2]->GetX(), line_[2]->GetY(), end, slot));

    // Off, a train shapes nothing.
    view_.TerrainSettingTick(*line_[1], end, slot, 60.0f);
    EXPECT_TRUE(UserPoints().empty());

    // Side slopes every 50 m: 10 m out on the left (west, running north),
    // rising 10 per cent of that; the step's run starts the count.
    window.options.settingOn = true;
    window.options.left = true;
    window.options.leftLength = 10.0;
    window.options.leftSlope = 10.0;
    view_.TerrainSettingTick(*line_[1], end, slot, 60.0f);
    std::vector<std::array<float, 3>> points = UserPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0][0], x - 10.0f, 0.01f);
    EXPECT_NEAR(points[0][1], y, 0.01f);
    EXPECT_NEAR(points[0][2], 1.0f, 0.01f);
    view_.TerrainSettingTick(*line_[1], end, slot, 20.0f);
    EXPECT_EQ(UserPoints().size(), 1u) << "20 m after the last side point";

    // Stitching: a point on the track once 50 m have run with no ground
    // point near the train, then none while the new one is near.
    window.options.left = false;
    window.options.stitch = true;
    MoveTrainNorth(25.0f);
    for (int step = 0; step < 20; ++step)
        view_.TerrainSettingTick(*line_[1], end, slot, 5.0f);
    points = UserPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1][0], x, 0.01f);
    EXPECT_NEAR(points[1][1], y + 25.0f, 0.01f);
    EXPECT_NEAR(points[1][2], 0.0f, 0.01f);
}

} // namespace
