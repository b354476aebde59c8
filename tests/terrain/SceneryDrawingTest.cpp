/*
 * Draws scenery items through a recording device and judges the result by the draws, labels and
 * beeps left behind. The fixture fills a temporary program folder, loads the scenery index from it
 * and sets up the camera; each test then places items by their offset from the camera and calls
 * RenderSceneryItem. Draws pile up in the device, so a test clears them just before the call it
 * wants to judge.
 */
#include "terrain/SceneryDrawing.h"

#include "app/Cell.h"
#include "library/LibraryIndex.h"
#include "render/D3DLabelList.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <filesystem>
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
        // The library has to be in the folder before SceneryIndex.Load reads it, and the index has
        // to be loaded before a model can be found by name.
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal(),
            folder.Path(), std::filesystem::copy_options::recursive);
        SceneryIndex.Load();
        view.Init();
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
        view.GetDevice()->UpdateProjection();
        type = static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd("Station House"));
    }
    // Runs before the members are destroyed, so the index lets go of its models while the
    // temporary folder still exists.
    ~SceneryDrawingTest() override
    {
        SceneryIndex.Clear();
        SceneryIndex.ReleaseRetired();
    }

    std::unique_ptr<cSceneryItem> Item(float east, float north)
    {
        auto item = std::make_unique<cSceneryItem>(type);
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
            const float x = draw.world[3][0];
            // Several draws in a row at one place count as one object. Draws within 1 m of the
            // camera in the north direction are passed over.
            if (std::fabs(draw.world[3][2]) > 1.0f && (east.empty() || east.back() != x))
                east.push_back(x);
        }
        return east;
    }

    // Must stay ahead of `home`, whose initialiser reads this folder's path; members are built in
    // the order they are declared.
    TemporaryFolder folder;
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
    std::uint16_t type = 0;
};

} // namespace

TEST_F(SceneryDrawingTest, ACellsChainIsDrawnFromItsLastItemToItsFirst)
{
    cCell* cell = document.GetCell(Base + 13, Base + 30, true);
    // The first item added stays at the head and each later one goes in right behind it, which is
    // why 19 ends up ahead of 16.
    cell->AddScenery(Item(13, 30));
    cell->AddScenery(Item(16, 30));
    cell->AddScenery(Item(19, 31));
    // The chain is 13, 19, 16.
    ASSERT_NE(SceneryIndex.FindModel("Station House"), nullptr);
    Device().draws.clear();
    RenderSceneryItem(*cell->GetFirstScenery(), view, *view.GetDevice(), false, false);
    EXPECT_EQ(DrawnEast(), (std::vector<float>{16, 19, 13}));
}

TEST_F(SceneryDrawingTest, FarItemsBehindTheCameraAreCulledAndNearOnesAreNot)
{
    struct Case
    {
        float east, north;
        bool drawn;
    };
    // The last case is only 20 m behind the camera but about 150 m away in all, so the 100 m limit
    // cannot be measured northward alone.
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
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(texts, std::vector<std::string>{"Station House"});

    item->SetFlags(cSceneryItem::TreeFlag);
    Device().draws.clear();
    RenderSceneryItem(*item, view, *view.GetDevice(), true, true);
    // The count is first read here, so it also shows that the unflagged item above made no beep.
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_TRUE(Device().draws.empty());
}
