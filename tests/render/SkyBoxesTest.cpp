/*
 * Drives the sky boxes on a recording device and counts draws, device objects and callbacks. The
 * first update makes the boxes and later ones reuse them, until a device reset or MarkReleased has
 * the next update stop the worker and make them again. The last test covers turning a texture name
 * into a path.
 */
#include "render/SkyBoxes.h"

#include "tests/render/RecordingDirectX.h"
#include "tests/support/ScopedEnvironment.h"

namespace gfx = platform::gfx;

namespace
{

class SkyBoxesTest : public RecordingDirectX
{
protected:
    void Update(int minutes)
    {
        // Minutes run from midnight, while 6 and 18 are the hours of sunrise and sunset.
        sky.Update(*directX, [this] { return texture; }, [this] { ++workerStops; }, minutes, 6, 18);
    }

    cSkyBoxes sky;
    std::filesystem::path texture;
    int workerStops = 0;
};

TEST_F(SkyBoxesTest, OnlyTheSkiesWithWeightAreDrawnAndTheyAreMadeOnce)
{
    const int objects = directX->GetObjectCount();
    Update(12 * 60);
    // All three objects are made here though midday draws one sky, so the evening update adds
    // none.
    EXPECT_EQ(directX->GetObjectCount(), objects + 3);
    ASSERT_EQ(Device().draws.size(), 1u) << "midday: the day sky alone";
    EXPECT_EQ(Device().draws[0].type, gfx::PrimitiveType::TriangleStrip);
    EXPECT_EQ(Device().draws[0].primitiveCount, 8);

    Device().draws.clear();
    Update(18 * 60 + 60);
    EXPECT_EQ(Device().draws.size(), 2u) << "an hour after sunset: twilight and night";
    EXPECT_EQ(directX->GetObjectCount(), objects + 3);
    EXPECT_EQ(Device().renderStates[gfx::RenderState::ZWriteEnable], 1u) << "overlay mode ends with the sky";
    EXPECT_EQ(workerStops, 0);
}

TEST_F(SkyBoxesTest, BoxesReleasedByAResetAreMadeAgainAfterTheWorkerStops)
{
    Update(12 * 60);
    ASSERT_EQ(directX->ResetDevice(&window), 0);
    Update(12 * 60);
    EXPECT_EQ(workerStops, 1);
    EXPECT_TRUE(sky.Exists());
}

TEST_F(SkyBoxesTest, MarkedBoxesAreMadeAgainFromTheTextureOfThatTime)
{
    int asked = 0;
    // The comma operator counts the request and still returns the path.
    auto update = [&] { sky.Update(*directX, [&] { return ++asked, texture; }, [this] { ++workerStops; }, 720, 6, 18); };
    sky.MarkReleased(); // no boxes yet: nothing to mark
    update();
    update();
    EXPECT_EQ(asked, 1);

    sky.MarkReleased();
    update();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(workerStops, 1);
    EXPECT_TRUE(sky.Exists());
}

TEST_F(SkyBoxesTest, SkyTextureNamesStayInsideTheSkyFolder)
{
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
    std::filesystem::create_directories(folder.Path() / "sky");
    WriteTexture("sky/Clouds.bmp", 0x8080FF);
    // This file exists, so the empty path for ../secret.bmp cannot come from a missing file.
    WriteTexture("secret.bmp", 0);
    // The name matches in another case, and the result has the spelling on disk.
    EXPECT_EQ(SkyTexturePath("clouds.bmp"), folder.Path() / "sky" / "Clouds.bmp");
    EXPECT_EQ(SkyTexturePath("../secret.bmp"), std::filesystem::path());
    EXPECT_EQ(SkyTexturePath("missing.bmp"), std::filesystem::path());
}

} // namespace
