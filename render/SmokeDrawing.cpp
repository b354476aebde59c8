#include "render/SmokeDrawing.h"

#include "common/ProgramFolder.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "trains/SmokePuff.h"

void RenderSmoke(CTrackView& view)
{
    xDirectX* device = view.GetDevice();
    if (device == nullptr || view.GetSmokePuffs().Items().empty())
        return;
    // The cache hands back the index it already holds for the name.
    const int texture = device->GetTextureCache().Load(
        ResolveTexturePath(GetProgramFolder() + "/Textures/", "$smoke.bmp"), "$Smoke");
    // Each puff with the device's shared puff mesh, relative to the render
    // origin (plan x, height, plan y).
    const std::array<float, 3>& origin = view.GetRenderOrigin();
    for (const std::unique_ptr<cSmokePuff>& puff : view.GetSmokePuffs().Items())
        device->DrawPuff(puff->x - origin[0], puff->z - origin[1], puff->y - origin[2], puff->scale, texture);
}
