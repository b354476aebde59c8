/*
 * Drives the lighting, fog, clip plane and built-in mesh calls of xDirectX and reads back what
 * reached a recording device. The fixture's directX takes the calls, and Device() exposes the
 * lights, render states, clip planes and draws they left, so the tests compare numbers and not
 * pictures. Light 0 is the sun, light 1 the fill light, and created lights start at index 5. The
 * last test makes an xDirectX without a device and checks what the same kinds of call return
 * there.
 */
#include "tests/render/RecordingDirectX.h"

#include <bit>
#include <cmath>

namespace gfx = platform::gfx;

namespace
{

class DeviceLightingTest : public RecordingDirectX
{
protected:
    // Hardness belongs to the class and not to directX, so a value left by one test would dim the
    // sun in the next.
    ~DeviceLightingTest() override { xDirectX::SetLightHardness(0); }

    std::uint32_t State(gfx::RenderState state) { return Device().renderStates[state]; }
    // Float states are stored as their 32-bit pattern, so the bits are reinterpreted. Converted as
    // a number, a fog start of 5000.0 would read 1167867904.
    float FloatState(gfx::RenderState state) { return std::bit_cast<float>(State(state)); }
};

TEST_F(DeviceLightingTest, SunFollowsBrightnessDarknessAndHardness)
{
    struct Case
    {
        float brightness;
        int ambient;
        int darkness;
        int hardness;
        float diffuse;
        std::uint32_t ambientState;
    };
    // Darkness scales the ambient but hardness does not: in the third row 100 x 0.5 gives 50,
    // which is 0x32 in each colour byte. In the last row 300 keeps its low byte, 300 - 256 = 44 =
    // 0x2C, with no carry into the neighbouring colour.
    const Case cases[] = {
        {1.0f, 200, 0, 0, 1.0f, 0xFFC8C8C8},   // full daylight
        {1.0f, 200, 100, 0, 0.0f, 0xFF000000}, // darkness 100: black
        {0.8f, 100, 50, 50, 0.2f, 0xFF323232}, // 0.8 x 0.5 x 0.5
        {1.0f, 300, 0, 0, 1.0f, 0xFF2C2C2C},   // grey masked to a byte
    };
    for (const Case& c : cases)
    {
        // The hardness goes in first, because the SetSunLight call below works out the colour with
        // it.
        xDirectX::SetLightHardness(c.hardness);
        directX->SetSunLight(c.brightness, 0.0f, 0.0f, c.ambient, c.darkness);
        const gfx::Light& sun = Device().lights[0];
        EXPECT_EQ(sun.type, gfx::LightType::Directional);
        EXPECT_FLOAT_EQ(sun.diffuse.r, c.diffuse) << c.darkness << " " << c.hardness;
        EXPECT_FLOAT_EQ(sun.diffuse.b, c.diffuse);
        EXPECT_EQ(State(gfx::RenderState::Ambient), c.ambientState) << c.ambient << " " << c.darkness;
        EXPECT_TRUE(Device().lightsEnabled[0]);
        EXPECT_EQ(State(gfx::RenderState::Lighting), 1u);
    }
}

TEST_F(DeviceLightingTest, SunShinesFromItsAzimuthAndElevation)
{
    // Due south at 30 degrees up: the light points north and down.
    const float elevation = 3.14159265f / 6;
    directX->SetSunLight(1.0f, 3.14159265f, elevation, 0, 0);
    const gfx::Vector3 direction = directX->GetSunDirection();
    // The sine of 30 degrees is 0.5, hence the fall of 0.5, and the cosine, about 0.866, is left
    // for the level part. The tolerance covers pi rounded to a float.
    EXPECT_NEAR(direction.x, 0.0f, 1e-6);
    EXPECT_NEAR(direction.y, -0.5f, 1e-6);
    EXPECT_NEAR(direction.z, std::cos(elevation), 1e-6);
    EXPECT_EQ(Device().lights[0].direction, direction);

    // Darkness keeps the sun where it is and dims it.
    directX->SetDarkness(75);
    EXPECT_EQ(directX->GetDarkness(), 75);
    EXPECT_EQ(directX->GetSunDirection(), direction);
    // Darkness 75 leaves 1.0 x 0.25. SetDarkness updates the device's light itself, with no second
    // SetSunLight call.
    EXPECT_FLOAT_EQ(Device().lights[0].diffuse.g, 0.25f);
}

TEST_F(DeviceLightingTest, FillLightIsSetOnlyWhenItChanges)
{
    directX->SetFillLight(40);
    // The level is a percentage: 40 becomes 0.4 in both colours.
    EXPECT_FLOAT_EQ(Device().lights[1].diffuse.r, 0.4f);
    EXPECT_FLOAT_EQ(Device().lights[1].ambient.r, 0.4f);
    EXPECT_EQ(Device().lights[1].direction, gfx::Vector3(0, -1, 0));
    EXPECT_TRUE(Device().lightsEnabled[1]);

    // The device's record is altered by hand so that a write would show: a second setting of 40
    // would bring back 0.4.
    Device().lights[1].diffuse.r = 0.9f;
    directX->SetFillLight(40);
    EXPECT_FLOAT_EQ(Device().lights[1].diffuse.r, 0.9f) << "the same value does nothing";

    directX->SetFillLight(0);
    EXPECT_FALSE(Device().lightsEnabled[1]);
}

TEST_F(DeviceLightingTest, ObjectLightsTakeIndicesFiveToTwentyTwo)
{
    // With nothing freed in between, the indices come in rising order, 18 in all. After that 0
    // means failure, which cannot be mistaken for a created light because light 0 is the sun.
    for (int expected = 5; expected <= 22; ++expected)
        EXPECT_EQ(directX->CreateLight(gfx::LightType::Spot), expected);
    EXPECT_EQ(directX->CreateLight(gfx::LightType::Spot), 0) << "all in use";

    // Disabling frees the index. The other 17 are still taken, so the next CreateLight has to
    // return 9.
    directX->DisableLight(9);
    EXPECT_EQ(directX->PlaceLight(9, 1, 2, 3, 0, 0, 1), gfx::result::Fail) << "a disabled light stays put";
    EXPECT_EQ(directX->CreateLight(gfx::LightType::Point), 9);
    // This refers to the device's own record, so the checks after the later calls see the new
    // values without fetching it again.
    const gfx::Light& light = Device().lights[9];
    EXPECT_FLOAT_EQ(light.diffuse.r, 0.3f);
    EXPECT_FLOAT_EQ(light.ambient.r, 0.2f);
    EXPECT_FLOAT_EQ(light.attenuation1, 0.02f);
    EXPECT_FLOAT_EQ(light.phi, 0.6282f);

    EXPECT_EQ(directX->PlaceLight(9, 1, 2, 3, 0, 0, 1), gfx::result::Ok);
    directX->SetLightColours(9, 1, 0.5f, 0, 0.1f, 0.1f, 0.1f, 0, 0, 0);
    directX->SetLightCone(9, 50, 0.4f, 0.2f, 2);
    EXPECT_EQ(light.position, gfx::Vector3(1, 2, 3));
    EXPECT_EQ(light.direction, gfx::Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(light.diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(light.range, 50);
    EXPECT_FLOAT_EQ(light.phi, 0.4f);
    EXPECT_FLOAT_EQ(light.theta, 0.2f);
}

TEST_F(DeviceLightingTest, FogRunsFromTenThousandToFiftyThousandOverDensity)
{
    directX->SetFog(2, 0xFF80A0B0);
    EXPECT_EQ(State(gfx::RenderState::FogEnable), 1u);
    EXPECT_EQ(State(gfx::RenderState::FogColor), 0xFF80A0B0u);
    EXPECT_EQ(State(gfx::RenderState::FogVertexMode), gfx::fog_mode::Linear);
    // Density divides both distances: 10000 / 2 = 5000 and 50000 / 2 = 25000. Density 0 has no
    // such distance and turns fog off.
    EXPECT_FLOAT_EQ(FloatState(gfx::RenderState::FogStart), 5000.0f);
    EXPECT_FLOAT_EQ(FloatState(gfx::RenderState::FogEnd), 25000.0f);
    directX->SetFog(0, 0);
    EXPECT_EQ(State(gfx::RenderState::FogEnable), 0u);
}

TEST_F(DeviceLightingTest, ClipPlanePassesThroughItsPointFacingItsAngle)
{
    directX->SetClipPlane(10, 20, 0, 0);
    const gfx::Plane plane = Device().clipPlanes[0];
    // A point is kept where ax + by + cz + d is at least 0. Angle 0 faces along +z, so d = -(10 x
    // 0 + 20 x 1) = -20.
    EXPECT_FLOAT_EQ(plane[0], 0.0f);
    EXPECT_FLOAT_EQ(plane[2], 1.0f);
    EXPECT_FLOAT_EQ(plane[3], -20.0f) << "points with z below 20 are cut away";
    // The state is a bit mask, and bit 0 stands for plane 0.
    EXPECT_EQ(State(gfx::RenderState::ClipPlaneEnable), 1u);
    directX->DisableClipPlane();
    EXPECT_EQ(State(gfx::RenderState::ClipPlaneEnable), 0u);
}

TEST_F(DeviceLightingTest, BuiltInMeshesAreMadeOnceAndDrawn)
{
    EXPECT_EQ(directX->BuildMarkerObjects(), 0);
    xObject* arrow = directX->GetMarkerObject(true);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetPrimitiveCount(), 18);
    EXPECT_NE(directX->GetMarkerObject(false), arrow);
    // Counted after the markers are built, so the rise checked below comes from the puffs and the
    // rectangle.
    const int objects = directX->GetObjectCount();

    EXPECT_EQ(directX->DrawMarker(1, 2, 3, 0.5, false), 0);
    // The two puffs differ in their fourth argument yet share one mesh.
    EXPECT_EQ(directX->DrawPuff(0, 0, 0, 2.0, 0), 0);
    EXPECT_EQ(directX->DrawPuff(0, 0, 0, 1.0, 0), 0);
    EXPECT_EQ(directX->DrawScreenRect(10, 10, 50, 30, 0xFF00FF00), 0);
    EXPECT_EQ(directX->GetObjectCount(), objects + 2) << "one puff and one rectangle";
    ASSERT_EQ(Device().draws.size(), 4u);
    EXPECT_EQ(Device().draws[0].primitiveCount, 18);
    EXPECT_EQ(Device().draws[1].primitiveCount, 10);
    EXPECT_EQ(Device().draws[3].type, gfx::PrimitiveType::TriangleStrip);
    EXPECT_FLOAT_EQ(Device().draws[0].world[3][1], 2.5f) << "the arrow floats half a metre up";

    // A reset drops them; they are made again on their next use.
    ASSERT_EQ(directX->ResetDevice(&window), 0);
    // Five objects go: the puff, the rectangle and three marker objects, so objects + 2 - 5. The
    // next DrawMarker makes those three again, which brings the count back to objects.
    EXPECT_EQ(directX->GetObjectCount(), objects - 3);
    EXPECT_EQ(directX->DrawMarker(1, 2, 3, 0.5, true), 0);
    EXPECT_EQ(directX->GetObjectCount(), objects);
}

TEST(DeviceWithoutWindowTest, LightsFogAndMeshesDoNothing)
{
    // Create is not called, so there is no device. The calls without a result simply have to
    // return.
    xDirectX directX;
    directX.SetSunLight(1, 0, 0, 100, 0);
    directX.SetFog(2, 0);
    EXPECT_EQ(directX.CreateLight(gfx::LightType::Point), 0);
    EXPECT_EQ(directX.PlaceLight(5, 0, 0, 0, 0, 0, 1), gfx::result::Fail);
    EXPECT_EQ(directX.BuildMarkerObjects(), -1);
    EXPECT_EQ(directX.DrawPuff(0, 0, 0, 1, 0), -1);
    EXPECT_EQ(directX.DrawScreenRect(0, 0, 1, 1, 0), -1);
}

} // namespace
