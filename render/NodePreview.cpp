/*
 * Draws small pictures of one node and its links, either in 3D through the view's device or as
 * flat lines on a canvas. The 3D previews borrow the view's own camera: a PreviewCamera on the
 * stack moves it and the render origin to the focus, the links, markers and signal model are drawn
 * in coordinates round that focus, and its destructor puts the view back on return. So everything
 * of a 3D preview has to be drawn while that object lives. The flat preview moves no camera; it
 * projects points as the view stands and shifts them on the canvas.
 */
#include "render/NodePreview.h"

#include "network/Link.h"
#include "network/Node.h"
#include "platform/draw2d/Canvas.h"
#include "render/Device.h"
#include "render/LinkDrawing.h"
#include "render/RenderObject.h"
#include "render/TrackView.h"
#include "render/ViewCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{

constexpr double PreviewDistance = 10.0;
constexpr double PlanPreviewDistance = 25.0;
constexpr double PlanEyeHeight = 50.0;
constexpr double PlanEyeBack = 1.0;
constexpr float LongestPreviewLink = 30.0f;
constexpr float PointsFocusAhead = 6.0f;
constexpr double RouteArrowOffset = 5.0;
constexpr double OtherArrowOffset = 7.5;
constexpr double FarNodePenWidth = 2.0;
constexpr double ArrowPenWidth = 3.0;
// The flat preview's arrow is a fortieth of the camera distance long.
constexpr double ArrowScale = 40.0;

// Puts the view's camera on a point for the length of a preview and gives
// back the camera and render origin it found.
class PreviewCamera
{
public:
    // `distance` along the kept eye-to-target direction from the focus, or
    // from above in plan mode.
    PreviewCamera(CTrackView& view, float x, float y, float height, double distance)
        : view_(view), device_(*view.GetDevice()), origin_(view.GetRenderOrigin()),
          plan_(view.GetCabViewMode() == ViewCamera::Plan)
    {
        // The eye and target are read before anything moves, as the destructor gives back these
        // values and the direction of the preview is taken from them.
        device_.GetCameraPosition(eye_[0], eye_[1], eye_[2]);
        device_.GetCameraTarget(target_[0], target_[1], target_[2]);
        std::array<double, 3> direction{target_[0] - eye_[0], target_[1] - eye_[1], target_[2] - eye_[2]};
        // Plan mode ignores both the kept direction and the distance asked for. (0, -50, 1) has a
        // length of about 50.01, so at 25 m the eye ends up at about (0, 25, -0.5). The slight
        // tilt keeps the line of sight from being exactly vertical.
        if (plan_)
        {
            direction = {0.0, -PlanEyeHeight, PlanEyeBack};
            distance = PlanPreviewDistance;
            device_.SetOrthoProjection(PlanPreviewDistance);
        }
        const double length = std::hypot(direction[0], direction[1], direction[2]);
        // With eye and target on the same point there is no direction; the zero vector is kept
        // rather than divided by zero.
        if (length > 0)
        {
            for (double& d : direction)
                d /= length;
        }
        // Once the render origin lies on the focus, the focus is (0, 0, 0) for the device, which
        // is why the target is zero and the eye is just the direction turned back and stretched to
        // the distance.
        view_.SetRenderOrigin({x, height, y});
        device_.SetCameraPosition(-distance * direction[0], -distance * direction[1],
                                  -distance * direction[2]);
        device_.SetCameraTarget(0.0, 0.0, 0.0);
    }
    ~PreviewCamera()
    {
        view_.SetRenderOrigin(origin_);
        device_.SetCameraPosition(eye_[0], eye_[1], eye_[2]);
        device_.SetCameraTarget(target_[0], target_[1], target_[2]);
        if (plan_)
        {
            // The projection from before is not stored here: its size is the view's own camera
            // distance, which is asked for again.
            float distance = 0;
            view_.GetCameraDistance(distance);
            device_.SetOrthoProjection(distance);
        }
    }
    PreviewCamera(const PreviewCamera&) = delete;
    PreviewCamera& operator=(const PreviewCamera&) = delete;

    // A layout point in device coordinates round the preview's origin.
    std::array<double, 3> Local(double x, double y, double height) const
    {
        // Layout coordinates have the height last, device coordinates have it second: layout (x,
        // y, height) becomes device (x, height, y), and the render origin is kept in device order
        // too.
        const auto& origin = view_.GetRenderOrigin();
        return {x - origin[0], height - origin[1], y - origin[2]};
    }

private:
    CTrackView& view_;
    xDirectX& device_;
    std::array<float, 3> origin_;
    bool plan_;
    std::array<double, 3> eye_{};
    std::array<double, 3> target_{};
};

} // namespace

void RenderPreview(cNode& node, CTrackView& view, bool reversed, xObject* signalModel)
{
    xDirectX* device = view.GetDevice();
    // Tested first, because PreviewCamera takes the device by reference and would dereference a
    // null pointer.
    if (device == nullptr)
        return;
    const PreviewCamera camera(view, node.GetX(), node.GetY(), node.GetHeight(), PreviewDistance);
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            if (cLink* link = node.GetLink(end, slot))
                RenderLink(*link, view, false, true);
        }
    }
    const double heading = node.GetHeading() + (reversed ? std::numbers::pi : 0.0);
    const auto at = camera.Local(node.GetX(), node.GetY(), node.GetHeight());
    device->DrawMarker(at[0], at[1], at[2], heading, false);
    if (signalModel != nullptr)
    {
        // Model and marker share one place and heading, so half a turn for `reversed` turns both
        // alike. Device Y points up, so the heading is the rotation about Y.
        signalModel->SetPosition(at[0], at[1], at[2])->SetRotation(0.0, heading, 0.0);
        signalModel->Render(-1, nullptr, nullptr, false, 0.0f);
    }
}

void RenderPreviewAhead(cNode& node, CTrackView& view, int slot, int end, int otherSlot)
{
    xDirectX* device = view.GetDevice();
    // Only `end` is checked, since the other end is worked out from it as 1 - end; the slots go to
    // GetLink as they are given.
    if (device == nullptr || end < 0 || end >= cNode::EndCount)
        return;
    const int otherEnd = 1 - end;
    // Coming in at end 1, trains go on along the heading, at end 0 against it. With heading 0, the
    // focus lies 6 m toward larger y for end 1 and 6 m toward smaller y for end 0.
    const float sense = end == 1 ? 1.0f : -1.0f;
    const float focusX =
        node.GetX() + sense * PointsFocusAhead * static_cast<float>(std::sin(node.GetHeading()));
    const float focusY =
        node.GetY() + sense * PointsFocusAhead * static_cast<float>(std::cos(node.GetHeading()));
    float longest = 0.0f;
    for (int e = 0; e < cNode::EndCount; ++e)
    {
        for (int s = 0; s < cNode::SlotCount; ++s)
        {
            // Long links count as 30 m, so the camera never stands more than 15 m off: links of 12
            // m and 80 m give 30 / 2 = 15 m.
            if (const cLink* link = node.GetLink(e, s))
                longest = std::max(longest, std::min(link->GetLength(), LongestPreviewLink));
        }
    }
    const PreviewCamera camera(view, focusX, focusY, node.GetHeight(), longest / 2);

    cLink* wayOut = node.GetLink(otherEnd, otherSlot);
    cLink* wayIn = node.GetLink(end, slot);
    for (cLink* link : {wayOut, wayIn})
    {
        if (link != nullptr)
            RenderLink(*link, view, false, true);
    }
    for (int e = 0; e < cNode::EndCount; ++e)
    {
        for (int s = 0; s < cNode::SlotCount; ++s)
        {
            // This goes over every link, the two of the route included; the third argument is true
            // for those off the route and dims them.
            if (cLink* link = node.GetLink(e, s))
                RenderLink(*link, view, link != wayOut && link != wayIn, true);
        }
    }

    // Each arrow points along a way out as a curve from the points to the
    // way's far node ends up heading: turned off the heading by twice the far
    // node's bearing from it. `b` looks back the way trains come.
    const double b = node.GetHeading() + (end == 1 ? std::numbers::pi : 0.0);
    const auto arrow = [&](const cLink* way, double offset, bool small)
    {
        // An empty slot, or a link without a node at its far end, gets no arrow.
        const cNode* far = way != nullptr ? way->OtherNode(&node) : nullptr;
        if (far == nullptr)
            return;
        const double fromFar = std::atan2(node.GetX() - far->GetX(), node.GetY() - far->GetY());
        // Example: heading 0, trains coming in at end 1, so `b` is pi. A far node at bearing 0.1
        // gives fromFar = 0.1 - pi, and `a` comes to 0.2 less a full turn: twice the bearing. A
        // jump of a full turn in atan2 is doubled to two turns and changes nothing.
        const double a = b + 2 * (fromFar - b) + std::numbers::pi;
        const auto at = camera.Local(node.GetX() + offset * std::sin(a), node.GetY() + offset * std::cos(a),
                                     node.GetHeight());
        device->DrawMarker(at[0], at[1], at[2], a, small);
    };
    arrow(wayOut, RouteArrowOffset, false);
    // For slot 0 the other way is slot 1, for any other slot it is slot 0. Its arrow stands 7.5 m
    // out instead of 5 m.
    arrow(node.GetLink(otherEnd, otherSlot == 0 ? 1 : 0), OtherArrowOffset, true);
}

void DrawPreview(const cNode& node, const CTrackView& view, platform::Canvas& canvas, int width, int height,
                 bool forward)
{
    int nodeX = 0, nodeY = 0;
    view.WorldToScreen(node.GetX(), node.GetY(), node.GetHeight(), nodeX, nodeY);
    // The shift moves the node's screen point to the middle of the picture. In a picture 200 wide,
    // a node projected to 640 gives -540, and a far node at 700 lands at 160.
    const double shiftX = width / 2.0 - nodeX;
    const double shiftY = height / 2.0 - nodeY;
    const auto project = [&](double x, double y)
    {
        int sx = 0, sy = 0;
        view.WorldToScreen(static_cast<float>(x), static_cast<float>(y), node.GetHeight(), sx, sy);
        return platform::CanvasPoint{sx + shiftX, sy + shiftY};
    };
    // The canvas belongs to the caller, so its pen is kept here and put back at the end.
    const platform::Pen kept = canvas.GetPen();
    canvas.SetPen({{0, 0, 0}, FarNodePenWidth});
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            const cLink* link = node.GetLink(end, slot);
            const cNode* far = link != nullptr ? link->OtherNode(&node) : nullptr;
            if (far == nullptr)
                continue;
            const platform::CanvasPoint to = project(far->GetX(), far->GetY());
            canvas.MoveTo(width / 2.0, height / 2.0);
            canvas.LineTo(to.x, to.y);
        }
    }

    float distance = 0;
    view.GetCameraDistance(distance);
    // Sized by the camera distance so the arrow keeps about the same size on the picture at any
    // zoom: 400 gives s = 10 and a shaft 20 long. A negative `s` turns the whole arrow by half a
    // turn, which also moves it to the node's other side.
    const double s = (forward ? 1.0 : -1.0) * distance / ArrowScale;
    const double h = node.GetHeading();
    const double fx = std::sin(h), fy = std::cos(h);
    // The heading's direction turned a quarter to the right: for heading 0, (0, 1) becomes (1, 0).
    // `at` measures along the first and across by the second.
    const double rx = std::cos(h), ry = -std::sin(h);
    const auto at = [&](double along, double across)
    {
        return project(node.GetX() + along * s * fx + across * s * rx,
                       node.GetY() + along * s * fy + across * s * ry);
    };
    const platform::CanvasPoint tail = at(1.0, 0.5);
    const platform::CanvasPoint tip = at(-1.0, 0.5);
    canvas.SetPen({{255, 0, 0}, ArrowPenWidth});
    canvas.MoveTo(tail.x, tail.y);
    canvas.LineTo(tip.x, tip.y);
    for (const platform::CanvasPoint barb : {at(-0.7, 0.2), at(-0.7, 0.75)})
    {
        canvas.MoveTo(tip.x, tip.y);
        canvas.LineTo(barb.x, barb.y);
    }
    canvas.SetPen(kept);
}
