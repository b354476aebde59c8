#include "trains/SmokePuff.h"

#include "common/ProgramFolder.h"
#include "platform/core/Random.h"
#include "render/Device.h"
#include "render/TrackView.h"

namespace
{

constexpr float RiseDecay = 0.95f;
constexpr float Growth = 0.1f;

// One of a thousand steps from -0.1 to +0.0998.
float Drift()
{
    return static_cast<float>(platform::ProgramRandom().Next() % 1000 - 500) / 5000.0f;
}

} // namespace

cSmokePuff::cSmokePuff(float x, float y, float z, std::int32_t tag, float scale, float riseSpeed,
                       cLink* heldLink, float distance)
    : x(x), y(y), z(z), scale(scale), tag(tag), riseSpeed(riseSpeed), heldLink(heldLink), distance(distance)
{
}

bool cSmokePuff::Step(float dt)
{
    ++steps;
    if (heldLink == nullptr)
        z += riseSpeed * dt;
    // Decay, growth and drift go per step whatever the step's length.
    riseSpeed *= RiseDecay;
    scale += Growth;
    if (steps >= StepsPerStage)
    {
        steps = 0;
        if (++stage > LastStage)
            return true;
    }
    if (stage == 0)
        return false;
    x += Drift();
    y += Drift();
    if (heldLink == nullptr)
        z += Drift();
    return false;
}

int cSmokePuff::Render(xDirectX& device, const std::array<float, 3>& origin, int texture) const
{
    return device.DrawPuff(x - origin[0], z - origin[1], y - origin[2], scale, texture);
}

void SmokePuffs::Advance(float dt)
{
    std::erase_if(puffs_, [dt](const std::unique_ptr<cSmokePuff>& puff) { return puff->Step(dt); });
}

void SmokePuffs::Render(xDirectX& device, const std::array<float, 3>& origin, int texture) const
{
    for (const std::unique_ptr<cSmokePuff>& puff : puffs_)
        puff->Render(device, origin, texture);
}

void RenderSmoke(CTrackView& view)
{
    xDirectX* device = view.GetDevice();
    if (device == nullptr || view.GetSmokePuffs().Items().empty())
        return;
    // The cache hands back the index it already holds for the name.
    const int texture = device->GetTextureCache().Load(
        ResolveTexturePath(GetProgramFolder() + "/Textures/", "$smoke.bmp"), "$Smoke");
    view.GetSmokePuffs().Render(*device, view.GetRenderOrigin(), texture);
}
