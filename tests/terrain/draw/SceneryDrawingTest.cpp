/*
 * Renders scenery items through a headless view whose device records its draws, then checks what
 * was drawn, where and in what order. The fixture fills a temporary program folder with the
 * library and a few test models, loads the scenery index from it and aims the camera north. Tests
 * build items with Item(), clear the recorded draws, render, and read the draws, the labels or the
 * item's own drawing state. Items are either handed to a cell, to form a chain, or kept by the
 * test and drawn alone.
 */
#include "terrain/draw/SceneryDrawing.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "render/CachedModel.h"
#include "render/D3DLabelList.h"
#include "render/ScenePasses.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryItemDrawing.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The view looks north along +y from 2 m above `Base`, with the starter
// library's scenery in the program folder.
class SceneryDrawingTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    SceneryDrawingTest()
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal(),
            folder.Path(), std::filesystem::copy_options::recursive);
        // Has to follow the copy, which creates the folder the file goes into, and precede Load(),
        // which reads it.
        WriteTestModels();
        SceneryIndex.Load();
        view.Init();
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
        view.GetDevice()->UpdateProjection();
        // Kept as the type that Item() uses when no model is named.
        type = static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd("Station House"));
    }
    ~SceneryDrawingTest() override
    {
        // This runs before the base class is destroyed, so the models are released while the view
        // still exists.
        SceneryIndex.Clear();
        SceneryIndex.ReleaseRetired();
    }

    // A name board, a landmark seen from 5 km, a wall 30 m long that follows
    // the track (2 m to its right) and water.
    void WriteTestModels()
    {
        // Binary mode keeps the written \r\n line ends from being translated.
        std::ofstream models(folder.Path() / "Scenery" / "Buildings" / "Test Models.stc", std::ios::binary);
        // Under "metric" the figures are centimetres: the wall's 3000 is its length of 30 m and
        // its 200 is the 2 m to the right of the track.
        models << "name Name Board\r\nmetric\r\n"
                  "fill -100 0 0 100 0 0 100 0 50 -100 0 50 255 255 255 <place 1 2 40.0>\r\n[end]\r\n\r\n"
                  "name Beacon\r\nmetric\r\nvisibility 5000\r\n"
                  "fill -100 0 0 100 0 0 100 0 500 -100 0 500 \"brick.bmp\" 255 255 255 @ 0 1 1 1 1 0 0 0\r\n"
                  "[end]\r\n\r\n"
                  "name Track Wall\r\nmetric\r\nfittocurve\r\n"
                  "fill 200 0 0 200 3000 0 200 3000 100 200 0 100 \"brick.bmp\" 255 255 255 @ 0 1 1 1 1 0 0 0\r\n"
                  "[end]\r\n\r\n"
                  "name water\r\nmetric\r\n"
                  "fill -100 0 0 100 0 0 100 0 50 -100 0 50 \"brick.bmp\" 255 255 255 @ 0 1 1 1 1 0 0 0\r\n"
                  "[end]\r\n";
    }

    // The caller owns the item, which is in no cell until it is added to one. Positions are
    // offsets from the camera's place.
    std::unique_ptr<cSceneryItem> Item(float east, float north, const char* model = nullptr)
    {
        const auto modelType =
            model != nullptr ? static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd(model)) : type;
        auto item = std::make_unique<cSceneryItem>(&document, modelType);
        item->SetPosition(Base + east, Base + north, 0.0f);
        return item;
    }

    // Where the draws placed their objects, east of the camera, one entry
    // for each run of draws at one place.
    std::vector<float> DrawnEast()
    {
        std::vector<float> east;
        for (const platform::gfx::RecordingDevice::Draw& draw : Device().draws)
        {
            // Row 3 of the world matrix is the translation, relative to the camera: 0 is east and
            // 2 is north. Draws within 1 m north or south are skipped, so test items must stand
            // farther off. Only consecutive repeats merge, which lets a model made of several
            // draws count once.
            const float x = draw.world[3][0];
            if (std::fabs(draw.world[3][2]) > 1.0f && (east.empty() || east.back() != x))
                east.push_back(x);
        }
        return east;
    }

    // Must stay above home, whose initialiser uses its path; it is also destroyed after home.
    TemporaryFolder folder;
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
    std::uint16_t type = 0;
};

} // namespace

TEST_F(SceneryDrawingTest, ACellsChainIsDrawnFromItsLastItemToItsFirst)
{
    cCell* cell = document.GetCell(Base + 13, Base + 30, true);
    // A new item goes in directly behind the first, which is why 16 ends up last and is drawn
    // first.
    cell->AddScenery(Item(13, 30));
    cell->AddScenery(Item(16, 30));
    cell->AddScenery(Item(19, 31));
    // The chain is 13, 19, 16.
    ASSERT_NE(SceneryIndex.FindModel("Station House"), nullptr);
    Device().draws.clear();
    RenderSceneryItem(*cell->GetFirstScenery(), view, *view.GetDevice(), false, false);
    EXPECT_EQ(DrawnEast(), (std::vector<float>{16, 19, 13}));
}

TEST_F(SceneryDrawingTest, TheSignalBoxOfTheLeverFrameOnShowIsLeftOutOfItsChainAndDrawnAlone)
{
    cCell* cell = document.GetCell(Base + 13, Base + 30, true);
    cell->AddScenery(Item(13, 30));
    std::unique_ptr<cSceneryItem> box = Item(16, 30);
    cSceneryItem* signalBox = box.get();
    cell->AddScenery(std::move(box));
    cell->AddScenery(Item(19, 31));
    cLeverFrame frame(&document, Base + 16, Base + 30);
    frame.SetSignalBox(signalBox);
    view.OpenLeverFrame(&frame, 1);
    // The camera is set again after the frame is opened, so that the recorded positions are again
    // measured from Base.
    view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
    view.GetDevice()->UpdateProjection();

    Device().draws.clear();
    RenderSceneryItem(*cell->GetFirstScenery(), view, *view.GetDevice(), false, false);
    // The chain is 13, 19, 16 with the box last; drawn backwards without the box it leaves 19,
    // then 13.
    EXPECT_EQ(DrawnEast(), (std::vector<float>{19, 13}));

    Device().draws.clear();
    RenderSceneryItem(*signalBox, view, *view.GetDevice(), true, true);
    EXPECT_EQ(DrawnEast(), (std::vector<float>{16}));
    // The frame is a local, so the view and the frame's tie to the box are cleared before it goes
    // out of scope.
    view.OpenLeverFrame(nullptr, 0);
    frame.SetSignalBox(nullptr);
}

TEST_F(SceneryDrawingTest, FarItemsBehindTheCameraAreCulledAndNearOnesAreNot)
{
    struct Case
    {
        float east, north;
        bool drawn;
    };
    // The last case is about 150 m away at some 98 degrees from the view direction, just past a
    // quarter turn, so it is culled. The one 80 m straight behind is spared by its distance alone.
    const Case cases[] = {
        {0, 150, true},
        {0, -150, false},
        // Within the 100 m the culling leaves alone.
        {0, -80, true},
        {-149, -20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.east << ", " << c.north);
        const std::unique_ptr<cSceneryItem> item = Item(c.east, c.north);
        Device().draws.clear();
        RenderSceneryItem(*item, view, *view.GetDevice(), true, true);
        EXPECT_EQ(!Device().draws.empty(), c.drawn);
    }
}

// Looking straight down, the plan view has nothing behind it: zoomed out,
// the items on every side of the middle of the picture are drawn.
TEST_F(SceneryDrawingTest, ThePlanViewDrawsFarItemsOnEverySide)
{
    view.SetViewCentre(Base, Base, 0.0f);
    view.SetCameraMode('5', 0, 0);
    view.GetDevice()->SetOrthoProjection(1000.0);
    // The first two places are among those culled in the perspective view above.
    for (const auto& [east, north] : {std::pair{0.0f, -150.0f}, {-149.0f, -20.0f}, {0.0f, 150.0f}})
    {
        SCOPED_TRACE(testing::Message() << east << ", " << north);
        const std::unique_ptr<cSceneryItem> item = Item(east, north);
        Device().draws.clear();
        RenderSceneryItem(*item, view, *view.GetDevice(), true, false);
        EXPECT_FALSE(Device().draws.empty());
    }
}

TEST_F(SceneryDrawingTest, MarkersShowTheItemsCrossAndModelNameAndTreesOnlyBeep)
{
    view.Options().showSceneryMarkers = 1;
    const std::unique_ptr<cSceneryItem> item = Item(0, 30);
    RenderLabels(*view.GetLabelList(), *view.GetDevice());
    RenderSceneryItem(*item, view, *view.GetDevice(), true, false);
    int lines = 0;
    std::vector<std::string> texts;
    for (const cD3DLabel* label = view.GetLabelList()->GetFirst(); label; label = label->next.get())
    {
        lines += label->kind == cD3DLabel::Line ? 1 : 0;
        if (label->kind == cD3DLabel::Text)
            texts.push_back(label->text);
    }
    // The cross is made of three line labels, and the name is the single text label.
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(texts, std::vector<std::string>{"Station House"});

    // With this flag the same item records no draw, although its type still names a building.
    item->SetFlags(cSceneryItem::TreeFlag);
    Device().draws.clear();
    RenderSceneryItem(*item, view, *view.GetDevice(), true, true);
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_TRUE(Device().draws.empty());
}

TEST_F(SceneryDrawingTest, WaterLiesHalfAMetreDownWithItsTextureRepeatedAcrossEachSide)
{
    struct Case
    {
        float length, width;
        int vertices;
    };
    // A side gets one cell per whole 100 m. 250 x 120 has 2 x 1 cells, so 3 columns of 2 vertex
    // pairs make 12 vertices.
    const Case cases[] = {
        {250, 120, 12},
        // Sides under 100 m still get one cell each.
        {50, 40, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << " x " << c.width);
        const std::unique_ptr<cSceneryItem> item = Item(0, 300, "water");
        item->SetFlags(cSceneryItem::WaterFlag);
        item->SetWater(c.length, c.width, 5.0f);
        Device().draws.clear();
        RenderSceneryItem(*item, view, *view.GetDevice(), true, false);
        ASSERT_EQ(Device().draws.size(), 1u);
        EXPECT_EQ(Device().draws[0].type, platform::gfx::PrimitiveType::TriangleStrip);
        // A triangle strip has two triangles fewer than vertices, so 12 vertices give 10.
        EXPECT_EQ(Device().draws[0].primitiveCount, c.vertices - 2);
        EXPECT_FLOAT_EQ(Device().draws[0].world[3][1], 5.0f);
        const xObject& water = *item->GetDrawing().water;
        // Each vertex is eight floats: position at 0 to 2, normal at 3 to 5 and texture
        // coordinates at 6 and 7. Index 8 therefore starts the second vertex.
        const auto* v = reinterpret_cast<const float*>(water.GetVertexBuffer()->Data());
        // Needed to find the end of the first column. For 250 x 120, nx is 2 and a column has 12 /
        // 2 / 3 = 2 pairs, so its last vertex is number 3 and the coordinate checked is float 3 x
        // 8 + 7 = 31.
        const int nx = std::max(1, int(c.length / 100));
        // The first pair at the south-west edge, the second column's first
        // vertex textured one column on.
        EXPECT_FLOAT_EQ(v[1], -0.5f);
        EXPECT_FLOAT_EQ(v[2], -c.width / 2);
        EXPECT_FLOAT_EQ(v[8], -c.length / 2);
        EXPECT_FLOAT_EQ(v[8 + 6], 0.0f);
        // The 25 repeats are shared among the columns: 12.5 for each of two cells.
        EXPECT_FLOAT_EQ(v[6], 25.0f / nx);
        // The first column's last pair at the north edge, 25 repeats up.
        EXPECT_FLOAT_EQ(v[(2 * (c.vertices / 2 / (nx + 1)) - 1) * 8 + 7], 25.0f);
        EXPECT_FALSE(std::isnan(v[0]));
    }

    // New sizes make the surface anew.
    const std::unique_ptr<cSceneryItem> item = Item(0, 300, "water");
    item->SetFlags(cSceneryItem::WaterFlag);
    item->SetWater(250, 120, 5.0f);
    RenderSceneryItem(*item, view, *view.GetDevice(), true, false);
    // The first draw left a surface on the item, which must not be reused for the new size.
    item->SetWater(300, 300, 5.0f);
    Device().draws.clear();
    RenderSceneryItem(*item, view, *view.GetDevice(), true, false);
    ASSERT_EQ(Device().draws.size(), 1u);
    // 300 m makes 3 cells a side, so 4 columns of 4 pairs: 32 vertices and 30 triangles.
    EXPECT_EQ(Device().draws[0].primitiveCount, 2 * 4 * 4 - 2);
}

TEST_F(SceneryDrawingTest, ANameBoardShowsTheNearestPlaceFromWhereItWasFirstSeen)
{
    // Ashby is about 7 m from the board's first position and Brill about 505 m away.
    document.GetCell(Base + 5, Base + 45, true)->SetLabel("Ashby");
    document.GetCell(Base + 505, Base + 45, true)->SetLabel("Brill");
    const std::unique_ptr<cSceneryItem> item = Item(0, 40, "Name Board");
    ASSERT_NE(SceneryIndex.FindModel("Name Board"), nullptr);
    RenderSceneryItem(*item, view, *view.GetDevice(), true, true);
    const SceneryItemDrawing& drawing = item->GetDrawing();
    EXPECT_EQ(drawing.placeName, "Ashby");
    ASSERT_GE(drawing.labelTexture, 0);
    // Copied because drawing refers to the item's live state, which the second render could
    // change.
    const int texture = drawing.labelTexture;
    EXPECT_NE(view.GetDevice()->GetTextureCache().GetName(texture).find("Ashby"), std::string::npos);

    // Brill is now the nearest place, yet the name and texture from the first draw must stay.
    item->SetPosition(Base + 500, Base + 40, 0.0f);
    RenderSceneryItem(*item, view, *view.GetDevice(), true, true);
    EXPECT_EQ(item->GetDrawing().labelTexture, texture) << "made once";
    EXPECT_EQ(item->GetDrawing().placeName, "Ashby");
}

TEST_F(SceneryDrawingTest, ATrackFittedModelIsBentAlongTheTrackFromTheNearestNode)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    document.LayLink(Base, Base + 20, 0.0f, Base, Base + 40, 0.0f, settings, false);
    cNode* start = document.FindNearestNode(Base, Base + 20, 0.5f);
    ASSERT_NE(start, nullptr);
    // The node has two ends and the link may be on either. The heading points along end 0, so with
    // the link on end 1 half a turn is added, and facing points along the track in both cases.
    const bool atEndOne = start->GetLink(0, 0) == nullptr;
    ASSERT_NE(start->GetLink(atEndOne ? 1 : 0, 0), nullptr);
    const float facing = static_cast<float>(start->GetHeading() + (atEndOne ? 3.141592653589793 : 0.0));

    // Placed a metre off the node and turned a little toward the link: it
    // takes the node's heading; the model's 30 m run out past the 20 m of
    // track.
    const std::unique_ptr<cSceneryItem> item = Item(1, 20, "Track Wall");
    // 0.3 radians is about 17 degrees, near enough to the link's direction for that end to be
    // chosen.
    item->SetAngle(facing + 0.3f);
    Device().draws.clear();
    RenderSceneryItem(*item, view, *view.GetDevice(), true, true);
    EXPECT_FALSE(Device().draws.empty());
    EXPECT_FLOAT_EQ(item->GetAngle(), facing);
    ASSERT_NE(item->GetDrawing().fitted, nullptr);
    const xObject& wall = static_cast<const xCachedModel&>(*item->GetDrawing().fitted).GetRoot();
    const auto* v = reinterpret_cast<const float*>(wall.GetVertexBuffer()->Data());
    float farthest = 0.0f;
    // A vertex takes 32 bytes, eight floats, with east at offset 0 and north at offset 2.
    for (std::size_t i = 0; i < wall.GetVertexBuffer()->Size() / 32; ++i)
    {
        EXPECT_NEAR(v[i * 8], 2.0f, 1e-3f) << "2 m east of the northbound track";
        farthest = std::max(farthest, v[i * 8 + 2]);
    }
    // The 30 m wall is cut short at 20 m because the link ends there.
    EXPECT_NEAR(farthest, 20.0f, 1e-3f) << "held at the end of the track";

    // Without a node within 2 m nothing is drawn.
    const std::unique_ptr<cSceneryItem> away = Item(30, 20, "Track Wall");
    Device().draws.clear();
    RenderSceneryItem(*away, view, *view.GetDevice(), true, true);
    EXPECT_TRUE(Device().draws.empty());
}

TEST_F(SceneryDrawingTest, AChainBeyondTheSceneryRangeIsDrawnWhileItsFirstModelIsSeenFromThere)
{
    // Both items stand 1000 m away, beyond this 500 m, but the beacon's model declares a
    // visibility of 5000 m. The range is reset at the end because it is kept outside the fixture.
    DisplayRangesInForce.metres[DisplayRanges::Scenery] = 500;
    document.GetCell(Base, Base + 1000, true)->AddScenery(Item(0, 1000, "Beacon"));
    document.GetCell(Base + 20, Base + 1000, true)->AddScenery(Item(20, 1000));
    view.GetScenePasses().RenderScene(view, document);
    EXPECT_EQ(DrawnEast(), (std::vector<float>{0})) << "the beacon only, the house is out of range";
    const auto& far = document.GetSceneryRenderList(2);
    ASSERT_EQ(far.size(), 1u) << "the beacon entered the far-drawing list";
    // The list holds the chain's first item, from which the rest can be reached.
    EXPECT_EQ(far[0], document.GetCell(Base, Base + 1000, false)->GetFirstScenery());
    ResetDisplayRanges();
}
