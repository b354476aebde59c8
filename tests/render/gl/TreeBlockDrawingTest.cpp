/*
 * Draws a wood of 25 trees far from the camera into an offscreen surface and judges the result by
 * reading single pixels back. The fixture writes a texture atlas, builds a view on the OpenGL
 * device and plants the trees. Each test then alternates frames with worker passes, because a
 * block needs two passes with a frame between them before it shows. World points are projected to
 * the screen to find the pixel to read, and blue, the clear colour, means that nothing was drawn
 * there.
 */
#include "terrain/draw/TreeBlockDrawing.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "common/BitmapFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace gfx = platform::gfx;

namespace
{

constexpr double TreeHalfPi = 1.5707963267948966;
constexpr float Base = 20000.0f;

// A wood of big trees in the tree block at (Base, Base), seen from 600 m
// south of the block's centre, with a tree atlas that is green all over.
class TreeBlockDrawingTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder_.Path() / "Textures");
        platform::Bitmap atlas(786, 2560, 24);
        for (int y = 0; y < 2560; ++y)
        {
            for (int x = 0; x < 786; ++x)
            {
                // Three bytes a pixel at 24 bits. Green is the middle byte, so 00 C0 00 is green
                // whether a row runs blue first or red first.
                std::uint8_t* pixel = atlas.Row(y) + 3 * x;
                pixel[0] = 0x00;
                pixel[1] = 0xC0;
                pixel[2] = 0x00;
            }
        }
        ASSERT_TRUE(SaveBitmapFile(atlas, (folder_.Path() / "Textures" / "$ttree.bmp").string()));

        surface = CreateOffscreenSurface(128, 128);
        ASSERT_TRUE(surface) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        // The store and the display ranges are shared by the whole program, so both start from
        // defaults here, and TearDown empties the store again.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ResetDisplayRanges();
        window = std::make_unique<SurfaceViewWindow>(*surface);
        view = std::make_unique<CTrackView>(document.get(), &factory);
        view->SetWindow(window.get());
        view->InitD3D(0);
        ASSERT_NE(view->GetDevice(), nullptr);
        // Opaque blue, which the tests look for as 0x0000FF once the alpha byte is masked off.
        view->GetDevice()->SetClearColour(0xFF0000FF);
        view->GetDevice()->SetSunLight(1.0f, 0.0f, float(TreeHalfPi), 200, 0);

        for (int i = 0; i < 5; ++i)
        {
            for (int j = 0; j < 5; ++j)
            {
                // Offsets 25, 75, 125, 175 and 225 in both directions, so the tree at i = j = 2
                // stands on the block's centre, where the tests aim.
                const float x = Base + 25 + 50 * i, y = Base + 25 + 50 * j;
                auto tree = std::make_unique<cTreeItem>(3);
                tree->SetPosition(x, y, 0.0f);
                tree->SetSize(40.0f, 40.0f);
                document->GetCell(x, y, true)->AddTree(std::move(tree));
            }
        }
    }

    void TearDown() override
    {
        // The view was given a raw pointer to the window, and the window was made on the surface,
        // so they go in that order.
        view.reset();
        window.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    std::uint32_t PixelAt(float x, float height, float y)
    {
        // The device works relative to the view's render origin and takes height second, so world
        // coordinates are shifted and reordered first.
        const std::array<float, 3>& origin = view->GetRenderOrigin();
        double sx = 0, sy = 0, sz = 0;
        EXPECT_TRUE(
            view->GetDevice()->WorldToScreen(x - origin[0], height - origin[1], y - origin[2], sx, sy, sz));
        return ReadPixel(*surface, int(sx), int(sy));
    }

    void DrawFrame()
    {
        ASSERT_EQ(view->GetDevice()->BeginFrame(), 0);
        RenderTreeBlocks(*document, *view, *view->GetDevice());
        ASSERT_EQ(view->GetDevice()->EndFrame(), 0);
    }

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    std::unique_ptr<gfx::EglSurface> surface;
    gfx::GlDeviceFactory factory;
    std::unique_ptr<SurfaceViewWindow> window;
    std::unique_ptr<CTrackView> view;
};

bool IsLeafGreen(std::uint32_t pixel)
{
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    // The margins allow for shading: a green darkened to 0x004600 (70) still passes, while the
    // blue background fails with green at 0.
    return green > 60 && green > red + 40 && green > blue + 40;
}

TEST_F(TreeBlockDrawingTest, AWoodSixHundredMetresAwayIsDrawnOnceTheWorkerFilledItsBlock)
{
    const float centreX = Base + 125, centreY = Base + 125;
    // Level at 20 m, half the trees' height. The nearest row is 500 m off, the centre 600 m.
    view->SetCamera(centreX, 20.0f, centreY - 600.0f, 0.0f, 0.0f, 100.0f);
    view->GetDevice()->UpdateProjection();

    // The worker adds the block ahead, the next frame makes its buffer, and
    // nothing shows before the worker has filled it.
    DrawFrame();
    document->GetTreeBlocks().UpdateOnWorker();
    DrawFrame();
    EXPECT_EQ(PixelAt(centreX, 20.0f, centreY) & 0xFFFFFF, 0x0000FFu);
    document->GetTreeBlocks().UpdateOnWorker();
    DrawFrame();
    EXPECT_TRUE(IsLeafGreen(PixelAt(centreX, 20.0f, centreY)))
        << std::hex << PixelAt(centreX, 20.0f, centreY);
    // This line of sight is already about 103 m up at the nearest row, far over the 40 m trees.
    EXPECT_EQ(PixelAt(centreX, 120.0f, centreY) & 0xFFFFFF, 0x0000FFu) << "sky above the trees";
}

// The starter library's own atlas: the far images of its chestnuts show their
// leaves, and the space beside a tree is transparent.
TEST_F(TreeBlockDrawingTest, TheStarterAtlasShowsFarTreesAndClearSkyBetweenThem)
{
    // Replaces the plain green atlas from SetUp before the first frame is drawn.
    std::filesystem::copy_file(std::filesystem::path(VIREON_PROGRAM_FOLDER) / "Textures" / "$ttree.bmp",
                               folder_.Path() / "Textures" / "$ttree.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    const float centreX = Base + 125, centreY = Base + 125;
    view->SetCamera(centreX, 20.0f, centreY - 600.0f, 0.0f, 0.0f, 100.0f);
    view->GetDevice()->UpdateProjection();
    DrawFrame();
    document->GetTreeBlocks().UpdateOnWorker();
    DrawFrame();
    document->GetTreeBlocks().UpdateOnWorker();
    DrawFrame();

    // Leaves in shade: green the strongest channel.
    const std::uint32_t leaves = PixelAt(centreX, 20.0f, centreY);
    const int red = (leaves >> 16) & 0xFF, green = (leaves >> 8) & 0xFF, blue = leaves & 0xFF;
    // Looser than IsLeafGreen, with no least brightness: (30, 55, 30) passes here but would fail
    // there.
    EXPECT_TRUE(green > red + 20 && green > blue + 20) << std::hex << leaves;
    // The crown is round: near the top of a tree's image, the corners are empty.
    EXPECT_EQ(PixelAt(Base + 25 - 19.0f, 39.0f, Base + 25) & 0xFFFFFF, 0x0000FFu) << "beside the crown's top";
}

} // namespace
