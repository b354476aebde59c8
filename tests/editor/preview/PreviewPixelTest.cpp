#include "editor/preview/DX.h"
#include "editor/preview/MiniPreview.h"
#include "editor/preview/ModelPartRenderer.h"
#include "platform/gfx/gl/GlDevice.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gfx = platform::gfx;

namespace
{

constexpr std::uint32_t Background = 0xFF0080FF;

// The helper drawing off screen, as the workspace's view draws on its
// canvas.
class PreviewPixelTest : public LibraryFixture
{
protected:
    PreviewPixelTest()
    {
        surface_ = CreateOffscreenSurface(64, 64);
        if (!surface_)
            return;
        gfx::GlDeviceFactory factory;
        dx_.Create(factory, *surface_);
    }

    dxD3DApp* App() { return dx_.GetApp(); }

    // One frame of `scene` seen from 10 m in front of the origin.
    std::uint32_t DrawAndProbe(const std::function<void()>& scene, int x = 32, int y = 32)
    {
        App()->background = Background & 0xFFFFFF;
        App()->SetCameraPos(0, 0, -10);
        App()->SetLookAtPos(0, 0, 0);
        App()->Render3D(
            [&]
            {
                App()->FrameMove(0);
                App()->BeginScene();
                scene();
                App()->EndScene();
            });
        // Lamps are drawn at 0.9 alpha: only the colour counts.
        return ReadPixel(*surface_, x, y) | 0xFF000000u;
    }

    std::unique_ptr<gfx::EglSurface> surface_;
    cDX dx_{0, 0};
    cModelState state_;
};

TEST_F(PreviewPixelTest, LampsShowByTheStateWordAndWireFrameLeavesTheMiddleOpen)
{
    ASSERT_NE(App(), nullptr) << "no EGL display";
    cLibraryEntry* lamp = StockIndex.AddModel("", "Lamp", "");
    lamp->SetLoaded(true);
    auto record = std::make_unique<cLampRecord>();
    // A red square 4 m across facing the eye, lit only while the signal is
    // on.
    record->text = "fill -20 0 -20 -20 0 20 20 0 20 20 0 -20 255,0,0\nstate S 255 0 0\nstate . 0 0 0\n";
    record->unitScale = 0.1f;
    lamp->SetLamp(std::move(record));
    const auto draw = [&] { RenderParts(*lamp, *App(), 0, state_, 0, false, 0); };

    state_.renderFlag = 0x8000;
    EXPECT_PRED2(ColourNear, DrawAndProbe(draw), 0xFFFF0000u);
    state_.renderFlag = 0x0000;
    EXPECT_PRED2(ColourNear, DrawAndProbe(draw), Background);

    state_.renderFlag = 0x8000;
    App()->SetWireFrame(true);
    EXPECT_PRED2(ColourNear, DrawAndProbe(draw), Background);
    App()->SetWireFrame(false);
}

TEST_F(PreviewPixelTest, TheMiniPreviewShowsAStarterCoachSideOn)
{
    ASSERT_NE(App(), nullptr) << "no EGL display";
    const std::filesystem::path starter = std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" /
                                          "Stock" / "Coaches" / "Maroon Coach.stk";
    folder_.Write("Stock/Coaches/Maroon Coach.stk", ReadWholeFile(starter));
    StockIndex.Load();
    ASSERT_NE(StockIndex.FindModel("Maroon Coach"), nullptr);

    cMiniPreview preview;
    cMiniPreview::SetUp(*App());
    App()->Render3D(
        [&]
        {
            App()->FrameMove(0);
            App()->BeginScene();
            preview.DrawMiniPreview(*App(), "Maroon Coach", 0);
            App()->EndScene();
        });
    // The point looked at lies on the near side of the coach, an untextured
    // white lit by the grey ambient light.
    const std::uint32_t middle = ReadPixel(*surface_, 32, 32);
    EXPECT_FALSE(ColourNear(middle, Background));
    EXPECT_PRED2(ColourNear, middle, 0xFFCCCCCCu);
    // Above the coach the sky shows.
    EXPECT_PRED2(ColourNear, ReadPixel(*surface_, 32, 1), Background);
}

} // namespace
