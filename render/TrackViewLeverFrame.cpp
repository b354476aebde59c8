#include "render/TrackView.h"

#include "library/LibraryEntry.h"
#include "render/Device.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"

#include <cmath>

namespace
{

// The eye stands this high above the floor of a signal box; a box model
// without a floor height has it 2 m up.
constexpr float EyeAboveFloor = 1.7f;
constexpr float FloorWithoutModel = 2.0f;
constexpr std::uint8_t FloorParameter = 136;
// The box model's limits of the operating position: across the box, then
// along it.
constexpr std::uint8_t AcrossLowest = 132;
constexpr std::uint8_t AcrossHighest = 133;
constexpr std::uint8_t AlongLowest = 134;
constexpr std::uint8_t AlongHighest = 135;

} // namespace

platform::sound::SoundSlots* CTrackView::GetFrameSounds()
{
    xDirectX* device = GetDevice();
    return device != nullptr && device->SoundEnabled() ? &device->GetFrameSounds() : nullptr;
}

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
        // The eye was inside the box looking out level: the view goes back
        // to looking down on the layout from above.
        if (camera_.mode == ViewCamera::LeverFrame)
        {
            camera_.mode = ViewCamera::PerspectivePlan;
            SetCameraMode('6', 0, 1);
        }
        return;
    }
    frame->OpenOperating(this);
    // Its mark goes with it: a train still marked followed would take the
    // view back out of the box at its next step.
    StopFollowing();
    camera_.mode = ViewCamera::LeverFrame;
    // From inside the box the view is in perspective, whatever it was
    // before: a plan's flat projection would put every lever on one pixel.
    if (device_)
        device_->UpdateProjection();
    // The box model gives each view mode its place and heading; the
    // camera looks level from there.
    frame->GetCameraPreset(mode, camera_.panAcross, camera_.panAlong, camera_.yaw);
    camera_.pitch = 0.0;
    PlaceCameraInLeverFrame();
    Redraw();
}

void CTrackView::PanLeverFrameCamera(float along, float across)
{
    if (activeLeverFrame_ == nullptr)
    {
        camera_.mode = ViewCamera::Plan;
        return;
    }
    const cLibraryEntry* model = activeLeverFrame_->GetSignalBoxModel();
    if (activeLeverFrame_->GetSignalBox() == nullptr || model == nullptr)
        return;
    // The operating position stays inside the box: a step that would leave
    // it is not taken.
    const float newAlong = camera_.panAlong + along;
    const float newAcross = camera_.panAcross + across;
    if (newAlong < model->GetParam(AlongLowest, 0.0f) || newAlong > model->GetParam(AlongHighest, 0.0f) ||
        newAcross < model->GetParam(AcrossLowest, 0.0f) || newAcross > model->GetParam(AcrossHighest, 0.0f))
        return;
    camera_.panAlong = newAlong;
    camera_.panAcross = newAcross;
}

void CTrackView::PlaceCameraInLeverFrame()
{
    cSceneryItem* box = activeLeverFrame_->GetSignalBox();
    if (box == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
    box->GetPosition(x, y, height);
    const cLibraryEntry* model = activeLeverFrame_->GetSignalBoxModel();
    height += (model != nullptr ? model->GetParam(FloorParameter, 0.0f) : FloorWithoutModel) + EyeAboveFloor;
    const double angle = box->GetAngle();
    x += static_cast<float>(std::cos(angle) * camera_.panAlong + std::sin(angle) * camera_.panAcross);
    y += static_cast<float>(-std::sin(angle) * camera_.panAlong + std::cos(angle) * camera_.panAcross);
    const double facing = angle + camera_.yaw;
    SetCamera(x, height, y, static_cast<float>(100.0 * std::sin(facing)),
              static_cast<float>(-100.0 * std::sin(camera_.pitch)),
              static_cast<float>(100.0 * std::cos(facing)));
}
