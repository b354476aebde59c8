/*
 * Lets the user lay track by dragging with the left button, and moves the view on from one train
 * to the next. Pointer positions pass through ScreenToGround and then CadetSnapPoint, which pulls
 * them to track or to a grid. A press stores the start in mouseDown_ and captures the mouse, moves
 * draw a line from that start, and the release lays a link only while the capture is still held.
 * Turning the laying tool on pauses the simulation, and turning it off runs it again.
 */
#include "render/TrackView.h"

#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/ViewWindow.h"
#include "trains/Train.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// Shared by hovering, selecting and the test of where a piece may end, so that all three agree on
// what counts as being at a node.
constexpr float CadetNodeReach = 2.0f;
// Points away from track go to a grid of this many metres.
constexpr float Grid = 4.0f;
// Double track is laid this far apart.
constexpr float CadetLineSpacing = 4.0f;
// Opaque magenta (alpha, red, green, blue).
constexpr std::uint32_t LabelColour = 0xFFFF00FF;
// The camera key of the plan view.
constexpr int PlanViewKey = '5';

// The tools under which a moving pointer does no more than show where it is.
constexpr std::array<int, 8> QuietTools = {2, 3, 5, 30, 35, 42, 44, 50};

void ShowCadetPane(int paneId, const std::string& text)
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(paneId), text);
}

// Adding half a step before truncating rounds to the nearest line for values from zero up: 5 gives
// trunc(1.75) * 4 = 4, and 6 gives trunc(2.0) * 4 = 8.
float OnGrid(float value)
{
    return Grid * std::trunc((value + Grid / 2) / Grid);
}

} // namespace

void CTrackView::CadetBuildTrack()
{
    if (toolMode_ == LayTrackTool)
    {
        SetToolMode(NoTool);
        RunSimulation();
    }
    else
    {
        trackLayingSettings_.doubleLineSpacing = CadetLineSpacing;
        trackLayingSettings_.snapStraight = 0;
        SetToolMode(LayTrackTool);
        PauseSimulation();
        SetCameraMode(PlanViewKey, 0, 0);
    }
    // Read after SetToolMode, so the aids follow the mode now in force.
    options_.trackAids = toolMode_ == LayTrackTool ? 1 : 0;
    Redraw();
}

void CTrackView::FollowNextTrain()
{
    if (document_ == nullptr || document_->GetTrainList().empty())
        return;
    const cTrackDoc::TrainList& trains = document_->GetTrainList();
    CTrain* next = nullptr;
    if (followedTrain_ != nullptr)
    {
        // The head and its place in the list are found before StopFollowing changes what is
        // followed.
        const CTrain* head = followedTrain_->GetHead();
        auto found = std::find_if(trains.begin(), trains.end(), [head](const auto& t) { return t.get() == head; });
        StopFollowing();
        // The increment runs only on a valid position. Past the last train next stays null, so the
        // step ends with no train chosen instead of wrapping to the first.
        if (found != trains.end() && ++found != trains.end())
            next = found->get();
    }
    else
    {
        next = trains.front().get();
    }
    if (next == nullptr)
        return;
    next->MarkFollowedFlag(true);
    next->CentreView(this);
    SetFollowedTrain(next);
}

// Rewrites the point in place. While laying, a snap counts only if it moved x or y, and then
// brings its own height; otherwise x and y go to the grid and z is left as it came.
void CTrackView::CadetSnapPoint(float& x, float& y, float& z)
{
    if (toolMode_ == LayTrackTool && document_ != nullptr)
    {
        hoverNode_ = document_->FindNearestNode(x, y, CadetNodeReach);
        float sx = x, sy = y, sz = z;
        SnapLinkEnd(pressPoint_[0], pressPoint_[1], sx, sy, sz);
        if (sx != x || sy != y)
        {
            x = sx;
            y = sy;
            z = sz;
            return;
        }
    }
    x = OnGrid(x);
    y = OnGrid(y);
}

void CTrackView::CadetLButtonDown(int x, int y)
{
    float px = 0, py = 0, ph = 0;
    ScreenToGround(x, y, px, py, ph);
    CadetSnapPoint(px, py, ph);
    pressPoint_ = {px, py, ph};
    dragPoint_ = {px, py};
    mouseDown_ = {x, y};
    // Replaces the raw pixel with that of the snapped point, from which the drag line is drawn and
    // the release works out the start again. Without a device the raw pixel stays.
    WorldToScreen(px, py, ph, mouseDown_[0], mouseDown_[1]);
    if (document_ != nullptr)
    {
        selectedNode_ = document_->FindNearestNode(px, py, CadetNodeReach);
        selectedLink_ = document_->FindLinkAt(px, py);
    }
    if (toolMode_ == LayTrackTool && window_ != nullptr)
    {
        window_->CaptureMouse();
        ShowCursor(ViewCursor::LayTrack);
    }
}

void CTrackView::CadetLButtonUp(int x, int y)
{
    float px = 0, py = 0, ph = 0;
    ScreenToGround(x, y, px, py, ph);
    CadetSnapPoint(px, py, ph);
    if (toolMode_ == LayTrackTool && window_ != nullptr && window_->HasCapture())
    {
        ReleaseCapture();
        pointerLabels_.clear();
        ReadTrackLayingOptions();
        float sx = 0, sy = 0, sz = 0;
        ScreenToGround(mouseDown_[0], mouseDown_[1], sx, sy, sz);
        CadetSnapPoint(sx, sy, sz);
        float ex = 0, ey = 0, ez = 0;
        ScreenToGround(x, y, ex, ey, ez);
        CadetSnapPoint(ex, ey, ez);
        // A piece may end on a node or on open ground, never in the middle
        // of a link.
        if (document_ != nullptr && (document_->FindLinkAt(ex, ey) == nullptr ||
                                     document_->FindNearestNode(ex, ey, CadetNodeReach) != nullptr))
            document_->LayLink(sx, sy, sz, ex, ey, ez, trackLayingSettings_, false);
        else
            platform::CurrentHost().Beep();
    }
    draggedScenery_ = nullptr;
    lastClicked_ = {px, py};
    Invalidate();
}

void CTrackView::CadetMouseMove(int flags, int x, int y)
{
    mousePoint_ = {x, y};
    float gx = 0, gy = 0, gz = 0;
    ScreenToGround(x, y, gx, gy, gz);
    CadetSnapPoint(gx, gy, gz);
    ShowCadetPane(StatusPane::PositionId, platform::Format("%.0f,%.0f,%.0f", gx, gy, gz));

    // CadetSnapPoint has already refreshed hoverNode_ for this position, and the label below
    // relies on that.
    const bool overNode = IsNodeNear(gx, gy);
    if (toolMode_ == LayTrackTool)
    {
        pointerLabels_.clear();
        if (window_ != nullptr && window_->HasCapture())
        {
            AddPointerLabel(LineLabel(mouseDown_[0], mouseDown_[1], x, y, LabelColour));
            Invalidate();
        }
        else if (hoverNode_ != nullptr)
        {
            AddPointerLabel(
                TextLabel(x, y, platform::Format("Node @ %.0f m", hoverNode_->GetHeight()), LabelColour));
        }
        const bool overLink = document_ != nullptr && document_->FindLinkAt(gx, gy) != nullptr;
        ShowCursor(overNode ? ViewCursor::OverNode : overLink ? ViewCursor::NotAllowed : ViewCursor::Arrow);
    }
    else if (std::find(QuietTools.begin(), QuietTools.end(), toolMode_) != QuietTools.end())
    {
        previousMousePoint_ = mousePoint_;
        return;
    }
    else
    {
        ShowCursor(overNode ? ViewCursor::OverNode : ViewCursor::Arrow);
    }
    SteerTowardsPointer(flags);
    // Stored last, so the position of the move before is still there during the steering call.
    previousMousePoint_ = mousePoint_;
}
