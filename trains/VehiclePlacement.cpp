#include "trains/Train.h"

#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Link.h"
#include "network/Node.h"
#include "trains/PathWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CTrain::PutOnTrack(float towardX, float towardY, float distance)
{
    const cNode* node = FindNodeNear(nodeX_, nodeY_);
    int end = 0;
    int slot = 0;
    if (!node || !node->ConnectionToward(towardX, towardY, end, slot))
        return false;
    UnregisterFromTrack();
    SetStartPlacement(node->GetX(), node->GetY(), end, slot, distance);
    ReattachLink();
    RegisterOnTrack(true);
    RebuildPathHistory();
    PlaceVehicles(nullptr, 0.0f, false);
    return true;
}

void CTrain::PlaceVehicles(LayoutView* view, float dt, bool noEnds)
{
    LayVehicles(view, dt, noEnds, Laying::Whole);
}

void CTrain::LayVehicles(LayoutView* view, float dt, bool noEnds, Laying laying)
{
    CTrain* head = GetHead();
    if (head != this)
    {
        head->LayVehicles(view, dt, noEnds, laying);
        return;
    }
    if (!document_)
        return;
    vehiclesUnlaid_ = laying == Laying::RunOnly;

    // The front end lies half a length ahead of the centre; find the node
    // of the history just ahead of it and the way back from there. A front
    // standing right at the last known node is laid from that node.
    float d = -(GetVehicleLength() / 2.0f + distance_);
    int i = CurrentNode;
    const cNode* node = FindNodeNear(pathHistory_[i].x, pathHistory_[i].y);
    const cNode* behind = nullptr;
    while (d <= 0.0f && i > 0)
    {
        const PlanPoint ahead = pathHistory_[i - 1];
        const cNode* next = IsSet(ahead) ? FindNodeNear(ahead.x, ahead.y) : nullptr;
        const cLink* link = next ? next->LinkToward(pathHistory_[i].x, pathHistory_[i].y) : nullptr;
        if (!link)
            break;
        d += link->GetLength();
        behind = node;
        node = next;
        --i;
    }
    if (!node)
        return;

    PathWalk walk(*document_, *this, i, *node, behind);
    float start = d;
    // Vehicles follow without gaps: each one's rear end is the next one's
    // front.
    PathWalk::Point end;
    walk.PlaceAt(start, end);
    for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
    {
        const bool carried = vehicle != this;
        if (carried && laying != Laying::PlacesOnly)
            vehicle->TurnWheels(motion_.speed, dt);
        const bool withComponents = !vehicle->components_.empty();
        const PathWalk fromFront = walk;
        // The head is laid whatever the laying: its driver looks ahead from
        // its place.
        if (carried && laying == Laying::RunOnly)
            vehicle->TakeLinkOnPath(walk, start, view);
        else
            vehicle->PlaceOnPath(walk, start, end, noEnds, vehicle->GetAxleSpacing(carried), view);
        if (withComponents)
            vehicle->PlaceComponents(fromFront, start, noEnds, dt, laying);
        start += vehicle->GetVehicleLength();
    }
    if (view && laying != Laying::RunOnly)
        ShowPlacement(*view);
}

CTrain::BogieSpan CTrain::GetBogieSpan() const
{
    const float length = GetVehicleLength();
    const float wheelbase = std::min(GetWheelbase(), length);
    return {(length - wheelbase) / 2.0f, wheelbase};
}

void CTrain::TakeLinkOnPath(PathWalk& walk, float start, LayoutView* view)
{
    const BogieSpan span = GetBogieSpan();
    PathWalk::Point middle;
    walk.LinkAt(start + span.overhang + span.wheelbase / 2.0f, middle);
    if (prev_ && middle.link && middle.link != occupiedLink_)
        EnterLink(middle, view);
}

void CTrain::PlaceOnPath(PathWalk& walk, float start, PathWalk::Point& end, bool noEnds, float axleSpacing,
                         LayoutView* view)
{
    const float length = GetVehicleLength();
    const auto [overhang, wheelbase] = GetBogieSpan();

    const PathWalk::Point front = end;
    PathWalk::Point frontBogie;
    PathWalk::Point middle;
    PathWalk::Point rearBogie;
    walk.At(start + overhang, frontBogie);
    walk.LinkAt(start + overhang + wheelbase / 2.0f, middle);
    walk.At(start + overhang + wheelbase, rearBogie);
    walk.PlaceAt(start + length, end);
    const PathWalk::Point& rear = end;

    if (!noEnds)
    {
        ends_[0] = {front.x, front.y};
        ends_[1] = {rear.x, rear.y};
    }
    bogies_[0] = {frontBogie.x, frontBogie.y};
    bogies_[1] = {rearBogie.x, rearBogie.y};
    bogieHeights_ = {frontBogie.z, rearBogie.z};
    // The walk runs from the front to the rear: the vehicle faces the other
    // way. Without axle spacing the bogies keep the way they were turned.
    if (axleSpacing != 0.0f && (GetHead()->flags_ & HeldByRoundhouse) == 0)
    {
        bogieHeadings_[0] = static_cast<float>(frontBogie.heading + std::numbers::pi);
        bogieHeadings_[1] = static_cast<float>(rearBogie.heading + std::numbers::pi);
    }
    centreX_ = (frontBogie.x + rearBogie.x) / 2.0f;
    centreY_ = (frontBogie.y + rearBogie.y) / 2.0f;
    centreZ_ = (front.z + rear.z) / 2.0f;
    const auto cantAt = [](const PathWalk::Point& point)
    { return point.from && point.link ? point.from->CantAlongLink(point.link, point.along) : 0.0f; };
    cant_ = {cantAt(frontBogie), cantAt(rearBogie)};

    // The head's link is the one of its track position, which the movement
    // keeps; the vehicles behind take the link under their middle.
    if (prev_ && middle.link && middle.link != occupiedLink_)
        EnterLink(middle, view);
}
