/*
 * Sets the lights, the fog and the clip plane of the device. The sun has light 0, the fill light
 * has light 1, and lamps and headlights share a pool of indices in which an enabled light counts
 * as taken. The sun's last values are remembered so that a change of darkness can set it again
 * without its caller. Object lights are changed by reading the light back from the device,
 * altering some fields and writing it again, so the device holds their only copy.
 */
#include "render/Device.h"

#include "app/ProgramSettings.h"

#include <cmath>

namespace gfx = platform::gfx;

namespace
{

constexpr int SunLight = 0;
constexpr int FillLight = 1;
// Both ends are included, which makes room for 18 object lights.
constexpr int FirstObjectLight = 5;
constexpr int LastObjectLight = 22;

// From the lighting preferences; 0 until they are read.
int lightHardness = 0;

gfx::Colour Grey(float level, float alpha = 0.0f)
{
    return {level, level, level, alpha};
}

} // namespace

void xDirectX::SetSunLight(float brightness, float azimuth, float elevation, int ambient, int darkness)
{
    if (!device_)
        return;
    // Kept for SetDarkness, which sets the sun again from these. The darkness itself is not stored
    // here, so each caller has to pass the level it wants.
    sunBrightness_ = brightness;
    sunAzimuth_ = azimuth;
    sunElevation_ = elevation;
    sunAmbient_ = ambient;

    const float softness = 1.0f - static_cast<float>(lightHardness) / 100.0f;
    gfx::Light sun;
    sun.type = gfx::LightType::Directional;
    // Hardness and darkness both dim the sun: brightness 1 with hardness 40 and darkness 50 gives
    // 0.6 * 0.5 = 0.3. The ambient level below follows darkness only.
    sun.diffuse = Grey(brightness * softness * static_cast<float>(100 - darkness) / 100.0f);
    // Points from the sun to the scene. The midday sun, azimuth pi and elevation pi / 4, gives
    // about (0, -0.707, 0.707): downwards and towards +z.
    const gfx::Vector3 towards(-std::sin(azimuth) * std::cos(elevation), -std::sin(elevation),
                               -std::cos(azimuth) * std::cos(elevation));
    const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
    sun.direction = length > 0.0f ? towards / length : towards;
    sunDirection_ = sun.direction;
    sun.range = 1000.0f;
    device_->SetLight(SunLight, sun);
    device_->LightEnable(SunLight, true);
    device_->SetRenderState(gfx::RenderState::Lighting, 1);

    // One grey level for all three channels: ambient 100 at darkness 50 gives 50, so 0xFF323232.
    // The mask keeps the level inside one byte, or it would spill into the next channel.
    const std::uint32_t grey = static_cast<std::uint32_t>((100 - darkness) * ambient / 100) & 0xFF;
    device_->SetRenderState(gfx::RenderState::Ambient, 0xFF000000u + grey * 0x10000u + grey * 0x100u + grey);
}

void xDirectX::SetDarkness(int darkness)
{
    if (!device_)
        return;
    // Repeats the last SetSunLight with the new level. Before the first one the stored values are
    // zero, which gives a black sun and no ambient light.
    SetSunLight(sunBrightness_, sunAzimuth_, sunElevation_, sunAmbient_, darkness);
    darkness_ = darkness;
}

void xDirectX::SetFillLight(int percent)
{
    // An unchanged percentage costs no device calls. fillLight_ starts at 0, which matches a light
    // that is off.
    if (!device_ || percent == fillLight_)
        return;
    if (percent > 0)
    {
        gfx::Light fill;
        fill.type = gfx::LightType::Directional;
        fill.diffuse = Grey(static_cast<float>(percent) / 100.0f);
        // Ambient as strong as diffuse, so faces turned away from the light are brightened too.
        fill.ambient = fill.diffuse;
        fill.direction = {0.0f, -1.0f, 0.0f};
        fill.range = 1000.0f;
        device_->SetLight(FillLight, fill);
        device_->LightEnable(FillLight, true);
    }
    else
    {
        device_->LightEnable(FillLight, false);
    }
    fillLight_ = percent;
}

void xDirectX::SetLightHardness(int percent)
{
    // Shared by every device and read only in SetSunLight, so the sun changes with the next call
    // of that. The copy in ProgramSettings keeps the preference in step.
    lightHardness = percent;
    ProgramSettings.LightHardness = percent;
}

int xDirectX::CreateLight(gfx::LightType type)
{
    if (!device_)
        return 0;
    gfx::Light light;
    light.type = type;
    light.diffuse = Grey(0.3f);
    light.specular = Grey(0.3f);
    light.ambient = Grey(0.2f);
    light.direction = {0.0f, -1.0f, 0.0f};
    light.range = 100.0f;
    light.falloff = 1.0f;
    light.attenuation1 = 0.02f;
    // Inner and outer cone angles in radians, about 18 and 36 degrees.
    light.theta = 0.3141f;
    light.phi = 0.6282f;
    // Index 0 is the sun and is never handed out: 0 means no light.
    for (int index = FirstObjectLight; index <= LastObjectLight; ++index)
    {
        // An index is free when its light is off. DisableLight therefore gives the index back, and
        // its former owner must not use it again, as the next CreateLight may hand it to another.
        if (device_->IsLightEnabled(index))
            continue;
        device_->SetLight(index, light);
        device_->LightEnable(index, true);
        return index;
    }
    return 0;
}

void xDirectX::SetLightColours(int index, float diffuseRed, float diffuseGreen, float diffuseBlue, float ambientRed,
                               float ambientGreen, float ambientBlue, float specularRed, float specularGreen,
                               float specularBlue)
{
    if (!device_)
        return;
    // Read, change and write back, so position, cone and the alpha values survive. The index must
    // come from a successful CreateLight: the 0 it returns on failure is the sun's own index.
    gfx::Light light = device_->GetLight(index);
    light.diffuse = {diffuseRed, diffuseGreen, diffuseBlue, light.diffuse.a};
    light.ambient = {ambientRed, ambientGreen, ambientBlue, light.ambient.a};
    light.specular = {specularRed, specularGreen, specularBlue, light.specular.a};
    device_->SetLight(index, light);
}

void xDirectX::SetLightCone(int index, float range, float outerAngle, float innerAngle, float falloff)
{
    if (!device_)
        return;
    gfx::Light light = device_->GetLight(index);
    light.range = range;
    light.phi = outerAngle;
    light.theta = innerAngle;
    light.falloff = falloff;
    device_->SetLight(index, light);
}

gfx::Result xDirectX::PlaceLight(int index, double x, double y, double z, double dx, double dy, double dz)
{
    // A light that was given up is refused here instead of being moved.
    if (!device_ || !device_->IsLightEnabled(index))
        return gfx::result::Fail;
    gfx::Light light = device_->GetLight(index);
    light.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    light.direction = {static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)};
    device_->SetLight(index, light);
    device_->LightEnable(index, true);
    return gfx::result::Ok;
}

void xDirectX::DisableLight(int index)
{
    if (device_)
        device_->LightEnable(index, false);
}

void xDirectX::SetFog(int density, std::uint32_t colour)
{
    if (!device_)
        return;
    // Caught first, as the distances below divide by the density.
    if (density == 0)
    {
        device_->SetRenderState(gfx::RenderState::FogEnable, 0);
        return;
    }
    device_->SetRenderState(gfx::RenderState::FogEnable, 1);
    device_->SetRenderState(gfx::RenderState::FogColor, colour);
    device_->SetRenderState(gfx::RenderState::FogVertexMode, gfx::fog_mode::Linear);
    // The state takes a 32-bit value but means a float, so the bits are passed on unchanged; a
    // plain cast would store the whole number instead. Density 10 gives fog from 1000 to 5000, and
    // a higher density brings it closer.
    device_->SetRenderState(gfx::RenderState::FogStart, std::bit_cast<std::uint32_t>(10000.0f / density));
    device_->SetRenderState(gfx::RenderState::FogEnd, std::bit_cast<std::uint32_t>(50000.0f / density));
}

void xDirectX::SetClipPlane(double x, double z, double angle, double tilt)
{
    if (!device_)
        return;
    double nx = std::sin(angle);
    double ny = std::sin(tilt);
    double nz = std::cos(angle);
    // The squares of nx and nz add up to 1, so the length is at least 1 and the divisions are
    // always possible.
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= length;
    ny /= length;
    nz /= length;
    // The last term puts the plane through (x, 0, z). Angle 0 and tilt 0 at z = 20 give (0, 0, 1,
    // -20), which is positive for points beyond z = 20.
    const gfx::Plane plane = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz),
                              static_cast<float>(-(nx * x + nz * z))};
    device_->SetClipPlane(0, plane);
    device_->SetRenderState(gfx::RenderState::ClipPlaneEnable, 1);
}

void xDirectX::DisableClipPlane()
{
    // The state is read first, so calls while no plane is active change nothing.
    if (device_ && device_->GetRenderState(gfx::RenderState::ClipPlaneEnable) != 0)
        device_->SetRenderState(gfx::RenderState::ClipPlaneEnable, 0);
}
