#include "render/TrackView.h"

#include "app/TrackDoc.h"
#include "signalling/LeverFrame.h"

#include <cmath>

namespace
{

// Eye height above the ground in a signal box's operating floor.
constexpr float SignalBoxEyeHeight = 4.5f;

} // namespace

void CTrackView::OpenLeverFrame(cLeverFrame* frame, int mode)
{
    if (activeLeverFrame_ != nullptr && activeLeverFrame_ != frame)
    {
        cLeverFrame* leaving = activeLeverFrame_;
        activeLeverFrame_ = nullptr;
        leaving->CloseOperating();
    }
    activeLeverFrame_ = frame;
    if (frame == nullptr)
    {
        if (camera_.mode == ViewCamera::LeverFrame)
            camera_.mode = ViewCamera::PerspectivePlan;
        return;
    }
    frame->OpenOperating(this);
    SetFollowedTrain(nullptr);
    camera_.mode = ViewCamera::LeverFrame;
    // Each view mode looks out of another side of the box.
    camera_.yaw = (mode == 2 ? 0.5 : mode == 3 ? -0.5 : 0.0) * 3.141;
    camera_.pitch = -0.1;
    camera_.panAlong = 0.0f;
    camera_.panAcross = 0.0f;
    PlaceCameraInLeverFrame();
    Redraw();
}

void CTrackView::PlaceCameraInLeverFrame()
{
    float x = 0.0f;
    float y = 0.0f;
    activeLeverFrame_->GetPosition(x, y);
    x += camera_.panAlong;
    y += camera_.panAcross;
    float ground = activeLeverFrame_->GetHeight();
    if (document_ != nullptr)
        document_->GetTerrainHeight(x, y, ground);
    const float dx = static_cast<float>(std::sin(camera_.yaw) * std::cos(camera_.pitch) * 100.0);
    const float dy = static_cast<float>(std::cos(camera_.yaw) * std::cos(camera_.pitch) * 100.0);
    const float dheight = static_cast<float>(std::sin(camera_.pitch) * 100.0);
    SetCamera(x, ground + SignalBoxEyeHeight, y, dx, dheight, dy);
}
