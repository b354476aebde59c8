/*
 * Turns mouse input into track laying, node and scenery dragging, camera steering and cab lever
 * movement. OnMouseMove projects the pointer onto the ground, hands that point to the current
 * tool's handler, then lets cab hotspots and the lever frame override the cursor. Presses and
 * moves share pressPoint_, dragPoint_ and dragState_, and a drag goes on only while the window
 * holds the mouse capture. Track ends pass through SnapLinkEnd both in the preview and on release.
 * Texts and lines by the pointer collect in pointerLabels_ and are copied into each frame.
 * UpdateCabControlDrag runs from the timer instead, so a lever keeps moving under a still pointer.
 */
#include "render/TrackView.h"

#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "terrain/SceneryItem.h"
#include "render/TrackLayingOptionsWindow.h"
#include "render/ViewKeys.h"
#include "render/ViewWindow.h"
#include "signalling/LeverFrame.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Hovering, selecting, finding the dragged node again and snapping share this reach, so a change
// here moves them all together.
constexpr float NodeReach = 2.0f;
// A node dropped this close to another would sit on it.
constexpr float NodeOverlap = 0.5f;
// In radians, about 5.7 degrees to either side of the node's axis.
constexpr double SnapStraightTolerance = 0.1;
constexpr float SceneryReach = 1.0f;
// In radians, about 2.9 degrees.
constexpr double SceneryAlignTolerance = 0.05;
// Texts by the pointer are opaque (alpha, red, green, blue): magenta for a
// node's height, cyan for the bearing and length of a drag.
constexpr std::uint32_t HoverLabelColour = 0xFFFF00FF;
constexpr std::uint32_t DragLineColour = 0xFFFF00FF;
constexpr std::uint32_t ReadoutColour = 0xFF00FFFF;
constexpr double Pi = std::numbers::pi;
// The frame's hit test numbers its instruments from here.
constexpr int FirstInstrumentHit = 1000;
constexpr int LeverTipMilliseconds = 2500;

void ShowPane(int paneId, const std::string& text)
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(paneId), text);
}

// The compass bearing of the way from `to` back to `from`, in (0, 360]:
// an end straight ahead along +y reads 360, along +x 90.
double DragBearing(float fromX, float fromY, float toX, float toY)
{
    // atan2 takes x before y, so angles count clockwise from +y. It measures the reversed vector,
    // and the added half turn brings the range up from (-180, 180]: for a drag along +x it gives
    // -90, which becomes 90.
    double bearing = std::atan2(fromX - toX, fromY - toY) * 180.0 / Pi + 180.0;
    // A drag a hair off +y can round to exactly 0, which is shown as 360.
    if (bearing <= 0.0)
        bearing += 360.0;
    return bearing;
}

// The text beside the pointer while track is dragged out, built from the
// parts the preferences ask for.
std::string DragReadout(const std::array<float, 2>& start, float startHeight, const std::array<float, 2>& end,
                        float endHeight, double bearing, double length)
{
    // With every part switched on, a drag from 10,20 at height 1.5 to 30,40 at height 2 reads
    // "10/20/1.50>30/40/2.00 45° 28.3m". The separators depend on which parts come before, so a
    // part left out leaves no stray mark.
    const ProgramSettingValues& shown = ProgramSettings;
    std::string text;
    if (shown.DragShowSourcePos != 0)
        text += platform::Format("%.0f/%.0f", start[0], start[1]);
    if (shown.DragShowSourceEl != 0)
    {
        if (shown.DragShowSourcePos != 0)
            text += "/";
        text += platform::Format("%.2f", startHeight);
    }
    if (shown.DragShowDestPos != 0)
    {
        if (!text.empty())
            text += ">";
        text += platform::Format("%.0f/%.0f", end[0], end[1]);
    }
    if (shown.DragShowDestEl != 0)
    {
        // The height joins its own position with a slash. Without that position it has to bring
        // the ">" itself, and then only if a source part stands before it.
        if (shown.DragShowDestPos != 0)
            text += "/";
        else if (!text.empty())
            text += ">";
        text += platform::Format("%.2f", endHeight);
    }
    // The degree sign is the single byte B0, not a UTF-8 sequence.
    if (shown.DragShowAngle != 0)
        text += platform::Format(" %.0f\xB0", bearing);
    if (shown.DragShowLength != 0)
        text += platform::Format(" %.1fm", length);
    return text;
}

} // namespace

// The hover node and the labels belong to the tool that made them, so they go when the tool
// changes.
void CTrackView::SetToolMode(int mode)
{
    toolMode_ = mode;
    hoverNode_ = nullptr;
    pointerLabels_.clear();
}

void CTrackView::OnMouseMove(int flags, int x, int y)
{
    // In cadet mode none of the tools, tips or steering below are reached.
    if (CadetMode)
    {
        CadetMouseMove(flags, x, y);
        return;
    }
    // Stored before the tools run, because the height control, the steering and the timer's lever
    // drag read the pointer from here.
    mousePoint_ = {x, y};
    // The signalman has turned to the view: the frame's window may fold away.
    if (activeLeverFrame_ != nullptr)
        activeLeverFrame_->AutoShrinkWindow();
    float gx = 0, gy = 0, gz = 0;
    ScreenToGround(x, y, gx, gy, gz);
    ShowPane(StatusPane::PositionId,
             platform::Format("%.0f,%.0f,%.0f %d", gx, gy, gz, trackLayingSettings_.layAtTerrainLevel));

    const bool cabSituation =
        camera_.IsCabMode() && followedTrain_ != nullptr && followedTrain_->HasCabDialog();
    const bool captured = window_ != nullptr && window_->HasCapture();
    switch (toolMode_)
    {
    case LayTrackTool:
        LayTrackMove(flags, x, y, gx, gy, cabSituation);
        break;
    case EditTrackTool:
        // The range test leans on the order of the Drag values. A kind added between Node and
        // SceneryMarker would end up in EditSceneryDrag, which treats everything but Scenery as a
        // turn.
        if (captured && document_ != nullptr && dragState_ >= Drag::Node && dragState_ <= Drag::SceneryMarker)
        {
            if (dragState_ == Drag::Node)
                EditTrackDrag(flags, gx, gy);
            else
                EditSceneryDrag(gx, gy);
            Redraw();
        }
        else if (IsNodeNear(gx, gy) ||
                 (document_ != nullptr && document_->FindSceneryNear(gx, gy, false, SceneryReach) != nullptr))
        {
            ShowCursor(ViewCursor::Move);
        }
        else
        {
            // Handles come last, in the same order as EditTrackPress tries them, so the cursor for
            // a node or an item wins where they overlap.
            const bool onHandle =
                document_ != nullptr && document_->FindSceneryNear(gx, gy, true, SceneryReach) != nullptr;
            ShowCursor(onHandle ? ViewCursor::Rotate : ViewCursor::Arrow);
        }
        break;
    case SelectAreaTool:
        ShowCursor(ViewCursor::AreaCross);
        if (captured)
        {
            // Only the corner under the pointer is written, x in element 1 and y in element 3. The
            // opposite corner stays as it was.
            selectedArea_[1] = gx;
            selectedArea_[3] = gy;
            Redraw();
        }
        break;
    case CabControlByHeightTool:
        CabControlByHeightMove(flags, y);
        break;
    case CreateFenceTool:
    case SprayTool:
    case SceneryEraserTool:
    case TerrainEraserTool:
    case PaintTextureTool:
        SceneryToolMove(x, y, gx, gy);
        break;
    default:
        ShowCursor(IsNodeNear(gx, gy) ? ViewCursor::OverNode : ViewCursor::Arrow);
        break;
    }
    // Comes after the switch so that the hand replaces whatever cursor the tool has just set.
    if (cabSituation && cabHotspots_.FindNear(x, y) >= 0)
        ShowCursor(ViewCursor::Hand);
    if (camera_.mode == ViewCamera::LeverFrame && activeLeverFrame_ != nullptr)
        TipLeverFrame(x, y);

    // Must run before previousMousePoint_ is updated, since it compares the two points to see
    // whether the pointer moved.
    SteerTowardsPointer(flags);
    previousMousePoint_ = mousePoint_;
    if (activeLeverFrame_ != nullptr)
        activeLeverFrame_->RefreshWindow();
}

// The caller has checked activeLeverFrame_. A hit of 0 means that nothing lies under the pointer.
void CTrackView::TipLeverFrame(int x, int y)
{
    std::string text;
    const int hit = activeLeverFrame_->HitTest(x, y, text);
    if (hit == 0)
        return;
    ShowCursor(ViewCursor::Hand);
    // One tip per lever: moving about on the same one does not bring the tip up again. Passing
    // over empty frame does not reset lastTippedHit_ here, so the tip returns after another lever
    // or instrument has been tipped.
    if (hit == lastTippedHit_ || text.empty() || !activeLeverFrame_->ShowsLabelTips())
        return;
    const std::string title =
        hit >= FirstInstrumentHit ? "Block Instrument" : platform::Format("No. %d", hit);
    if (window_ != nullptr)
        window_->ShowTip(x, y, title, text, LeverTipMilliseconds);
    lastTippedHit_ = hit;
}

void CTrackView::SteerTowardsPointer(int flags)
{
    // Ctrl steers the camera towards the pointer, faster the further the
    // pointer is from the middle of the view.
    if ((flags & ControlFlag) != 0)
    {
        int width = clientSize_[0], height = clientSize_[1];
        // Until the client size is known, the drawing surface stands in for it; otherwise the
        // middle would be taken as the top left corner.
        if ((width == 0 || height == 0) && window_ != nullptr && window_->GetSurface() != nullptr)
        {
            width = window_->GetSurface()->Width();
            height = window_->GetSurface()->Height();
        }
        const int dx = mousePoint_[0] - width / 2;
        const int dy = -(mousePoint_[1] - height / 2);
        // Pressing Ctrl over a still pointer starts nothing. Once started, steering goes on until
        // a mouse move arrives without Ctrl.
        if (mousePoint_ != previousMousePoint_)
            steeringActive_ = true;
        // The rate grows with the camera distance. At distance 400 the factor is 2, so a pointer
        // 200 pixels right of the middle gives a sideways rate of 4.
        const float rate = camera_.distance / 200.0f;
        steeringRates_[0] = static_cast<float>(dx) / 100.0f * rate;
        steeringRates_[1] = static_cast<float>(dy) / 100.0f * rate;
        // In cab mode the timer applies the rates in LookAroundCab and asks for the redraw while
        // steering is active.
        if (camera_.mode != ViewCamera::Cab)
            Redraw();
    }
    else
    {
        steeringActive_ = false;
    }
}

void CTrackView::LayTrackMove(int flags, int x, int y, float gx, float gy, bool cabSituation)
{
    pointerLabels_.clear();
    hoverNode_ = document_ != nullptr ? document_->FindNearestNode(gx, gy, NodeReach) : nullptr;
    const bool captured = window_ != nullptr && window_->HasCapture();
    // Without the capture no track is being dragged, so only the node under the pointer is
    // described.
    if (!captured)
    {
        if (hoverNode_ != nullptr)
        {
            AddPointerLabel(TextLabel(x, y, platform::Format("Node @ %.0f m", hoverNode_->GetHeight()),
                                      HoverLabelColour));
        }
        ShowCursor(hoverNode_ != nullptr ? ViewCursor::OverNode : ViewCursor::Arrow);
        Redraw();
        return;
    }

    // Shift leaves both ends of the preview unsnapped, and their heights then stay 0.
    const bool shift = (flags & ShiftFlag) != 0;
    float sx = 0, sy = 0, sz = 0;
    ScreenToGround(mouseDown_[0], mouseDown_[1], sx, sy, sz);
    float ex = gx, ey = gy;
    float endHeight = 0.0f;
    if (!shift)
    {
        // Moves ex and ey in place. The node returned can be the start node even when nothing
        // snapped, so a free end drawn out from a node shows that node's height.
        if (const cNode* node = SnapLinkEndXY(pressPoint_[0], pressPoint_[1], ex, ey))
            endHeight = node->GetHeight();
    }
    int endX = x, endY = y;
    // The snapped end is projected back, so the line ends where the track would and not at the
    // pointer.
    WorldToScreen(ex, ey, endHeight, endX, endY);
    if (!cabSituation)
        AddPointerLabel(LineLabel(mouseDown_[0], mouseDown_[1], endX, endY, DragLineColour));

    // Measured from the stored press point, whereas sx and sy are the mouse-down pixel projected
    // anew on each move.
    const double bearing = DragBearing(pressPoint_[0], pressPoint_[1], ex, ey);
    const double length = std::hypot(pressPoint_[0] - ex, pressPoint_[1] - ey);
    float startHeight = 0.0f;
    if (!shift)
    {
        // Snapping works on copies: only the node's height is wanted, and the readout keeps the
        // unsnapped start.
        float startX = sx, startY = sy;
        if (const cNode* node = SnapLinkEndXY(pressPoint_[0], pressPoint_[1], startX, startY))
            startHeight = node->GetHeight();
    }
    const std::string readout = DragReadout({sx, sy}, startHeight, {ex, ey}, endHeight, bearing, length);
    if (!readout.empty())
        AddPointerLabel(TextLabel(endX, endY - 25, readout, ReadoutColour));
    Redraw();
    ShowPane(StatusPane::MessageId, platform::Format("%.0f/%.0f/%.0f>%.0f\\%.0f\\%.0f  %.1fm %.0f\xB0  ", sx,
                                                     sy, sz, ex, ey, endHeight, length, bearing));
}

void CTrackView::LayTrackRelease(int x, int y)
{
    // A release without the capture does not end a drag, so no link is laid.
    if (window_ == nullptr || !window_->HasCapture())
        return;
    ReleaseCapture();
    pointerLabels_.clear();
    // Has to come before the snap, which reads the spacing and the snap switches from these
    // settings.
    ReadTrackLayingOptions();
    float ex = 0, ey = 0, ez = 0;
    ScreenToGround(x, y, ex, ey, ez);
    SnapLinkEnd(pressPoint_[0], pressPoint_[1], ex, ey, ez);
    if (document_ != nullptr)
        document_->LayLink(pressPoint_[0], pressPoint_[1], pressPoint_[2], ex, ey, ez, trackLayingSettings_, false);
}

// For callers that need no height for the end itself; they take it from the node returned, if
// there is one.
cNode* CTrackView::SnapLinkEndXY(float x0, float y0, float& x, float& y)
{
    float z = 0.0f;
    return SnapLinkEnd(x0, y0, x, y, z);
}

// Tries three snaps in turn, each overriding the one before: onto the start node's axis, to the
// spacing beside a node, and onto a node. Returns the node that decided last. That is the start
// node if there is one and no later snap applied, even when the end did not move, and null when no
// node was found. Without a snap x, y and z stay as given.
cNode* CTrackView::SnapLinkEnd(float x0, float y0, float& x, float& y, float& z)
{
    if (document_ == nullptr)
        return nullptr;
    const TrackLayingSettings& settings = trackLayingSettings_;
    const float spacing = settings.doubleLineSpacing;
    // The later snaps judge the point as it was let go, not where the straight snap has put it.
    const float givenX = x, givenY = y;

    // Straight on from the start node: the end moves onto the node's axis,
    // keeping its distance, whichever way along the axis it lies.
    cNode* result = document_->FindNearestNode(x0, y0, NodeReach);
    if (result != nullptr && settings.snapStraight != 0)
    {
        const float px = result->GetX(), py = result->GetY();
        const double length = std::hypot(px - x, py - y);
        const double toward = std::atan2(px - x, py - y);
        const double heading = result->GetHeading();
        double difference = std::fabs(toward - heading);
        const auto putOnAxis = [&](double axis)
        {
            x = static_cast<float>(px - length * std::sin(axis));
            y = static_cast<float>(py - length * std::cos(axis));
            z = result->GetHeight();
        };
        // The angle runs from the end back to the node. With a node at 0,0 heading 0, an end at
        // 0.5,-10 is 0.05 off the axis and moves to about 0,-10.01.
        if (difference < SnapStraightTolerance)
        {
            putOnAxis(heading);
        }
        else
        {
            // An end on the other side of the node differs by about half a turn. Taking that off
            // lets the same tolerance serve, and the axis is then turned round to keep the end on
            // its side.
            if (difference > Pi / 2)
                difference -= Pi;
            if (std::fabs(difference) < SnapStraightTolerance)
                putOnAxis(heading + Pi);
        }
    }

    // Beside a node: the end moves to the double-line spacing on the side
    // nearer to where it was let go.
    if (cNode* beside = document_->FindNearestNode(givenX, givenY, spacing + NodeReach);
        beside != nullptr && settings.snapToSpacing != 0)
    {
        // Both candidates lie square to the node's heading, so any offset along the track is
        // dropped. With spacing 4 and a node at 0,0 heading 0, a point at 3,1 goes to 4,0. On a
        // tie the right side is taken.
        const double across = beside->GetHeading() + Pi / 2;
        const float px = beside->GetX(), py = beside->GetY();
        const float leftX = static_cast<float>(px - spacing * std::sin(across));
        const float leftY = static_cast<float>(py - spacing * std::cos(across));
        const float rightX = static_cast<float>(px + spacing * std::sin(across));
        const float rightY = static_cast<float>(py + spacing * std::cos(across));
        const bool left = std::hypot(leftX - givenX, leftY - givenY) < std::hypot(rightX - givenX, rightY - givenY);
        x = left ? leftX : rightX;
        y = left ? leftY : rightY;
        z = beside->GetHeight();
        result = beside;
    }

    // On a node: the end joins it.
    if (cNode* on = document_->FindNearestNode(givenX, givenY, NodeReach);
        on != nullptr && settings.snapToSpacing != 0)
    {
        // Last on purpose: within NodeReach of a node, joining it beats the spacing. The
        // snapToSpacing switch governs this snap as well.
        x = on->GetX();
        y = on->GetY();
        z = on->GetHeight();
        result = on;
    }
    return result;
}

void CTrackView::EditTrackPress()
{
    // The capture matters as much as the drag state, since OnMouseMove drags nothing without it.
    const auto take = [this](Drag kind, ViewCursor cursor)
    {
        dragState_ = kind;
        ShowCursor(cursor);
        if (window_ != nullptr)
            window_->CaptureMouse();
    };
    // A selected node comes before any scenery. It is not searched for here, so the selection must
    // be made before this is called.
    if (options_.trackAids != 0 && selectedNode_ != nullptr)
    {
        take(Drag::Node, ViewCursor::Move);
        return;
    }
    if (options_.showSceneryMarkers != 0 && document_ != nullptr)
    {
        draggedScenery_ = document_->FindSceneryNear(pressPoint_[0], pressPoint_[1], false, SceneryReach);
        if (draggedScenery_ != nullptr)
        {
            take(Drag::Scenery, ViewCursor::Move);
            return;
        }
        // The item's turning handle stands behind it.
        draggedScenery_ = document_->FindSceneryNear(dragPoint_[0], dragPoint_[1], true, SceneryReach);
        if (draggedScenery_ != nullptr)
        {
            // The drag point becomes the item's own position, the pivot from which EditSceneryDrag
            // measures the turn.
            dragPoint_ = {draggedScenery_->GetX(), draggedScenery_->GetY()};
            take(Drag::SceneryMarker, ViewCursor::Rotate);
            return;
        }
    }
    platform::CurrentHost().Beep();
}

void CTrackView::EditTrackDrag(int flags, float px, float py)
{
    // The node is looked up afresh on each move around dragPoint_, which is why a completed move
    // stores the new place there.
    cNode* node = document_ != nullptr ? document_->FindNearestNode(dragPoint_[0], dragPoint_[1], NodeReach) : nullptr;
    if (node == nullptr)
        return;
    const float height = node->GetHeight();
    double heading = node->GetHeading();
    // With Shift the node goes exactly to the pointer and keeps its heading.
    if ((flags & ShiftFlag) == 0)
    {
        node->AlignHeadingToNeighbours();
        heading = node->GetHeading();
        // Out of the way while the snap looks for the track about the
        // drop, so that it does not find the node itself.
        const float nodeX = node->GetX(), nodeY = node->GetY();
        node->SetPlanPosition(nodeX + 50.0f, nodeY + 50.0f);
        const cNode* decider = SnapLinkEndXY(pressPoint_[0], pressPoint_[1], px, py);
        double snappedHeading = decider != nullptr ? decider->GetHeading() : heading;
        // Tested at the snapped point. A snap onto another node lands at distance 0 from it, so
        // such a drop is refused and the node returns to the press point.
        const cNode* occupant = document_->FindNearestNode(px, py, NodeReach);
        const bool onAnother =
            occupant != nullptr && std::hypot(occupant->GetX() - px, occupant->GetY() - py) < NodeOverlap;
        // The node stands 50 off in both directions until this line, so nothing may return between
        // the two SetPlanPosition calls.
        node->SetPlanPosition(nodeX, nodeY);
        if (onAnother)
        {
            node->MoveTo(pressPoint_[0], pressPoint_[1], height, heading, 0.0, false);
            platform::CurrentHost().Beep();
            return;
        }
        // Track has no front, so the snapped heading may be half a turn off. The way round nearer
        // the node's own heading is kept: from 0.1, a snapped 3.2 becomes about 0.06 and the node
        // does not flip.
        if (snappedHeading - heading < -Pi / 2)
            snappedHeading += Pi;
        else if (snappedHeading - heading > Pi / 2)
            snappedHeading -= Pi;
        heading = snappedHeading;
    }
    node->MoveTo(px, py, height, heading, 0.0, false);
    dragPoint_ = {px, py};
}

// The caller has made sure that document_ is set. Any state other than Scenery turns the item
// about dragPoint_.
void CTrackView::EditSceneryDrag(float px, float py)
{
    if (dragState_ == Drag::Scenery)
    {
        cSceneryItem* item = draggedScenery_ != nullptr
                                 ? draggedScenery_
                                 : document_->FindSceneryNear(dragPoint_[0], dragPoint_[1], false, SceneryReach);
        if (item == nullptr)
            return;
        item->MoveTo(*document_, px, py);
        dragPoint_ = {px, py};
        return;
    }
    cSceneryItem* item =
        draggedScenery_ != nullptr ? draggedScenery_ : document_->FindSceneryNear(px, py, true, SceneryReach);
    if (item == nullptr)
        return;
    // The handle is behind the item, hence the half turn: pulling it towards -y makes the item
    // face +y.
    double angle = std::atan2(px - dragPoint_[0], py - dragPoint_[1]) + Pi;
    // Beside a node the item lines up with the track, either way round.
    if (const cNode* node = document_->FindNearestNode(item->GetX(), item->GetY(), NodeReach))
    {
        double difference = node->GetHeading() - angle;
        // Brought into (-Pi, Pi] so that the two comparisons below see each direction once. With a
        // node heading 0 and an angle of 3.12, the difference is -3.12, within 0.05 of half a
        // turn, and the item is set to Pi.
        while (difference > Pi)
            difference -= 2 * Pi;
        while (difference <= -Pi)
            difference += 2 * Pi;
        if (std::fabs(difference) < SceneryAlignTolerance)
            angle = node->GetHeading();
        else if (difference > Pi - SceneryAlignTolerance || difference < -(Pi - SceneryAlignTolerance))
            angle = node->GetHeading() + Pi;
    }
    item->SetAngle(static_cast<float>(angle));
}

void CTrackView::OnRButtonDown(int, int x, int y)
{
    float px = 0, py = 0, ph = 0;
    ScreenToGround(x, y, px, py, ph);
    rightPressPoint_ = {px, py, ph};
    if (document_ == nullptr)
        return;
    // Both selections are replaced on each press, so one over empty ground clears them.
    selectedNode_ = document_->FindNearestNode(px, py, NodeReach);
    selectedLink_ = document_->FindLinkNear(px, py, nullptr);
}

void CTrackView::OnMouseWheel(int flags, int delta)
{
    // Wheel notches come in steps of 120, each four metres of camera
    // distance.
    const int steps = static_cast<std::int16_t>(delta) / 30;
    // The sign picks the key and the count is passed as positive: a delta of -120 gives Up with 4
    // steps. Deltas smaller than 30 either way come to 0 steps.
    if (steps < 0)
        SetCameraMode(vk::Up, flags, -steps);
    else
        SetCameraMode(vk::Down, flags, steps);
}

// Called on each timer tick, so the distance of the pointer sets a speed, not a position.
void CTrackView::UpdateCabControlDrag()
{
    if (dragState_ != Drag::CabLever || followedTrain_ == nullptr || draggedHotspot_ < 0 ||
        draggedHotspot_ >= cabHotspots_.count)
        return;
    const CabHotspot& hotspot = cabHotspots_.records[draggedHotspot_];
    // The hotspot's axis runs from b to a; the control rises while the
    // pointer lies ahead along the axis and falls while it lies behind.
    const double axis = std::atan2(hotspot.values[1] - hotspot.values[3], hotspot.values[0] - hotspot.values[2]);
    const double pointer = std::atan2(mousePoint_[1] - hotspot.screenY, mousePoint_[0] - hotspot.screenX);
    double difference = pointer - axis;
    while (difference > Pi)
        difference -= 2 * Pi;
    while (difference < -Pi)
        difference += 2 * Pi;
    const int degrees = static_cast<int>(difference * 180.0 / Pi);
    const double reach = std::hypot(mousePoint_[0] - hotspot.screenX, mousePoint_[1] - hotspot.screenY);
    // Right on the hotspot there is no direction to read, and from 250 pixels outwards the lever
    // holds still.
    if (reach <= 0.0 || reach >= 250.0)
        return;
    const int control = hotspot.kind;
    if (control < 0 || control > 15)
        return;
    // One point per tick for each full 10 pixels: 57 pixels away gives 5, and under 10 the lever
    // stays put.
    const int step = static_cast<int>(reach / 10.0);
    const int value = followedTrain_->GetControl(control);
    // Between the two sectors, from 75 to 105 degrees on either side, the lever rests, so a
    // pointer drifting sideways does not flip it between rising and falling.
    if (degrees >= -74 && degrees <= 74)
        followedTrain_->SetCabLever(control, std::min(value + step, 100));
    else if (degrees > 105 || degrees < -105)
        followedTrain_->SetCabLever(control, std::max(value - step, 0));
}

// Keys '1' to '7' stand for controls 0 to 6. Pressing the key of the active control again puts the
// tool away, while another key switches straight to its control.
void CTrackView::SelectMouseCabControl(int key)
{
    if (followedTrain_ == nullptr || key < '1' || key > '7')
        return;
    if (toolMode_ == CabControlByHeightTool && key == cabControlIndex_ + '1')
    {
        toolMode_ = NoTool;
        ShowCursor(ViewCursor::Arrow);
        return;
    }
    toolMode_ = CabControlByHeightTool;
    cabControlIndex_ = key - '1';
    ShowCursor(ViewCursor::Hand);
}

void CTrackView::CabControlByHeightMove(int flags, int y)
{
    ShowCursor(ViewCursor::Hand);
    int height = clientSize_[1];
    if (height == 0 && window_ != nullptr && window_->GetSurface() != nullptr)
        height = window_->GetSurface()->Height();
    // Ctrl steers the camera with the same mouse moves, so the control is left alone while it is
    // held.
    if (height <= 0 || followedTrain_ == nullptr || (flags & ControlFlag) != 0)
        return;
    // The middle half of the view spans the whole travel of the control.
    const int fromTop = 100 - y * 100 / height;
    // In a view 600 high, y 150 gives 100, y 300 gives 50 and y 450 gives 0. Beyond that the clamp
    // holds the end values, so full and zero are easy to reach.
    const int value = std::clamp(2 * fromTop - 50, 0, 100);
    followedTrain_->SetCabLever(cabControlIndex_, value);
    pointerLabels_.clear();
    // The name comes from the stock entry; without one the lever still moves but no label is
    // shown.
    if (cLibraryEntry* entry = followedTrain_->GetLibraryEntry())
    {
        AddPointerLabel(TextLabel(mousePoint_[0], mousePoint_[1],
                                  platform::Format("%s %d%%", entry->GetControlName(cabControlIndex_).c_str(), value),
                                  HoverLabelColour));
    }
    Redraw();
}

// A window that is not there leaves its settings at their last values.
void CTrackView::ReadTrackLayingOptions()
{
    if (trackOptionsWindow_ != nullptr)
        trackOptionsWindow_->ReadInto(trackLayingSettings_);
    if (trackSettingWindow_ != nullptr)
        trackSettingOptions_ = trackSettingWindow_->ReadOptions();
}

void CTrackView::AddPointerLabel(std::unique_ptr<cD3DLabel> label)
{
    pointerLabels_.push_back(std::move(label));
}

void CTrackView::AddPointerLabelsToFrame()
{
    if (!labels_)
        return;
    // The frame's list takes ownership of what it is given, while the pointer's labels must last
    // over further frames until a tool clears them, so copies are handed over. They are made field
    // by field: a field added to cD3DLabel has to be added here too.
    for (const std::unique_ptr<cD3DLabel>& label : pointerLabels_)
    {
        auto copy = std::make_unique<cD3DLabel>();
        copy->kind = label->kind;
        copy->x1 = label->x1;
        copy->y1 = label->y1;
        copy->x2 = label->x2;
        copy->y2 = label->y2;
        copy->text = label->text;
        copy->colour = label->colour;
        labels_->Add(std::move(copy));
    }
}

void CTrackView::ShowCursor(ViewCursor cursor)
{
    if (window_ != nullptr)
        window_->SetCursorShape(cursor);
}

bool CTrackView::IsNodeNear(float x, float y)
{
    return document_ != nullptr && document_->FindNearestNode(x, y, NodeReach) != nullptr;
}
