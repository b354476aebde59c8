#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gfx = platform::gfx;

namespace
{

constexpr double HalfPi = 1.5707963267948966;

// The built-in red arrow seen from above on the OpenGL back end, lit by the
// scene's lights.
class SceneLightingTest : public ::testing::Test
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
        directX->SetCameraPosition(0, 12, 0.01);
        directX->SetCameraTarget(0, 0, 0);
        directX->SetClearColour(0xFF0000FF);
    }

    void TearDown() override
    {
        directX.reset();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // Red of the arrow's head in the middle of the picture.
    int HeadRed()
    {
        EXPECT_EQ(directX->BeginFrame(), 0);
        EXPECT_EQ(directX->DrawMarker(0, 0, 0, 0, false), 0);
        EXPECT_EQ(directX->EndFrame(), 0);
        double sx, sy, sz;
        EXPECT_TRUE(directX->WorldToScreen(0, 0.5, 1, sx, sy, sz));
        const std::uint32_t pixel = ReadPixel(*window, int(sx), int(sy));
        EXPECT_EQ(pixel & 0xFF, 0u) << "the arrow covers the blue background";
        return int((pixel >> 16) & 0xFF);
    }

    platform::ScriptedHost host;
    std::unique_ptr<gfx::EglSurface> window;
    gfx::GlDeviceFactory factory;
    std::unique_ptr<xDirectX> directX;
};

TEST_F(SceneLightingTest, SunFromAboveLightsTheArrowAndDarknessBlacksItOut)
{
    directX->SetSunLight(1.0f, 0.0f, float(HalfPi), 0, 0);
    EXPECT_GT(HeadRed(), 200);
    directX->SetDarkness(100);
    EXPECT_LT(HeadRed(), 10);
}

TEST_F(SceneLightingTest, NearestObjectLightsAreTheOnesBound)
{
    // No sun and no ambient: only object lights show the arrow. Eight far
    // lights fill the eight slots first; the nearest, made last, must still
    // light the arrow.
    directX->SetSunLight(1.0f, 0.0f, float(HalfPi), 0, 100);
    for (int i = 0; i < 8; ++i)
    {
        const int light = directX->CreateLight(gfx::LightType::Point);
        ASSERT_NE(light, 0);
        directX->PlaceLight(light, 2000.0 + i, 1000, 0, 0, -1, 0);
    }
    const int lowFar = HeadRed();
    const int near = directX->CreateLight(gfx::LightType::Point);
    directX->PlaceLight(near, 0, 3, 1, 0, -1, 0);
    EXPECT_GT(HeadRed(), lowFar + 100);
}

} // namespace
