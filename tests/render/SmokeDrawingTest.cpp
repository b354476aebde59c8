#include "render/SmokeDrawing.h"

#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "trains/SmokePuff.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class SmokeDrawingTest : public HeadlessTrackView
{
protected:
    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
};

// The device's axes put the height second: a puff at plan (x, y) and height
// z is drawn at (x, z, y) less the render origin, its mesh 0.5 m above that
// point, scaled by the puff's size, with the starter library's smoke.
TEST_F(SmokeDrawingTest, EachPuffIsDrawnAtItsPlaceFromTheRenderOriginWithTheSmokeTexture)
{
    view.SetRenderOrigin({1000.0f, 5.0f, 2000.0f});
    view.GetSmokePuffs().Add(
        std::make_unique<cSmokePuff>(1010.0f, 2030.0f, 12.0f, 0, 1.5f, 0.0f, nullptr, 0.0f));
    view.GetSmokePuffs().Add(
        std::make_unique<cSmokePuff>(990.0f, 1980.0f, 4.0f, 0, 3.0f, 0.0f, nullptr, 0.0f));
    Device().draws.clear();
    RenderSmoke(view);

    const int smoke = view.GetDevice()->GetTextureCache().Find("$Smoke");
    ASSERT_GE(smoke, 0) << "the smoke texture is loaded under its own name";
    struct Expected
    {
        float x, height, y, scale;
    } const expected[] = {{10.0f, 7.5f, 30.0f, 1.5f}, {-10.0f, -0.5f, -20.0f, 3.0f}};
    ASSERT_EQ(Device().draws.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const platform::gfx::RecordingDevice::Draw& draw = Device().draws[i];
        EXPECT_FLOAT_EQ(draw.world[3][0], expected[i].x);
        EXPECT_FLOAT_EQ(draw.world[3][1], expected[i].height);
        EXPECT_FLOAT_EQ(draw.world[3][2], expected[i].y);
        EXPECT_FLOAT_EQ(draw.world[0][0], expected[i].scale);
        EXPECT_EQ(draw.texture0, view.GetDevice()->GetTextureCache().GetTexture(smoke));
    }
}

} // namespace
