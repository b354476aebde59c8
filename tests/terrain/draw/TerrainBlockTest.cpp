#include "terrain/TerrainBlock.h"

#include "app/DisplayRanges.h"
#include "render/ViewKeys.h"
#include "terrain/Terrain.h"
#include "terrain/draw/BlockDrawing.h"
#include "terrain/draw/BlockUpdates.h"
#include "tests/render/HeadlessTrackView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{

class TerrainBlockTest : public HeadlessTrackView
{
protected:
    static constexpr float Tile = 20000.0f;

    TerrainBlockTest() { document.NewTerrain(); }
    cTerrain& Terrain() { return *document.GetTerrain(); }

    void AddUser(float x, float y, float z = 0.0f)
    {
        Terrain().AddPoint(x, y, z, cTerrain::UserPoint, "", 0);
    }

    cTerrainBlock Block(float originX, float originY)
    {
        return cTerrainBlock(Terrain(), originX, originY, 10.0f);
    }

    // One triangle of ground, 200 m across, drawn once from 50 m above its
    // middle with the terrain's range at 3 km.
    void DrawATriangleOfGroundFromAbove()
    {
        AddUser(Tile + 100, Tile + 100);
        AddUser(Tile + 300, Tile + 100);
        AddUser(Tile + 300, Tile + 300);
        Terrain().Triangulate(false);
        DisplayRangesInForce.metres[DisplayRanges::Terrain] = 3000;
        view.SetCamera(Tile + 200, 50.0f, Tile + 200, 0.0f, 0.0f, 10.0f);
        view.GetDevice()->UpdateProjection();
        RenderTerrainBlocks(Terrain(), view, *view.GetDevice());
    }

    // The plan positions of a tile's vertices.
    static std::vector<std::pair<float, float>> Corners(const cTerrainBlock& block)
    {
        std::vector<std::pair<float, float>> corners;
        for (const cTerrainBlock::Vertex& v : block.GetVertices())
            corners.emplace_back(v.position[0] + block.GetOriginX(), v.position[2] + block.GetOriginY());
        return corners;
    }
};

} // namespace

TEST_F(TerrainBlockTest, TilesHoldEveryTriangleWithACornerInThem)
{
    // One triangle across the border between two tiles, one on the east
    // edge of the first and one ending on its north edge.
    AddUser(Tile + 900, Tile + 500);
    AddUser(Tile + 1100, Tile + 500);
    AddUser(Tile + 1000, Tile + 600);
    Terrain().Triangulate(true);
    ASSERT_EQ(Terrain().GetTriangleCount(), 1u);
    EXPECT_EQ(Block(Tile, Tile).GetIndices().size(), 3u);
    EXPECT_EQ(Block(Tile + 1000, Tile).GetIndices().size(), 3u);
    EXPECT_TRUE(Block(Tile - 1000, Tile).IsEmpty()) << "no corner there";

    cTerrainBlock edge = Block(Tile, Tile);
    EXPECT_TRUE(edge.Contains(Tile + 1000, Tile + 10)) << "the east edge belongs to both tiles";
    EXPECT_TRUE(Block(Tile + 1000, Tile).Contains(Tile + 1000, Tile + 10));
    EXPECT_FALSE(edge.Contains(Tile + 10, Tile + 1000)) << "the north edge belongs to the tile north";
    EXPECT_TRUE(Block(Tile, Tile + 1000).Contains(Tile + 10, Tile + 1000));

    // Positions are relative to the tile, heights as they are.
    const cTerrainBlock::Vertex& first = edge.GetVertices()[0];
    EXPECT_EQ(first.position[0], 900.0f);
    EXPECT_EQ(first.position[2], 500.0f);
    EXPECT_EQ(first.normal[1], 1.0f);
    EXPECT_FLOAT_EQ(first.uv[0], cTerrainBlock::Fold((Tile + 900) / 10.0f));
    EXPECT_FLOAT_EQ(first.scaledUv[0], first.uv[0] * 10.0f);
}

TEST_F(TerrainBlockTest, PaintedTexturesGetALayerEachUpToTen)
{
    for (int i = 0; i < 12; ++i)
        AddUser(Tile + 100 + 50.0f * i, Tile + 100 + (i % 2) * 60.0f);
    Terrain().Triangulate(true);
    // Grass and ten painted textures: eleven in all.
    for (int i = 1; i <= 10; ++i)
        Terrain().PaintTexture(Tile + 100 + 50.0f * i, Tile + 100 + (i % 2) * 60.0f, "T" + std::to_string(i),
                               1.0f);

    const cTerrainBlock block = Block(Tile, Tile);
    ASSERT_EQ(block.GetLayerSlots().size(), 10u);
    EXPECT_EQ(block.GetLayerSlots()[0], 0) << "grass first";
    // Slot n is painted on point n up to 10; the texture met last in the tile has no
    // layer and its point shows grass only.
    const std::vector<std::pair<float, float>> corners = Corners(block);
    const std::vector<std::uint8_t>& slots = block.GetLayerSlots();
    int grassOnly = 0;
    for (std::size_t v = 0; v < corners.size(); ++v)
    {
        const long point = std::lround((corners[v].first - Tile - 100) / 50.0f);
        const auto slot = static_cast<std::uint8_t>(point <= 10 ? point : 0);
        bool layered = false;
        for (int layer = 1; layer < 10; ++layer)
        {
            const bool shows = slot != 0 && slots[layer] == slot;
            EXPECT_EQ(block.IsOpaqueIn(v, layer), shows) << "slot " << int{slot} << " layer " << layer;
            layered |= shows;
        }
        EXPECT_TRUE(block.IsOpaqueIn(v, 0));
        grassOnly += slot != 0 && !layered;
    }
    EXPECT_EQ(grassOnly, 1);
}

TEST_F(TerrainBlockTest, TextureScaleAndFolding)
{
    std::string file;
    EXPECT_EQ(cTerrainBlock::TextureScale("20/Sand.bmp", &file), 20.0f);
    EXPECT_EQ(file, "Sand.bmp");
    EXPECT_EQ(cTerrainBlock::TextureScale("Grass.bmp", &file), 10.0f);
    EXPECT_EQ(file, "Grass.bmp");
    // A folder in front, or a scale of none, repeats every 10 m.
    for (const char* name :
         {"textures/Grass.bmp", "abc/x.bmp", "0/x.bmp", "-5/x.bmp", "inf/x.bmp", "nan/x.bmp"})
        EXPECT_EQ(cTerrainBlock::TextureScale(name), 10.0f) << name;
    EXPECT_EQ(cTerrainBlock::Fold(9000.0f), 7384.0f);
    EXPECT_EQ(cTerrainBlock::Fold(8000.0f), 8000.0f);
    EXPECT_EQ(cTerrainBlock::Fold(16384.0f + 100.0f), 100.0f);
    EXPECT_EQ(cTerrainBlock::Fold(3 * 16384.0f + 8292.0f), 8092.0f);
    EXPECT_EQ(cTerrainBlock::Fold(2 * 16384.0f), 0.0f);
    EXPECT_EQ(cTerrainBlock::Fold(-9000.0f), -9000.0f);
    // Coordinates over a tiny scale: beyond any count of periods.
    EXPECT_EQ(cTerrainBlock::Fold(1.0e30f), std::fmod(1.0e30f, 16384.0f));
    EXPECT_EQ(cTerrainBlock::Fold(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(cTerrainBlock::Fold(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// A ground texture named with its folder used to stop the worker for good,
// with the terrain locked.
TEST_F(TerrainBlockTest, AGroundTextureInAFolderBuildsItsTiles)
{
    document.SetGrassTextureName("textures/Grass.bmp");
    DrawATriangleOfGroundFromAbove();
    UpdateTerrainBlocks(Terrain(), view, *view.GetDevice());
    EXPECT_GE(Terrain().GetBlocks().Count(), 1u);
    const cTerrainBlock block = Block(Tile, Tile);
    ASSERT_FALSE(block.GetVertices().empty());
    EXPECT_FLOAT_EQ(block.GetVertices()[0].uv[0], cTerrainBlock::Fold((Tile + 100) / 10.0f));
    ResetDisplayRanges();
}

// The worker builds the tiles ahead of the camera; the frame makes their
// buffers, draws every layer and lets go of tiles out of range.
TEST_F(TerrainBlockTest, WorkerBuildsTilesAheadAndTheFrameDrawsThem)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            AddUser(Tile + 300.0f * i + 50, Tile + 300.0f * j + 50, float(i));
    Terrain().Triangulate(false);
    Terrain().PaintTexture(Tile + 350, Tile + 350, "Rock.bmp", 5.0f);
    UpdateTerrainBlocks(Terrain(), view, *view.GetDevice());
    EXPECT_EQ(Terrain().GetBlocks().Count(), 0u) << "no frame has told the worker where the camera is";

    DisplayRangesInForce.metres[DisplayRanges::Terrain] = 3000;
    view.SetCamera(Tile + 500, 50.0f, Tile + 500, 0.0f, 0.0f, 10.0f);
    view.GetDevice()->UpdateProjection();
    RenderTerrainBlocks(Terrain(), view, *view.GetDevice());
    UpdateTerrainBlocks(Terrain(), view, *view.GetDevice());
    const std::size_t built = Terrain().GetBlocks().Count();
    EXPECT_GE(built, 4u);

    const int drawsBefore = Device().CountCalls("DrawIndexedPrimitive");
    RenderTerrainBlocks(Terrain(), view, *view.GetDevice());
    EXPECT_EQ(Device().CountCalls("DrawIndexedPrimitive") - drawsBefore, 2) << "grass and rock over one tile";

    // Far away, the tiles go one a frame.
    view.SetCamera(Tile + 50000, 50.0f, Tile + 50000, 0.0f, 0.0f, 10.0f);
    RenderTerrainBlocks(Terrain(), view, *view.GetDevice());
    EXPECT_EQ(Terrain().GetBlocks().Count(), built - 1);

    // Triangulating again lets go of them all.
    Terrain().Triangulate(false);
    EXPECT_EQ(Terrain().GetBlocks().Count(), 0u);
    ResetDisplayRanges();
}

TEST_F(TerrainBlockTest, OutlinedTilesDrawEachEdgeOnceOverTheGround)
{
    // Two triangles sharing one edge: five edges in all.
    AddUser(Tile + 100, Tile + 100);
    AddUser(Tile + 300, Tile + 100);
    AddUser(Tile + 300, Tile + 300);
    AddUser(Tile + 100, Tile + 300);
    Terrain().Triangulate(true);
    ASSERT_EQ(Terrain().GetTriangleCount(), 2u);
    cTerrainBlock block = Block(Tile, Tile);
    const std::array<float, 3> origin{Tile, 0.0f, Tile};

    const auto lineDraws = [this]
    {
        std::vector<int> counts;
        for (const auto& draw : Device().draws)
        {
            if (draw.type == platform::gfx::PrimitiveType::LineList)
                counts.push_back(draw.primitiveCount);
        }
        return counts;
    };
    ASSERT_TRUE(block.Render(*view.GetDevice(), Terrain(), "Grass.bmp", origin,
                             {.cameraX = Tile + 200, .cameraY = Tile + 200}, false));
    EXPECT_TRUE(lineDraws().empty()) << "\"Outline Terrain\" is off";

    ASSERT_TRUE(block.Render(*view.GetDevice(), Terrain(), "Grass.bmp", origin,
                             {.cameraX = Tile + 200, .cameraY = Tile + 200}, true));
    EXPECT_EQ(lineDraws(), std::vector<int>{5});
    const auto& outline = Device().draws.back();
    EXPECT_TRUE(outline.indexed);
    EXPECT_EQ(outline.texture0, nullptr) << "plain lines, not the ground's texture";
}

// Beyond 1000 m of its middle a tile is drawn only while its corner lies
// within a quarter turn either side of where the camera looks, the bearings
// compared the short way round; every layer lies 0.5 m below the heights.
TEST_F(TerrainBlockTest, TilesBehindTheCameraAreHiddenAndTheGroundLiesHalfAMetreLow)
{
    AddUser(Tile + 400, Tile + 400);
    AddUser(Tile + 600, Tile + 400);
    AddUser(Tile + 500, Tile + 600);
    Terrain().Triangulate(true);
    cTerrainBlock block = Block(Tile, Tile);
    const std::array<float, 3> origin{Tile - 100, 3.0f, Tile + 200};
    struct Case
    {
        // Camera from the tile's corner, and its heading from north in
        // degrees.
        float east, north;
        double heading;
        bool drawn;
    } const cases[] = {
        {500, -2000, 0, true},
        {500, -2000, 180, false},
        {500, -400, 180, true}, // 900 m from the middle
        // The corner at a bearing of -170 degrees, then of 170 degrees.
        {347.3f, 1969.6f, 170, true},
        {347.3f, 1969.6f, -10, false},
        {-347.3f, 1969.6f, -170, true},
        {-347.3f, 1969.6f, 10, false},
    };
    xDirectX& device = *view.GetDevice();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.east << "," << c.north << " heading " << c.heading);
        device.SetCameraPosition(0.0, 50.0, 0.0);
        const double heading = c.heading * std::numbers::pi / 180;
        device.SetCameraTarget(std::sin(heading), 50.0, std::cos(heading));
        Device().draws.clear();
        EXPECT_EQ(block.Render(device, Terrain(), "Grass.bmp", origin,
                               {.cameraX = Tile + c.east, .cameraY = Tile + c.north}, false),
                  c.drawn);
        EXPECT_EQ(Device().draws.size(), c.drawn ? 1u : 0u);
        for (const platform::gfx::RecordingDevice::Draw& draw : Device().draws)
        {
            EXPECT_FLOAT_EQ(draw.world[3][0], 100.0f);
            EXPECT_FLOAT_EQ(draw.world[3][1], -3.5f);
            EXPECT_FLOAT_EQ(draw.world[3][2], -200.0f);
        }
    }
}

// Looking straight down, the camera has no direction to build and draw the
// ground ahead in: the tiles all round it that the screen shows are built
// and drawn, and none that lie beyond what it shows.
TEST_F(TerrainBlockTest, PlanViewsBuildAndDrawTheGroundAllRound)
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            AddUser(Tile + 1000.0f * i + 500, Tile + 1000.0f * j + 500);
    Terrain().Triangulate(false);
    const float middle = Tile + 4500;
    for (const int planKey : {'5', '6'})
    {
        SCOPED_TRACE(planKey == '5' ? "plan" : "perspective plan");
        Terrain().GetBlocks().Clear();
        view.OnKeyDown(planKey, 1, 0);
        view.SetViewCentre(middle, middle, 0.0f);
        // Zoomed out to some 3.6 km above the ground, which shows some
        // 2.2 km from the camera each way.
        for (int i = 0; i < 11; ++i)
            view.OnKeyDown(vk::OemMinus, 1, 0);
        ASSERT_TRUE(view.LooksStraightDown());
        RenderTerrainBlocks(Terrain(), view, *view.GetDevice());
        UpdateTerrainBlocks(Terrain(), view, *view.GetDevice());

        std::vector<std::pair<float, float>> built;
        Terrain().GetBlocks().ForEach([&](const cTerrainBlock& block)
                                      { built.emplace_back(block.GetOriginX(), block.GetOriginY()); });
        const auto isBuilt = [&built](float x, float y)
        { return std::find(built.begin(), built.end(), std::pair(x, y)) != built.end(); };
        for (const auto& [east, north] : std::vector<std::pair<float, float>>{
                 {0, 2000}, {0, -2000}, {2000, 0}, {-2000, 0}, {-1000, -1000}, {1000, -1000}})
            EXPECT_TRUE(
                isBuilt(cTerrainBlock::OriginOf(middle + east), cTerrainBlock::OriginOf(middle + north)))
                << "the tile " << east << " m east and " << north << " m north";
        EXPECT_FALSE(isBuilt(Tile, Tile)) << "a corner 4.9 km away";
        EXPECT_EQ(RenderTerrainBlocks(Terrain(), view, *view.GetDevice()), static_cast<int>(built.size()));
    }
}

TEST_F(TerrainBlockTest, NoTileIsMadeWhileTheLayoutLoads)
{
    DrawATriangleOfGroundFromAbove();

    UpdateBlocksAfterWalk(document, view, *view.GetDevice(), {.showScenery = true, .documentLoading = true});
    EXPECT_EQ(Terrain().GetBlocks().Count(), 0u);
    UpdateBlocksAfterWalk(document, view, *view.GetDevice(), {.showScenery = true, .documentLoading = false});
    EXPECT_GE(Terrain().GetBlocks().Count(), 1u);
    ResetDisplayRanges();
}
