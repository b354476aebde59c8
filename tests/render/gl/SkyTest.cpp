/*
 * Checks that the sky's colour follows the time of day. SetUp aims a level camera along +z and
 * writes a small banded texture; SkyAhead then draws the sky for a given minute of the day and
 * returns the pixel at the centre of the picture. The test compares that pixel with the day and
 * night band colours.
 */
#include "common/BitmapFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/SkyBoxes.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace gfx = platform::gfx;

namespace
{

constexpr std::uint32_t DayBlue = 0xFF60A0FF;
constexpr std::uint32_t NightBlue = 0xFF101040;

// The sky seen straight ahead on the OpenGL back end, from a texture of four
// bands: unused, day, twilight and night from the top.
class SkyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = CreateOffscreenSurface(96, 96);
        ASSERT_TRUE(window) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        directX = std::make_unique<xDirectX>();
        ASSERT_EQ(directX->Create(factory, window.get()), 0);
        directX->UpdateProjection();
        directX->SetCameraPosition(0, 2, 0);
        directX->SetCameraTarget(0, 2, 10);

        const std::uint32_t bands[4] = {0xFFFFFF, DayBlue & 0xFFFFFF, 0xFF8000, NightBlue & 0xFFFFFF};
        platform::Bitmap bitmap(4, 16, 24);
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                std::uint8_t* pixel = bitmap.Row(y) + 3 * x;
                // Bitmap rows run from the bottom of the picture.
                const std::uint32_t rgb = bands[3 - y / 4];
                pixel[0] = rgb & 0xFF;
                pixel[1] = (rgb >> 8) & 0xFF;
                pixel[2] = (rgb >> 16) & 0xFF;
            }
        }
        texture = folder.Path() / "sky.bmp";
        ASSERT_TRUE(SaveBitmapFile(bitmap, texture.string()));
    }

    void TearDown() override
    {
        // The sky is released before the device it was drawn on.
        sky.Delete();
        directX.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    std::uint32_t SkyAhead(int minutes)
    {
        EXPECT_EQ(directX->BeginFrame(), 0);
        // The sky is drawn by Update itself, so the call must stand between BeginFrame and
        // EndFrame. Noon is passed as 720 minutes and midnight as 0.
        sky.Update(*directX, texture, [] {}, minutes, 6, 18);
        EXPECT_EQ(directX->EndFrame(), 0);
        return ReadPixel(*window, 48, 48);
    }

    platform::ScriptedHost host;
    TemporaryFolder folder;
    std::unique_ptr<gfx::EglSurface> window;
    gfx::GlDeviceFactory factory;
    std::unique_ptr<xDirectX> directX;
    cSkyBoxes sky;
    std::filesystem::path texture;
};

TEST_F(SkyTest, NoonShowsTheDaySkyAndMidnightTheNightSky)
{
    EXPECT_PRED3(ColourWithin, SkyAhead(12 * 60), DayBlue, 24);
    EXPECT_PRED3(ColourWithin, SkyAhead(0), NightBlue, 24);
}

} // namespace
