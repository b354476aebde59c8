/*
 * Draws terrain through a headless view and reads back the text labels that the drawing leaves in
 * the view's label list. The camera stands 2 m up and looks north, so a point's y decides whether
 * it is in front or behind.
 */
#include "terrain/draw/BlockDrawing.h"

#include "render/D3DLabelList.h"
#include "terrain/Terrain.h"
#include "tests/render/HeadlessTrackView.h"

#include <string>
#include <vector>

namespace
{

class BlockDrawingTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    BlockDrawingTest()
    {
        view.Init();
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
        view.GetDevice()->UpdateProjection();
    }

    std::vector<std::string> PointLabels(cTerrain& terrain)
    {
        RenderLabels(*view.GetLabelList(), *view.GetDevice());
        RenderTerrainBlocks(terrain, view, *view.GetDevice());
        std::vector<std::string> texts;
        for (const cD3DLabel* label = view.GetLabelList()->GetFirst(); label; label = label->next.get())
        {
            // Filtering on kind and colour keeps other labels in the list out of the result.
            if (label->kind == cD3DLabel::Text && label->colour == 0xFFFAFA00)
                texts.push_back(label->text);
        }
        return texts;
    }
};

} // namespace

TEST_F(BlockDrawingTest, TerrainPointsShowTheirHeightsOnlyWhenAskedAndOnlyForUserPoints)
{
    cTerrain terrain(&document, 0);
    terrain.AddPoint(Base, Base + 30, 4.6f, 0, "", 0);
    terrain.AddPoint(Base + 2, Base + 40, 7.0f, 1, "", 0);
    // Behind the camera.
    terrain.AddPoint(Base, Base - 30, 3.0f, 0, "", 0);

    EXPECT_TRUE(PointLabels(terrain).empty()) << "\"Show Terrain Points\" is off";
    view.Options().showTerrainPoints = 1;
    // The height 4.6 is shown rounded to 5. The point added with 1 as its fourth argument and the
    // one 30 m behind the camera give no label.
    EXPECT_EQ(PointLabels(terrain), std::vector<std::string>{"5 0"});
}
