#include "common/BitmapFile.h"
#include "editor/preview/DX.h"
#include "editor/preview/PartMaterials.h"
#include "editor/preview/PreviewScene.h"
#include "library/ModelPart.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>

namespace
{

// The colour of a saved 24-bit picture at (x, y), counted from the top left,
// as 0x00RRGGBB.
std::uint32_t PixelAt(const platform::Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* bgr = bitmap.Row(bitmap.Height() - 1 - y) + 3 * x;
    return (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
}

class PreviewCaptureTest : public LibraryFixture
{
protected:
    PreviewCaptureTest()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        platform::ProgramSettingsStore().SetString("Preview", "CaptureFolder",
                                                   (folder_.Path() / "Pictures").string());
        platform::ProgramSettingsStore().SetString("Preview", "MaskFolder",
                                                   (folder_.Path() / "Masks").string());
        surface_ = CreateOffscreenSurface(200, 200);
        if (!surface_)
            return;
        platform::gfx::GlDeviceFactory factory;
        dx_.Create(factory, *surface_);
    }
    ~PreviewCaptureTest() override { platform::ProgramSettingsStore() = platform::SettingsStore(); }

    // A panel 5 m long and 3 m high facing the eye of the side view, from
    // `along` on (a model runs from 0 to its length).
    static cModelPart& AddSidePanel(cLibraryEntry& model, float along, int material)
    {
        std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
        part->kind = cModelPart::Fill;
        const float corners[12] = {0, along, 0, 0, along, 3, 0, along + 5, 3, 0, along + 5, 0};
        std::copy(corners, corners + 12, part->vertices.begin());
        part->normal = {1, 0, 0};
        part->colour = {255, 0, 0, 255};
        part->faceFlags = cModelPart::DoubleSided;
        part->material = static_cast<std::int8_t>(material);
        cModelPart& added = *part;
        model.AddControlPart(std::move(part));
        return added;
    }

    std::unique_ptr<platform::gfx::EglSurface> surface_;
    cDX dx_{0, 0};
};

TEST_F(PreviewCaptureTest, RSavesThePictureOnBlackAndTheMaskWithItsGlassWhite)
{
    ASSERT_NE(dx_.GetApp(), nullptr) << "no EGL display";
    dxD3DApp& app = *dx_.GetApp();
    cLibraryEntry* model = StockIndex.AddModel("", "Glazed Van", "");
    model->SetLength(10);
    model->SetLoaded(true);
    AddSidePanel(*model, 0, 0);
    AddSidePanel(*model, 5, MaterialGlass);

    cPreviewScene scene("Glazed Van", cPreviewScene::Stock);
    app.ready = 1;
    scene.ApplySceneSettings(app);
    scene.StartCapture();
    const CaptureReader reader = [&](const CaptureRect& rect) { return ReadSurfacePixels(*surface_, rect); };
    for (int frame = 0; frame < 500 && scene.IsCapturing(); ++frame)
        scene.UpdateFrame(app, true, reader, {});
    ASSERT_FALSE(scene.IsCapturing());

    const std::optional<platform::Bitmap> picture =
        ReadDibFile((folder_.Path() / "Pictures" / "Glazed Van.bmp").string());
    const std::optional<platform::Bitmap> mask =
        ReadDibFile((folder_.Path() / "Masks" / "Glazed Vanm.bmp").string());
    ASSERT_TRUE(picture && mask);
    ASSERT_EQ(picture->Width(), mask->Width());
    // 10 m by 8 m at about 10 pixels a metre.
    EXPECT_NEAR(picture->Width(), 100, 6);
    EXPECT_NEAR(picture->Height(), 80, 6);

    // Above the 3 m high van: the black ground, the white one in the mask.
    const int w = picture->Width();
    const int h = picture->Height();
    EXPECT_PRED2(ColourNear, PixelAt(*picture, w / 2, 5), 0x000000u);
    EXPECT_PRED2(ColourNear, PixelAt(*mask, w / 2, 5), 0xFFFFFFu);
    // Low down, one half is the red side and shows black in the mask; the
    // other is the glass, white in the mask.
    const int low = h - 8;
    const bool redOnLeft = (PixelAt(*picture, w / 4, low) >> 16) > 0x80;
    const int redX = redOnLeft ? w / 4 : 3 * w / 4;
    const int glassX = redOnLeft ? 3 * w / 4 : w / 4;
    EXPECT_GT(PixelAt(*picture, redX, low) >> 16, 0x80u);
    EXPECT_PRED2(ColourNear, PixelAt(*mask, redX, low), 0x000000u);
    EXPECT_PRED2(ColourNear, PixelAt(*mask, glassX, low), 0xFFFFFFu);
}

} // namespace
