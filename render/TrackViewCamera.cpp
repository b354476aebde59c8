/*
 * Turns view keys into a camera mode, places the camera for that mode, and converts between screen
 * and world positions. SetCameraMode applies the key, sets the projection and then calls
 * PlaceCameraForMode, which hands over to the followed train, the lever frame or SetCamera.
 * SetCamera moves renderOrigin_ along with the camera, so device coordinates are relative to it
 * and both conversions must add or subtract it. Mind the order of the arrays: camera_.eye,
 * camera_.look and renderOrigin_ hold x, height, y, while focus_ holds x, y, height.
 */
#include "render/TrackView.h"

#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/TruncatedInt.h"
#include "render/Compass.h"
#include "render/Device.h"
#include "render/TrainCamera.h"
#include "render/ViewKeys.h"
#include "render/ViewWindow.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// A camera that moves further than this in one placement is somewhere new:
// the terrain and tree blocks around it are built afresh.
constexpr float FarJump = 5000.0f;
// Used to turn the cab angles of the stock from degrees into radians.
constexpr double Pi = std::numbers::pi;

} // namespace

// The key must be applied before the projection is chosen, because it sets both the mode and the
// distance that the orthographic view takes as its size.
void CTrackView::SetCameraMode(int key, int /*flags*/, int repeat)
{
    if (!device_)
        return;
    // What the pointer was over is elsewhere once the camera changes.
    pointerLabels_.clear();
    // The reduced edition's plan view scrolls with the window's bars.
    scrollBarsShown_ = CadetMode && key == '5';
    if (window_ != nullptr)
        window_->ShowScrollBars(scrollBarsShown_);
    // The narrowing makes codes above 127 negative, 187 becoming -69 for example. The case labels
    // for the OEM keys are cast the same way, and would not match without it.
    ApplyCameraKey(static_cast<std::int8_t>(key), repeat);

    if (camera_.mode == ViewCamera::Plan)
        device_->SetOrthoProjection(camera_.distance);
    else
        device_->UpdateProjection();
    PlaceCameraForMode();
    Invalidate();
}

void CTrackView::ApplyCameraKey(int key, int repeat)
{
    const bool reversed = followedTrain_ != nullptr && followedTrain_->IsVehicleReversed();
    switch (key)
    {
    case 0:
    case '1':
        ToggleCabView();
        break;
    case '2':
        camera_.mode = ViewCamera::Chase;
        // For a reversed vehicle the camera goes half a turn round: pi - 0.2 is about 2.94.
        camera_.yaw = reversed ? 2.94 : -0.2;
        camera_.pitch = -0.1;
        camera_.distance = 25.0f;
        if (paused_)
            CameraChanged = true;
        camera_.trackVelocity = {0, 0, 0};
        break;
    case '3':
        camera_.mode = ViewCamera::TrainBound;
        camera_.yaw = camera_.pitch = 0.0;
        if (paused_)
            CameraChanged = true;
        break;
    case '4':
        camera_.mode = ViewCamera::TrainRunby;
        camera_.yaw = camera_.pitch = 0.0;
        if (followedTrain_ == nullptr)
        {
            // With no train to run past, the camera stays where it is on the map and stands 2.5
            // above the terrain, or above zero when there is no document.
            camera_.mode = ViewCamera::FixedRunby;
            float ground = 0.0f;
            if (document_ != nullptr)
                document_->GetTerrainHeight(camera_.eye[0], camera_.eye[2], ground);
            camera_.eye[1] = ground + 2.5f;
        }
        break;
    case '5':
        camera_.mode = ViewCamera::Plan;
        camera_.yaw = camera_.pitch = 0.0;
        camera_.distance = 200.0f;
        break;
    case '6':
        camera_.mode = ViewCamera::PerspectivePlan;
        camera_.yaw = camera_.pitch = 0.0;
        camera_.distance = 200.0f;
        break;
    case '9':
        camera_.mode = ViewCamera::LeverFrame;
        camera_.pitch = -0.1;
        camera_.panAlong = camera_.panAcross = 0.0f;
        camera_.yaw = activeLeverFrame_ != nullptr ? activeLeverFrame_->GetDefaultCameraHeading() : 0.0;
        break;
    case vk::Prior:
        // The sign differs between cab and outside views, so the same key changes the pitch in
        // opposite directions in the two.
        camera_.pitch += camera_.IsCabMode() ? 0.02 : -0.02;
        CameraChanged = true;
        break;
    case vk::Next:
        camera_.pitch += camera_.IsCabMode() ? -0.02 : 0.02;
        CameraChanged = true;
        break;
    case vk::Up:
        // In the lever frame the arrows walk in steps of 0.2 along the heading: at yaw 0 the step
        // is (0, 0.2). Elsewhere shift tilts the camera, and without it the distance shrinks by
        // the repeat count.
        if (camera_.mode == ViewCamera::LeverFrame)
            PanLeverFrameCamera(static_cast<float>(std::sin(camera_.yaw) / 5),
                                static_cast<float>(std::cos(camera_.yaw) / 5));
        else if (shiftHeld_)
            camera_.pitch -= 0.02;
        else
            camera_.distance -= static_cast<float>(repeat);
        CameraChanged = true;
        break;
    case vk::Down:
        if (camera_.mode == ViewCamera::LeverFrame)
            PanLeverFrameCamera(static_cast<float>(-std::sin(camera_.yaw) / 5),
                                static_cast<float>(-std::cos(camera_.yaw) / 5));
        else if (shiftHeld_)
            camera_.pitch += 0.02;
        else
            camera_.distance += static_cast<float>(repeat);
        CameraChanged = true;
        break;
    case vk::Left:
        // With ctrl held the step is at right angles to the heading, (-0.2, 0) at yaw 0; otherwise
        // the key turns the camera.
        if (camera_.mode == ViewCamera::LeverFrame && ctrlHeld_)
            PanLeverFrameCamera(static_cast<float>(-std::cos(camera_.yaw) / 5),
                                static_cast<float>(std::sin(camera_.yaw) / 5));
        else
            camera_.yaw -= 0.1;
        CameraChanged = true;
        break;
    case vk::Right:
        if (camera_.mode == ViewCamera::LeverFrame && ctrlHeld_)
            PanLeverFrameCamera(static_cast<float>(std::cos(camera_.yaw) / 5),
                                static_cast<float>(-std::sin(camera_.yaw) / 5));
        else
            camera_.yaw += 0.1;
        CameraChanged = true;
        break;
    case vk::Add:
    case static_cast<std::int8_t>(vk::OemPlus):
        // The limit is tested before dividing, so a distance of 12 still becomes about 9.2, and
        // the next press leaves it there. Zooming out has no such limit.
        if (camera_.IsPlanMode() && camera_.distance > 10.0f)
            camera_.distance /= 1.3f;
        break;
    case vk::NumpadMinusCode:
    case static_cast<std::int8_t>(vk::OemMinus):
        if (camera_.IsPlanMode())
            camera_.distance *= 1.3f;
        break;
    default:
        // A key without a case of its own selects the first cab view.
        camera_.mode = ViewCamera::Cab;
        break;
    }
}

// Flips the mode first, then lets the stock overrule it. From the chase view the flip gives the
// first cab; from there it gives the second, which is kept only if the stock has the second pair
// of angles.
void CTrackView::ToggleCabView()
{
    // Between the first cab view and the second, which needs a model that
    // has one; without a train there is only the first.
    camera_.mode = camera_.mode == ViewCamera::Cab ? ViewCamera::SecondCab : ViewCamera::Cab;
    camera_.yaw = 0.0;
    camera_.pitch = 0.0;
    CameraChanged = true;
    const cLibraryEntry* stock = followedTrain_ != nullptr ? followedTrain_->GetLibraryEntry() : nullptr;
    if (stock != nullptr)
    {
        const bool second = camera_.mode == ViewCamera::SecondCab && stock->hasSecondCabPair != 0;
        // The angles are in degrees, the second cab's starting at index 2. A value of 9 gives a
        // pitch of about 0.157.
        camera_.pitch = stock->cabViewAngles[second ? 2 : 0] * Pi / 180.0;
        if (!second)
            camera_.mode = ViewCamera::Cab;
    }
    else
    {
        camera_.mode = ViewCamera::Cab;
    }
    camera_.cabLookAngle = 0.0f;
}

// The order of the tests matters: a followed train comes first, and the view down on the focus is
// what remains when no other case applies.
void CTrackView::PlaceCameraForMode()
{
    const std::uint8_t mode = camera_.mode;
    const bool trainBound = mode == ViewCamera::Chase || mode == 9 || mode == ViewCamera::TrainBound ||
                            camera_.IsCabMode() || mode == 7;
    // A running train places the camera in whatever mode is set. While paused it does so only for
    // the modes listed above, so a plan view can still be placed over the focus.
    if (followedTrain_ != nullptr && (!paused_ || trainBound))
    {
        // Placed by the followed train, so that a key moves its camera
        // while the layout is paused too.
        UpdateViewCamera(*this, *followedTrain_);
        return;
    }
    if (mode == ViewCamera::FixedRunby)
    {
        // Keeps the eye and looks level along the diagonal, a heading of pi / 4, until
        // UpdateRunbyCamera turns it to a passing train.
        SetCamera(camera_.eye[0], camera_.eye[1], camera_.eye[2], 100.0f, 0.0f, 100.0f);
        return;
    }
    if (mode == ViewCamera::LeverFrame)
    {
        // Placed from the active lever frame's signal box, when there is
        // one, which the view then centres on.
        if (const cSceneryItem* box =
                activeLeverFrame_ != nullptr ? activeLeverFrame_->GetSignalBox() : nullptr)
            SetViewCentre(box->GetX(), box->GetY(), 0.0f);
        PlaceLeverFrameCamera();
        return;
    }
    // Straight down from the given distance above the focus: at focus height 40 and distance 200
    // the eye is at 240.
    SetCamera(focus_[0], focus_[2] + camera_.distance, focus_[1], 0.0f, -100.0f, 0.0f);
}

void CTrackView::BringCameraOverFocus()
{
    if (!camera_.IsPlanMode())
        return;
    // The labels are placed in screen coordinates, which no longer fit once the camera moves.
    pointerLabels_.clear();
    PlaceCameraForMode();
}

// Takes the eye as a world position and the look as a direction from it, not as a target point.
// Does nothing without a device, so the stored eye and look then stay as they were.
void CTrackView::SetCamera(float x, float height, float y, float dx, float dheight, float dy)
{
    if (!device_)
        return;
    // Measured before camera_.eye is overwritten, since it compares the old place with the new
    // one. Height does not count.
    const float jump = std::hypot(x - camera_.eye[0], y - camera_.eye[2]);
    renderOrigin_ = {std::isnan(x) ? 20000.0f : x, 0.0f, std::isnan(y) ? 20000.0f : y};
    if (jump > FarJump)
        D3DResize();

    camera_.eye = {x, height, y};
    camera_.heading = std::atan2(double(dx), double(dy));
    // The horizontal position is zero because renderOrigin_ has just been moved to the camera.
    device_->SetCameraPosition(0.0, height, 0.0);
    if (dx != 0.0f || dheight != 0.0f || dy != 0.0f)
    {
        // Lengthens the look by the distance from the world origin: at x = 3000, y = 4000, s is
        // 50, so a look of 100 along x puts the target 5000 away.
        const double s = std::sqrt(double(x) * x + double(y) * y) / 100.0;
        double targetY = s * dy;
        // A camera looking straight down would have no up direction.
        if (dx == 0.0f && dy == 0.0f)
            targetY -= dheight / 100.0;
        device_->SetCameraTarget(s * dx, height + s * dheight, targetY);
        camera_.look = {dx, dheight, dy};
    }
    else
    {
        device_->SetCameraTarget(100.0, height, 0.0);
        camera_.look = {100.0f, 0.0f, 0.0f};
    }
    ShowCompass();
}

void CTrackView::ShowCompass()
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::ModeId),
                                          CompassText(camera_.look[0], camera_.look[2]));
}

void CTrackView::PlaceLeverFrameCamera()
{
    // Placed in the active lever frame's signal box; without one the view
    // looks down on the layout instead.
    if (activeLeverFrame_ == nullptr)
    {
        // Changes the mode only; the next PlaceCameraForMode can then place the camera above the
        // focus.
        camera_.mode = ViewCamera::PerspectivePlan;
        return;
    }
    PlaceCameraInLeverFrame();
}

// Turns the standing camera towards the given point only when it is nearer than the nearest so
// far, so among several trains the closest wins and one moving away is not tracked.
void CTrackView::UpdateRunbyCamera(float x, float height, float y, const void* vehicle)
{
    if (camera_.mode != ViewCamera::FixedRunby || followedTrain_ != nullptr)
        return;
    // Whole units only: after 120, a distance of 120.2 changes nothing and 119.9 turns the camera.
    // A given vehicle counts as distance 0, which beats any other and then holds until
    // ResetRunbyDistance.
    const float d =
        vehicle != nullptr ? 0.0f : std::trunc(std::hypot(x - camera_.eye[0], y - camera_.eye[2]));
    if (camera_.runbyLastDistance > d)
    {
        camera_.runbyLastDistance = d;
        SetCamera(camera_.eye[0], camera_.eye[1], camera_.eye[2], x - camera_.eye[0], height - camera_.eye[1],
                  y - camera_.eye[2]);
    }
}

void CTrackView::OnTrainReversed(CTrain* train)
{
    const cLibraryEntry* stock = train != nullptr ? train->GetLibraryEntry() : nullptr;
    // The look angle is mirrored, 30 becoming -30, and only for stock that has a look range.
    if (camera_.IsCabMode() && stock != nullptr && stock->hasLookRange != 0)
        camera_.cabLookAngle = -camera_.cabLookAngle;
}

// Starts the search for the nearest train again: any distance below 9999 can now turn the camera.
void CTrackView::ResetRunbyDistance()
{
    if (camera_.mode == ViewCamera::FixedRunby && followedTrain_ == nullptr)
        camera_.runbyLastDistance = 9999.0f;
}

void CTrackView::SelectChaseCamera()
{
    if (followedTrain_ != nullptr)
        SetCameraMode('2', 0, 0);
}

void CTrackView::GetCameraPosition(float& x, float& height, float& y) const
{
    x = camera_.eye[0];
    height = camera_.eye[1];
    y = camera_.eye[2];
}

// Gives the look direction relative to the eye, not a point in the world; add the camera position
// to get one.
void CTrackView::GetCameraTarget(float& x, float& height, float& y) const
{
    x = camera_.look[0];
    height = camera_.look[1];
    y = camera_.look[2];
}

// Exact comparison works here because SetCamera stores the direction unaltered and nudges only the
// device's target.
bool CTrackView::LooksStraightDown() const
{
    return camera_.look[0] == 0.0f && camera_.look[2] == 0.0f && camera_.look[1] < 0.0f;
}

// Finds the world point under a pixel, preferring track where it can. The outputs are left
// untouched without a device, and the return value is 0 on every path, so it tells the caller
// nothing.
int CTrackView::ScreenToGround(int screenX, int screenY, float& x, float& y, float& height)
{
    if (!device_)
        return 0;
    double px = 0, ph = 0, py = 0;
    device_->ScreenToWorld(px, ph, py, screenX, screenY);
    const float eyeHeight = camera_.eye[1] - renderOrigin_[1];
    const auto nodeHeightAt = [this](float atX, float atY, float& nodeHeight)
    {
        const cNode* node = document_ != nullptr ? document_->FindNearestNode(atX, atY, 1.0f) : nullptr;
        if (node != nullptr)
            nodeHeight = node->GetHeight();
        return node != nullptr;
    };

    // The ray from the eye through the point unprojected, met at a height.
    const double c = eyeHeight - ph;
    const auto pointAtHeight = [&](double h, float& outX, float& outY)
    {
        // The eye is at horizontal zero here, so scaling the point is enough. With the eye at 200
        // and the point at 100, height 0 gives t = 2, twice as far out. A level ray has c = 0 and
        // yields the spot below the eye.
        const double t = c != 0.0 ? (eyeHeight - h) / c : 0.0;
        outX = renderOrigin_[0] + static_cast<float>(px * t);
        outY = renderOrigin_[2] + static_cast<float>(py * t);
    };

    if (camera_.IsPlanMode())
    {
        // The perspective plan's ray runs from the eye through the point
        // unprojected; the orthographic plan's rays run parallel, from the
        // near plane to the far one, leaning as the camera does (it is never
        // quite straight down, or it would have no up direction), so the far
        // point lies metres off the ground point. Either is met at the focus
        // height.
        if (camera_.mode == ViewCamera::Plan)
        {
            double nx = 0, nh = 0, ny = 0;
            device_->ScreenToWorld(nx, nh, ny, screenX, screenY, 0.0);
            // The share of the way from near to far at which the focus height is met: from 190
            // down to -10 with the focus at 40, t is 150 / 200 = 0.75.
            const double t = nh != ph ? (nh - (focus_[2] - renderOrigin_[1])) / (nh - ph) : 0.0;
            x = renderOrigin_[0] + static_cast<float>(nx + (px - nx) * t);
            y = renderOrigin_[2] + static_cast<float>(ny + (py - ny) * t);
        }
        else
        {
            pointAtHeight(focus_[2], x, y);
        }
        float nodeHeight = 0.0f;
        height = nodeHeightAt(x, y, nodeHeight)     ? nodeHeight
                 : camera_.mode == ViewCamera::Plan ? 0.0f
                                                    : focus_[2];
        return 0;
    }

    // Down the ray from the eye, looking for track at the height reached.
    const int n = std::min(static_cast<int>(std::trunc(c)), 5000);
    for (int i = 0; i < n; ++i)
    {
        const double h = eyeHeight - i * c / n;
        float atX = 0, atY = 0, nodeHeight = 0;
        pointAtHeight(h, atX, atY);
        // The first match from the eye downwards wins, so nearer track hides track behind it. The
        // height returned is that of the ray, within 2 of the node's.
        if (nodeHeightAt(atX, atY, nodeHeight) && std::fabs(nodeHeight - h) < 2.0)
        {
            x = atX;
            y = atY;
            height = static_cast<float>(h);
            return 0;
        }
    }
    // No track was met, so the ray is taken to the focus height instead.
    pointAtHeight(focus_[2], x, y);
    height = focus_[2];
    return 0;
}

// The inverse of ScreenToGround's first step: the origin is subtracted before the device projects
// the point. Without a device the outputs keep the caller's values.
bool CTrackView::ProjectToScreen(float x, float y, float height, int& screenX, int& screenY,
                                 float& depth) const
{
    if (!device_)
        return false;
    double sx = 0, sy = 0, sz = 0;
    const bool onScreen = device_->WorldToScreen(x - renderOrigin_[0], height - renderOrigin_[1],
                                                 y - renderOrigin_[2], sx, sy, sz);
    // A point in the camera's plane projects to infinity, one at its eye to
    // no number: either lies off screen.
    screenX = platform::TruncatedInt(sx);
    screenY = platform::TruncatedInt(sy);
    depth = static_cast<float>(sz);
    return onScreen;
}

bool CTrackView::WorldToScreen(float x, float y, float height, int& screenX, int& screenY) const
{
    float depth = 0.0f;
    return ProjectToScreen(x, y, height, screenX, screenY, depth);
}

bool CTrackView::IsVisibleWithin(float x, float y, float height, float distance) const
{
    // Squared: the scene passes ask this of every node and link near the
    // camera, each frame.
    const double dx = double(x) - camera_.eye[0];
    const double dy = double(y) - camera_.eye[2];
    // The cheap test comes first and spares the projection for distant points. Height is ignored,
    // and a point exactly at the limit passes: offsets of 300 and 400 are within 500.
    if (dx * dx + dy * dy > double(distance) * distance)
        return false;
    int sx = 0, sy = 0;
    return WorldToScreen(x, y, height, sx, sy);
}
