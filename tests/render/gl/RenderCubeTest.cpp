/*
 * Checks the renderer by drawing one textured cube, or a line of text, off screen and comparing
 * pixels with expected colours. SetUp creates the device, writes a two-pixel texture to a
 * temporary folder and builds the cube from raw vertex and index data. Tests change the cube's
 * placement, colour or alpha, call DrawFrame, and use PixelAt to look up a world point through the
 * same camera that drew it. The camera sits at z = -5 looking at the origin, so the face at z = -1
 * is the one seen.
 */
#include "common/BitmapFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace gfx = platform::gfx;

namespace
{

constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Green = 0xFF00FF00;

// A unit cube around the origin, each face showing its texture from left to
// right, wound clockwise as seen from outside.
void BuildCube(xObject* cube)
{
    // Four vertices for each of six faces, not eight shared corners, because a corner needs a
    // different normal and texture position on each face. Each vertex is eight floats, 32 bytes:
    // position, normal, then texture coordinates. The 36 indices make the 12 triangles set below.
    ASSERT_EQ(cube->CreateVertexBuffer(24, 32, 0x112), 0);
    ASSERT_EQ(cube->CreateIndexBuffer(36), 0);
    cube->SetPrimitiveType(4)->SetPrimitiveCount(12);
    void* data = nullptr;
    std::uint16_t* indices = nullptr;
    cube->LockBuffer(data, -1);
    cube->LockIndexBuffer(indices);
    auto* vertices = static_cast<float*>(data);
    const gfx::Vector3 normals[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int face = 0; face < 6; ++face)
    {
        const gfx::Vector3 n = normals[face];
        // The top and bottom faces need another up direction, since the Y axis is parallel to
        // their normals and the cross product would be zero.
        const gfx::Vector3 up = n.y != 0 ? gfx::Vector3{0, 0, 1} : gfx::Vector3{0, 1, 0};
        // For the front face, n = (0, 0, -1) and up = (0, 1, 0) give right = (1, 0, 0). Its first
        // corner is then (-1, 1, -1), the upper left as seen by the camera, and takes texture
        // position (0, 0). Corners lie at 1 or -1 on every axis, so the cube is 2 across.
        const gfx::Vector3 right = glm::cross(up, -n);
        const gfx::Vector3 corners[4] = {n - right + up, n + right + up, n + right - up, n - right - up};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int c = 0; c < 4; ++c)
        {
            // The stride is eight floats: face 1, corner 2 is vertex 6 and starts at float 48.
            float* v = vertices + (face * 4 + c) * 8;
            const float vertex[8] = {corners[c].x, corners[c].y, corners[c].z, n.x,
                                     n.y,          n.z,          uv[c][0],     uv[c][1]};
            std::memcpy(v, vertex, sizeof vertex);
        }
        const int base = face * 4;
        // Two triangles share the diagonal from corner 0 to corner 2. Face 2 has base 8, so it
        // writes 8, 9, 10, 8, 10, 11 into index slots 12 to 17.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[face * 6 + i] = static_cast<std::uint16_t>(base + order[i]);
    }
    cube->UnlockIndexBuffer();
    cube->UnlockBuffer(-1);
}

} // namespace

// The renderer on the OpenGL back end, drawn off screen and read back.
class RenderCubeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = CreateOffscreenSurface(128, 128);
        ASSERT_TRUE(window) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        directX = std::make_unique<xDirectX>();
        ASSERT_EQ(directX->Create(factory, window.get()), 0);
        directX->UpdateProjection();
        directX->SetCameraPosition(0, 0, -5);
        directX->SetCameraTarget(0, 0, 0);
        directX->SetClearColour(Blue);

        // Left half red, right half green.
        platform::Bitmap bitmap(2, 1, 24);
        // Bytes of a 24-bit pixel run blue, green, red, so the first three are red and the last
        // three green.
        const std::uint8_t pixels[6] = {0, 0, 255, 0, 255, 0};
        std::memcpy(bitmap.Row(0), pixels, 6);
        const std::string path = (folder.Path() / "halves.bmp").string();
        ASSERT_TRUE(SaveBitmapFile(bitmap, path));
        cube = directX->NewObject();
        BuildCube(cube);
        ASSERT_TRUE(cube->SetTexture(path, "halves.bmp", 0));
    }

    void TearDown() override
    {
        // The test owns the cube and deletes it before the device that made it. If SetUp stopped
        // early the pointer is still null, and deleting it does nothing.
        delete cube;
        directX.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // Where the renderer's camera puts a point of the world.
    std::pair<int, int> ScreenOf(double x, double y, double z) const
    {
        double sx, sy, sz;
        EXPECT_TRUE(directX->WorldToScreen(x, y, z, sx, sy, sz));
        return {int(sx), int(sy)};
    }

    std::uint32_t PixelAt(double x, double y, double z) const
    {
        const auto [sx, sy] = ScreenOf(x, y, z);
        return ReadPixel(*window, sx, sy);
    }

    // The default of -1 draws the cube in its full colours; a value from 0 to 255 blends it with
    // what is behind. A fatal assertion here leaves only this function, not the calling test.
    void DrawFrame(int alpha = -1)
    {
        ASSERT_EQ(directX->BeginFrame(), 0);
        EXPECT_EQ(cube->Render(alpha, nullptr, nullptr, false, 0.0f), 0);
        ASSERT_EQ(directX->EndFrame(), 0);
    }

    platform::ScriptedHost host;
    TemporaryFolder folder;
    std::unique_ptr<gfx::EglSurface> window;
    gfx::GlDeviceFactory factory;
    std::unique_ptr<xDirectX> directX;
    xObject* cube = nullptr;
};

TEST_F(RenderCubeTest, TexturedCubeShowsWhereTheProjectionPutsIt)
{
    DrawFrame();
    EXPECT_PRED2(ColourNear, PixelAt(-0.5, 0, -1), Red);
    EXPECT_PRED2(ColourNear, PixelAt(0.5, 0, -1), Green);
    EXPECT_PRED2(ColourNear, PixelAt(-0.5, 0.8, -1), Red) << "the texture spans the face top to bottom";
    EXPECT_PRED2(ColourNear, ReadPixel(*window, 3, 3), Blue);
    EXPECT_PRED2(ColourNear, ReadPixel(*window, 124, 64), Blue);
    EXPECT_PRED2(ColourNear, PixelAt(-1.6, 0, -1), Blue) << "just beside the cube";
}

TEST_F(RenderCubeTest, PlacementTurnsAndMovesTheCube)
{
    // A quarter turn about Y brings the +x face to the front; moved up 1.5
    // the cube leaves the window's centre.
    cube->SetRotation(0, 3.14159265 / 2, 0);
    cube->SetPosition(0, 1.5, 0);
    DrawFrame();
    EXPECT_PRED2(ColourNear, PixelAt(-0.5, 1.5, -1), Red);
    EXPECT_PRED2(ColourNear, PixelAt(0.5, 1.5, -1), Green);
    // Raised by 1.5, the cube's lower edge is at y = 0.5, so a point at -0.3 must show the
    // background.
    EXPECT_PRED2(ColourNear, PixelAt(0, -0.3, -1), Blue);
}

TEST_F(RenderCubeTest, AlphaBlendsTheCubeOverTheClearColour)
{
    DrawFrame(50);
    // The stage constant's alpha byte is 50 of 255.
    const float a = 50 / 255.0f;
    // Red comes to 50 and blue to 205, which makes the expected pixel 0xFF3200CD.
    const std::uint32_t expected =
        0xFF000000u | std::uint32_t(255 * a + 0.5f) << 16 | std::uint32_t(255 * (1 - a) + 0.5f);
    // The surface's own alpha channel is blended too; only colour shows.
    EXPECT_PRED2(ColourNear, PixelAt(-0.5, 0, -1) | 0xFF000000u, expected);
}

TEST_F(RenderCubeTest, ColouredObjectsAreTintedByTheTexture)
{
    // With lighting the material colour is lit; emissive alone makes it
    // full colour whatever the lights.
    directX->GetDevice()->SetRenderState(gfx::RenderState::Lighting, 1);
    cube->SetColour(0x00FFFF00);
    DrawFrame();
    EXPECT_PRED2(ColourNear, PixelAt(-0.5, 0, -1), Red) << "yellow x red";
    EXPECT_PRED2(ColourNear, PixelAt(0.5, 0, -1), Green) << "yellow x green";
    // Colour and texture multiply channel by channel. Blue and green share no channel, so the
    // product is black.
    cube->SetColour(0x000000FF);
    DrawFrame();
    EXPECT_PRED2(ColourNear, PixelAt(0.5, 0, -1), 0xFF000000u) << "blue x green";
}

TEST_F(RenderCubeTest, PreviewWindowsDrawIntoTheirOwnSurface)
{
    auto preview = CreateOffscreenSurface(64, 64);
    ASSERT_TRUE(preview);
    DrawFrame();

    gfx::Surface* chain = directX->CreateSwapChain(preview.get());
    ASSERT_EQ(directX->BeginSwapChainFrame(chain), 0);
    // The cube moves only after the window's frame has ended, so any leak of this drawing into the
    // window would show as a change there.
    cube->SetPosition(0, 1.5, 0);
    cube->Render(-1, nullptr, nullptr, false, 0.0f);
    ASSERT_EQ(directX->EndSwapChainFrame(chain), 0);

    // The window's picture is untouched: the cube is still in its centre.
    window->MakeCurrent();
    const auto [x, y] = ScreenOf(-0.5, 0, -1);
    EXPECT_PRED2(ColourNear, ReadPixel(*window, x, y), Red);

    preview->MakeCurrent();
    const auto [px, py] = ScreenOf(-0.5, 1.5, -1);
    // The preview is half the window's size each way, so window coordinates are halved: the centre
    // 64 becomes 32.
    EXPECT_PRED2(ColourNear, ReadPixel(*preview, px / 2, py / 2), Red);
    // Twenty pixels below the preview's middle is well under the raised cube.
    EXPECT_PRED2(ColourNear, ReadPixel(*preview, x / 2, y / 2 + 20), Blue) << "previews clear to blue";
    window->MakeCurrent();
}

TEST_F(RenderCubeTest, TextIsDrawnWhereItWasPut)
{
    directX->SetClearColour(0xFF000000);
    ASSERT_EQ(directX->BeginFrame(), 0);
    directX->DrawText(10, 20, 0xFFFFFFFF, "HHHH");
    ASSERT_EQ(directX->EndFrame(), 0);
    // Counts near-white pixels in a 50 by 20 box whose upper left corner is the text position. The
    // threshold is low so that the test does not depend on the exact shape of the glyphs.
    int lit = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 10; x < 60; ++x)
            lit += ColourWithin(ReadPixel(*window, x, y), 0xFFFFFFFF, 16);
    EXPECT_GT(lit, 20) << "the stems of the letters";
    EXPECT_PRED2(ColourNear, ReadPixel(*window, 100, 100), 0xFF000000u);
    EXPECT_PRED2(ColourNear, ReadPixel(*window, 5, 5), 0xFF000000u);
}
