/*
 * Draws the starter library's station house and checks that its parts appear where the projection
 * puts them. SetUp copies the library and writes a plain green roof texture and a plain red brick
 * one, so a pixel's dominant channel tells which part it shows. One test goes through the compiled
 * cache and inspects every roof triangle from above; the other goes through the stock preview and
 * looks at a gable. SetUp places no camera: the first test sets its own, and the second leaves the
 * view to DrawStockPreview.
 */
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/CachedModel.h"
#include "render/Device.h"
#include "render/ModelPreview.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/SolidTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace gfx = platform::gfx;

namespace
{

constexpr double StarterHalfPi = 1.5707963267948966;

// A model of the starter library, drawn from its compiled cache on the
// OpenGL back end and lit by a sun from straight above.
class StarterModelTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal(),
            folder_.Path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(folder_.Path() / "Textures");
        // The textures are in place before the index is loaded and before any model is compiled or
        // drawn.
        WriteTexture("roof slates.bmp", 0x00C000);
        WriteTexture("brick.bmp", 0xC00000);
        SceneryIndex.Load();

        window = CreateOffscreenSurface(128, 128);
        ASSERT_TRUE(window) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        directX = std::make_unique<xDirectX>();
        ASSERT_EQ(directX->Create(factory, window.get()), 0);
        directX->UpdateProjection();
        directX->SetClearColour(0xFF0000FF);
        directX->SetSunLight(1.0f, 0.0f, float(StarterHalfPi), 30, 0);
    }

    void TearDown() override
    {
        directX.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    void WriteTexture(const std::string& file, std::uint32_t rgb)
    {
        ASSERT_TRUE(WriteSolidTexture(folder_.Path() / "Textures" / file, rgb));
    }

    std::uint32_t PixelAt(const std::array<float, 3>& point)
    {
        double sx, sy, sz;
        EXPECT_TRUE(directX->WorldToScreen(point[0], point[1], point[2], sx, sy, sz));
        return ReadPixel(*window, int(sx), int(sy));
    }

    std::unique_ptr<gfx::EglSurface> window;
    gfx::GlDeviceFactory factory;
    std::unique_ptr<xDirectX> directX;
};

// Averages a triangle's three corners, giving a point inside it and away from edges where
// neighbouring colours could show. Without indices the vertices are taken three at a time, so
// triangle 2 uses vertices 6, 7 and 8; with indices the same three slots are looked up in the
// index list first.
std::array<float, 3> Centroid(const cCachedGroup& group, std::size_t triangle)
{
    std::array<float, 3> sum{};
    for (std::size_t corner = 0; corner < 3; ++corner)
    {
        const std::size_t vertex =
            group.indices.empty() ? 3 * triangle + corner : group.indices[3 * triangle + corner];
        for (std::size_t axis = 0; axis < 3; ++axis)
            sum[axis] += group.vertices[vertex].position[axis] / 3.0f;
    }
    return sum;
}

TEST_F(StarterModelTest, TheRoofSeenFromAboveShowsItsTextureWhereTheProjectionPutsIt)
{
    cLibraryEntry* house = SceneryIndex.FindModel("Station House");
    ASSERT_NE(house, nullptr);
    // A cache that cannot be read is made again rather than drawn.
    const std::filesystem::path cacheFile = folder_.Path() / "Scenery/Buildings/Station House.VRNS";
    house->CompileModelCache();
    ASSERT_TRUE(std::filesystem::exists(cacheFile));
    const char fiveGroupsMissing[] = {'V', 'R', 'N', 'S', 30, 0, 0, 0, 5, 0, 0, 0};
    // Truncating leaves a file that exists but holds only these twelve bytes. GetObject has to
    // cope with it, and the successful ReadCompiledModel afterwards shows that a readable cache
    // has replaced it.
    std::ofstream(cacheFile, std::ios::binary | std::ios::trunc)
        .write(fiveGroupsMissing, sizeof fiveGroupsMissing);

    xCachedModelMaker maker(*directX);
    auto* model = dynamic_cast<xCachedModel*>(house->GetObject(maker));
    ASSERT_NE(model, nullptr);
    const std::optional<cModelCache> compiled = house->ReadCompiledModel();
    ASSERT_TRUE(compiled);

    // Points into the groups held by compiled, so that object must stay alive and unchanged while
    // roof is used.
    const cCachedGroup* roof = nullptr;
    // The bounds start inside out, so the first vertex replaces both the low and the high value on
    // each axis.
    std::array<float, 3> low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const cCachedGroup& group : compiled->main.groups)
    {
        if (group.text == "roof slates.bmp")
            roof = &group;
        for (const CompiledVertex& vertex : group.vertices)
        {
            for (std::size_t axis = 0; axis < 3; ++axis)
            {
                low[axis] = std::min(low[axis], vertex.position[axis]);
                high[axis] = std::max(high[axis], vertex.position[axis]);
            }
        }
    }
    ASSERT_NE(roof, nullptr);
    const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    const double cx = (low[0] + high[0]) / 2, cz = (low[2] + high[2]) / 2;
    // The height above the model scales with its largest extent, so the whole house fits whatever
    // its size. The 0.01 keeps the line of sight from being exactly vertical.
    directX->SetCameraPosition(cx, high[1] + 2 * size, cz + 0.01);
    directX->SetCameraTarget(cx, low[1], cz);

    ASSERT_EQ(directX->BeginFrame(), 0);
    EXPECT_EQ(model->GetRoot().Render(-1, nullptr, nullptr, false, 0.0f), 0);
    ASSERT_EQ(directX->EndFrame(), 0);

    const std::size_t triangles = static_cast<std::size_t>(roof->header.primitiveCount);
    // With no triangles the loop below would check nothing and the test would pass.
    ASSERT_GT(triangles, 0u);
    for (std::size_t triangle = 0; triangle < triangles; ++triangle)
    {
        SCOPED_TRACE(triangle);
        const std::uint32_t pixel = PixelAt(Centroid(*roof, triangle));
        const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        // Brightness depends on how the lit slope faces the sun, so the test asks for green to
        // lead clearly and not for the texture's exact 0x00C000.
        EXPECT_GT(green, 60);
        EXPECT_GT(green, red + 40);
        EXPECT_GT(green, blue + 40);
    }
    // Half the model's largest extent beyond its high x side, at ground level, lies outside the
    // house.
    const std::uint32_t beside = PixelAt({float(high[0] + size / 2), low[1], float(cz)});
    EXPECT_EQ(beside & 0xFFFFFF, 0x0000FFu) << "the background shows beside the model";
}

TEST_F(StarterModelTest, TheHouseTurnedEndOnShowsItsGableBetweenTheEavesAndTheRidge)
{
    cLibraryEntry* house = SceneryIndex.FindModel("Station House");
    ASSERT_NE(house, nullptr);
    cModelState state;
    ASSERT_EQ(directX->BeginFrame(), 0);
    DrawStockPreview(*directX, *house, float(StarterHalfPi), state);
    ASSERT_EQ(directX->EndFrame(), 0);

    // The house is 12 m long, its eaves 4.5 m and its ridge 6.5 m high: the
    // middle of the end facing the camera.
    const std::uint32_t gable = PixelAt({0.0f, 5.5f, -6.0f});
    // Lit from straight above, the upright brick is dark, but red, not the
    // blue cleared background seen through the house.
    const int red = (gable >> 16) & 0xFF, blue = gable & 0xFF;
    // Low blue rules out the background, and red above blue rules out a wholly black pixel, where
    // both would be 0.
    EXPECT_LT(blue, 40) << std::hex << gable;
    EXPECT_GT(red, blue) << std::hex << gable;
}

} // namespace
