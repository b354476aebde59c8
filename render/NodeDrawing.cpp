#include "render/NodeDrawing.h"

#include "features/Feature.h"
#include "features/RoundHouse.h"
#include "features/draw/SceneFeatureDrawer.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/DisplaySwitchOverlays.h"
#include "render/TrackView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{

// Annotations fade out with distance from the render origin: none at all
// beyond the first, the busy ones beyond the second.
constexpr float AnnotationRange = 1500.0f;
constexpr float DetailRange = 500.0f;
constexpr float CrossingHalfWidth = 10.0f;
constexpr float GuideHalfLength = 2.0f;
constexpr int FeatureNameStep = 10;
constexpr int ClickRingSegments = 10;
constexpr int ClickRingRadius = 5;
constexpr float LastClickRadius = 1.0f;
// Bearings are wrapped with the half turn the layouts were drawn with.
constexpr double LineOfSightHalfTurn = 3.141;
// Farther off the line of sight than this sine, the wrapping cannot turn a
// bearing's sign.
constexpr double SideSineSquared = 1e-4;
constexpr float RoundHouseReach = 100.0f;

constexpr std::uint32_t CoordinatesColour = 0x80C8C800;
constexpr std::uint32_t DistanceColour = 0xFF00FFFF;
constexpr std::uint32_t AidLineColour = 0x80FF0000;
constexpr std::uint32_t FeatureNameColour = 0xFFFFFF00;
constexpr std::uint32_t ClickRingColour = 0xFFFFFFFF;
constexpr std::uint32_t LockColour = 0xFF00FFFF;
constexpr std::uint32_t Marker1Colour = 0xFF00FF00;
constexpr std::uint32_t Marker2Colour = 0xFF00FFFF;
constexpr std::uint32_t GuideColour = 0xFF00FF00;
constexpr std::uint32_t SnapGuideColour = 0xFFFFFF00;

void AddTriangle(CTrackView& view, const int (&corners)[6], std::uint32_t colour)
{
    auto label = std::make_unique<cD3DLabel>();
    label->kind = cD3DLabel::FilledTriangle;
    label->x1 = corners[0];
    label->y1 = corners[1];
    label->x2 = corners[2];
    label->y2 = corners[3];
    label->x3 = corners[4];
    label->y3 = corners[5];
    label->colour = colour;
    view.AddLabel(std::move(label));
}

// A line between two layout points at one height, when both are on screen.
void AddProjectedLine(CTrackView& view, float x1, float y1, float x2, float y2, float height,
                      std::uint32_t colour)
{
    int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
    if (view.WorldToScreen(x1, y1, height, sx1, sy1) && view.WorldToScreen(x2, y2, height, sx2, sy2))
        view.AddLabel(LineLabel(sx1, sy1, sx2, sy2, colour));
}

// The line across a drawn node, whose ends near the camera lie off the
// screen: drawn while both lie before the camera, cut by the window.
void AddCrossingLine(cNode& node, CTrackView& view)
{
    const double across = node.GetHeading() + std::numbers::pi / 2;
    const float ax = static_cast<float>(std::sin(across)) * CrossingHalfWidth;
    const float ay = static_cast<float>(std::cos(across)) * CrossingHalfWidth;
    std::array<int, 4> ends{};
    std::array<float, 2> depths{};
    view.ProjectToScreen(node.GetX() - ax, node.GetY() - ay, node.GetHeight(), ends[0], ends[1], depths[0]);
    view.ProjectToScreen(node.GetX() + ax, node.GetY() + ay, node.GetHeight(), ends[2], ends[3], depths[1]);
    const auto beforeCamera = [](float depth) { return depth >= 0.0f && depth <= 1.0f; };
    if (beforeCamera(depths[0]) && beforeCamera(depths[1]))
        view.AddLabel(LineLabel(ends[0], ends[1], ends[2], ends[3], AidLineColour));
}

void AddTrackAids(cNode& node, CTrackView& view, int sx, int sy, float distance)
{
    AddCrossingLine(node, view);

    if (distance < DetailRange)
    {
        int y = sy;
        for (cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            view.AddLabel(TextLabel(sx, y, feature->GetTypeName(), FeatureNameColour));
            y += FeatureNameStep;
        }
    }
    const auto& clicked = view.GetLastClickedPoint();
    if (std::hypot(node.GetX() - clicked[0], node.GetY() - clicked[1]) < LastClickRadius)
    {
        for (int i = 0; i < ClickRingSegments; ++i)
        {
            const auto corner = [&](int k, bool vertical)
            {
                const double angle = 2 * std::numbers::pi * k / ClickRingSegments;
                return static_cast<int>((vertical ? sy : sx) +
                                        ClickRingRadius * (vertical ? std::cos(angle) : std::sin(angle)));
            };
            AddTriangle(
                view, {sx, sy, corner(i, false), corner(i, true), corner(i + 1, false), corner(i + 1, true)},
                ClickRingColour);
        }
    }
    // A marker stands on a node's exact position; marker 2's flag is double.
    const auto flag = [&](int left, std::uint32_t colour)
    {
        AddTriangle(view, {left, sy, left + 10, sy - 50, left + 14, sy - 50}, colour);
        AddTriangle(view, {left, sy, left + 14, sy - 50, left + 2, sy}, colour);
    };
    const auto isMarker = [&](int which)
    {
        const std::array<float, 2> marker = view.GetMarker(which);
        return node.GetX() == marker[0] && node.GetY() == marker[1];
    };
    if (isMarker(1))
        flag(sx, Marker1Colour);
    if (isMarker(2))
    {
        flag(sx, Marker2Colour);
        flag(sx + 6, Marker2Colour);
    }
    if (node.IsHeightLocked() != 0)
    {
        // The nearer the node, the larger its mark.
        const int f = static_cast<int>(std::max(100.0f / (distance + 1.0f) + 1.0f, 2.0f));
        AddTriangle(view, {sx, sy, sx + 5 * f, sy + 10 * f, sx - 5 * f, sy + 10 * f}, LockColour);
    }
}

void AddDeadEndAndGuides(cNode& node, CTrackView& view, bool onScreen, int sx, int sy, float distance)
{
    const bool deadEnd =
        node.GetLink(0, 0) == nullptr || (node.GetLink(1, 0) == nullptr && distance < DetailRange);
    if (deadEnd && onScreen)
    {
        view.AddLabel(LineLabel(sx + 10, sy + 10, sx - 10, sy - 10, AidLineColour));
        view.AddLabel(LineLabel(sx + 10, sy - 10, sx - 10, sy + 10, AidLineColour));
    }
    if (distance >= DetailRange)
        return;
    const float dx = static_cast<float>(std::sin(node.GetHeading()));
    const float dy = static_cast<float>(std::cos(node.GetHeading()));
    const float snap = view.GetSnapRadius();
    for (const float offset : {0.0f, snap, -snap})
    {
        // Offsets lie at right angles to the heading.
        const float ox = node.GetX() + dy * offset;
        const float oy = node.GetY() - dx * offset;
        AddProjectedLine(view, ox - dx * GuideHalfLength, oy - dy * GuideHalfLength,
                         ox + dx * GuideHalfLength, oy + dy * GuideHalfLength, node.GetHeight(),
                         offset == 0.0f ? GuideColour : SnapGuideColour);
    }
}

} // namespace

void RenderNode(cNode& node, CTrackView& view, int pass)
{
    const auto& origin = view.GetRenderOrigin();
    const float distance = std::hypot(node.GetX() - origin[0], node.GetY() - origin[2]);
    SceneFeatureDrawer drawer(&view, view.GetDevice());
    for (cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        feature->BuildGeometry(drawer, pass, &node);

    const ViewOptions& options = view.GetOptions();
    int sx = 0, sy = 0;
    const bool onScreen = view.WorldToScreen(node.GetX(), node.GetY(), node.GetHeight(), sx, sy);
    if (onScreen && distance < AnnotationRange)
    {
        if (options.coordinates != 0)
            view.AddLabel(TextLabel(sx, sy, platform::Format("%.0f,%0.f", node.GetX(), node.GetY()),
                                    CoordinatesColour));
        if (options.showDistanceFromZero != 0 && node.GetDistanceFromZero() >= 0)
            view.AddLabel(
                TextLabel(sx, sy, platform::Format("%.0f", node.GetDistanceFromZero()), DistanceColour));
        if (options.trackAids != 0)
            AddTrackAids(node, view, sx, sy, distance);
    }
    if (options.trackAids != 0)
        AddDeadEndAndGuides(node, view, onScreen, sx, sy, distance);
    if (distance < AnnotationRange)
        AddNodeSwitchOverlays(node, view);
}

bool InRenderRange(const cNode& node, std::span<cLink* const> links, const CTrackView& view,
                   const std::function<bool(const cNode&)>& seen)
{
    const std::array<float, 3> eye = view.GetCameraEye();
    float lookX = 0, lookHeight = 0, lookY = 0;
    view.GetCameraTarget(lookX, lookHeight, lookY);
    const double lookSquared = double(lookX) * lookX + double(lookY) * lookY;
    // The bearing of a node from the camera, from straight ahead: only its
    // sign counts. Off the line of sight the side comes from the cross
    // product; within a hundredth of a radian of it, ahead or behind, from
    // the wrapped angle, whose half turn is not quite pi.
    const auto offAhead = [&](const cNode& other)
    {
        const double dx = other.GetX() - eye[0], dy = other.GetY() - eye[2];
        const double cross = lookY * dx - lookX * dy;
        if (cross * cross > SideSineSquared * lookSquared * (dx * dx + dy * dy))
            return cross > 0.0 ? 1.0 : -1.0;
        const double facing = std::atan2(lookX, lookY);
        double bearing = std::atan2(other.GetX() - eye[0], other.GetY() - eye[2]) - facing;
        while (bearing > LineOfSightHalfTurn)
            bearing -= 2 * LineOfSightHalfTurn;
        while (bearing < -LineOfSightHalfTurn)
            bearing += 2 * LineOfSightHalfTurn;
        return bearing;
    };
    const double own = offAhead(node);
    for (const cLink* link : links)
    {
        const cNode* far = link->OtherNode(&node);
        if (far != nullptr && (own * offAhead(*far) < 0.0 || seen(*far)))
            return true;
    }
    // Few nodes hold features: the distance is asked only of those.
    for (const cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        if (dynamic_cast<const cRoundHouse*>(feature) != nullptr)
            return std::hypot(node.GetX() - eye[0], node.GetY() - eye[2]) < RoundHouseReach;
    }
    return false;
}
