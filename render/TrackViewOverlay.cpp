/*
 * Builds a textured ground mesh for the document's current overlay plan and draws it in the track
 * view. CreateOverlay lays a regular grid of vertices around the plan's middle and joins them with
 * indexed triangles. DrawOverlay only places that mesh against the render origin, and has it built
 * again once the render object reports itself released. Both work on overlay_, where null means
 * nothing is drawn, and on overlayOrigin_, which is set at build time.
 */
#include "render/TrackView.h"

#include "app/OverlayPlan.h"
#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "render/Device.h"
#include "render/RenderObject.h"

namespace
{

// The plan is draped over a grid of this many cells each way.
constexpr int OverlayCells = 100;
// One more vertex than cells each way, since a row of cells needs both its ends: 101 x 101 = 10201
// vertices. The highest index, 10200, fits the 16-bit indices.
constexpr int OverlayRow = OverlayCells + 1;
// Just above the ground, so that the plan shows through nothing.
constexpr float OverlayLift = -0.1f;
// Bytes per vertex, which must equal the size of OverlayVertex: eight floats of 4 bytes make 32.
constexpr int OverlayStride = 32;
constexpr std::uint32_t OverlayFormat = 0x112;

struct OverlayVertex
{
    float x, height, y;
    float nx, ny, nz;
    float u, v;
};

} // namespace

void CTrackView::CreateOverlay()
{
    // The old mesh goes first, so that the early returns below leave no outdated plan to draw.
    delete overlay_;
    overlay_ = nullptr;
    if (!overlayShown_ || !device_ || document_ == nullptr)
        return;
    const auto& plans = document_->GetOverlayPlans();
    const int current = document_->GetCurrentOverlay();
    if (current < 0 || static_cast<std::size_t>(current) >= plans.size() || !plans[current])
        return;
    const cOverlayPlan& plan = *plans[current];
    overlay_ = device_->NewObject();
    if (overlay_ == nullptr)
        return;
    overlayOrigin_ = {plan.x, plan.y, plan.elevation};

    void* data = nullptr;
    std::uint16_t* indices = nullptr;
    if (overlay_->CreateVertexBuffer(OverlayRow * OverlayRow, OverlayStride, OverlayFormat) != 0 ||
        overlay_->LockBuffer(data, -1) != 0 || data == nullptr ||
        overlay_->CreateIndexBuffer(OverlayCells * OverlayCells * 6) != 0 ||
        overlay_->LockIndexBuffer(indices) != 0 || indices == nullptr)
    {
        platform::ShowMessage("Error Allocating overlay buffer");
        return;
    }
    auto* vertices = static_cast<OverlayVertex*>(data);
    for (int j = 0; j <= OverlayCells; ++j)
    {
        for (int k = 0; k <= OverlayCells; ++k)
        {
            // Offsets run from minus half the size to plus half: with xSize 200, j = 0 gives -100,
            // j = 50 gives 0 and j = 100 gives 100.
            const auto x = static_cast<float>(j * plan.xSize / OverlayCells - plan.xSize / 2.0);
            const auto y = static_cast<float>(k * plan.ySize / OverlayCells - plan.ySize / 2.0);
            float height = static_cast<float>(plan.elevation);
            if (plan.atTerrainLevel != 0 &&
                !document_->GetTerrainHeight(static_cast<float>(plan.x) + x, static_cast<float>(plan.y) + y, height))
                height = 0.0f;
            vertices[j * OverlayRow + k] = {x,    height, y, 0.0f, 1.0f, 0.0f, static_cast<float>(j) / OverlayCells,
                                            1.0f - static_cast<float>(k) / OverlayCells};
        }
    }
    int n = 0;
    for (int l = 0; l < OverlayCells; ++l)
    {
        for (int m = 0; m < OverlayCells; ++m)
        {
            const auto a = static_cast<std::uint16_t>(OverlayRow * l + m);
            // Two triangles share the diagonal from corner a: for the first cell they are 0, 1,
            // 102 and 0, 102, 101. The whole grid comes to 60000 indices, or 20000 triangles.
            for (const int corner : {0, 1, OverlayRow + 1, 0, OverlayRow + 1, OverlayRow})
                indices[n++] = static_cast<std::uint16_t>(a + corner);
        }
    }
    overlay_->UnlockBuffer(-1);
    overlay_->UnlockIndexBuffer();
    overlay_->SetVertexCount(OverlayRow * OverlayRow);
    overlay_->SetIndexCount(n);
    overlay_->SetPrimitiveCount(n / 3);
    overlay_->SetPrimitiveType(static_cast<int>(platform::gfx::PrimitiveType::TriangleList));
    // Each plan's picture is its own texture.
    overlay_->SetTexture(plan.bitmapFile, plan.bitmapFile, 0);
}

void CTrackView::DrawOverlay()
{
    if (!overlayShown_ || overlay_ == nullptr)
        return;
    if (overlay_->IsReleased())
    {
        CreateOverlay();
        if (overlay_ == nullptr)
            return;
    }
    const std::array<float, 3>& origin = GetRenderOrigin();
    overlay_->SetPosition(static_cast<float>(overlayOrigin_[0]) - origin[0], OverlayLift - origin[1],
                          static_cast<float>(overlayOrigin_[1]) - origin[2]);
    overlay_->Render(-1, nullptr, nullptr, false, 0.0f);
}
