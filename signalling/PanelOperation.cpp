/*
 * Operates the panel: two clicks, first on a controlled signal and then on a destination, set a
 * route through the track between them. OnClick keeps the first choice in pendingEntry_ and passes
 * the pair to SetRoute, which checks the whole path before it changes anything. It then works back
 * from the destination to the entry, setting points, reserving links and clearing signals.
 * SetAutomatic switches the panel's signals between manual and automatic working.
 */
#include "signalling/Panel.h"

#include "app/TrackDoc.h"
#include "app/TrackPathSearch.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <cstdlib>

namespace
{

// A click picks a signal or marker nearer than this (sum of the axis
// distances).
constexpr int ClickDistance = 10;
constexpr float PanelNodeRadius = 2.0f;
// Limits the points gathered for one signal, as the list is emptied at each handover. Past it,
// points are still set and links still reserved.
constexpr std::size_t MaxRoutePoints = 128;
const char* const PanelRouteName = "Manual";

// The node stays null when a step of the search has none at its position.
struct RoutePoint
{
    float x = 0.0f;
    float y = 0.0f;
    cNode* node = nullptr;
};

// Hands the route points collected so far to a signal that takes the route
// over from there.
void TakeOverRoute(cSignal& signal, std::vector<RoutePoint>& points, const cSignal* downstream, float nextX,
                   float nextY)
{
    for (const RoutePoint& point : points)
        signal.AddRoutePoint(point.x, point.y);
    points.clear();
    signal.SetRouteName(PanelRouteName);
    signal.SetOn(false);
    signal.ApplyRoutePoints();
    if (downstream)
        signal.SetNextSignalPosition(nextX, nextY);
    if (signal.IsHold())
        signal.ResetHoldCount();
}

} // namespace

void cPanel::OnClick(int x, int y)
{
    // Only the scroll is added, with no division, which fits the scale of 1 that UpdateScrollBars
    // sets outside editing.
    x += scrollX_;
    y += scrollY_;
    cPanelElement* clicked = nullptr;
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        const cPanelElement::Kind kind = element->GetKind();
        if ((kind == cPanelElement::SignalElement || kind == cPanelElement::ReverseMarker) &&
            std::abs(element->Rect().x1 - x) + std::abs(element->Rect().y1 - y) < ClickDistance)
        {
            clicked = element.get();
            break;
        }
    }
    if (!clicked)
    {
        // A click on empty panel cancels a route that was begun.
        pendingEntry_ = nullptr;
    }
    else if (!pendingEntry_)
    {
        const cSignal* signal =
            clicked->GetKind() == cPanelElement::SignalElement ? clicked->GetSignal() : nullptr;
        if (signal && signal->IsControlled())
            pendingEntry_ = clicked;
        else
            platform::CurrentHost().Beep();
    }
    else
    {
        cSignal* entry = pendingEntry_->GetSignal();
        // Cleared before the route is tried, so that after a refusal the next click starts afresh.
        pendingEntry_ = nullptr;
        // The entry is tested again because its control may have changed since the first click.
        if (entry && entry->IsControlled() && clicked->GetObject())
        {
            SetRoute(entry, *clicked);
        }
        else
        {
            platform::CurrentHost().Beep();
            if (LoggingEnabled())
                AppendLog("Panel operate click error");
        }
    }
    if (window_)
        window_->Repaint();
}

void cPanel::SetRoute(cSignal* entry, const cPanelElement& destination)
{
    if (!document_)
        return;
    float startX = 0.0f;
    float startY = 0.0f;
    entry->GetPosition(startX, startY);
    float endX = 0.0f;
    float endY = 0.0f;
    const cSignal* exitSignal = nullptr;
    if (destination.GetKind() == cPanelElement::ReverseMarker)
    {
        destination.GetNode()->GetPositionXY(endX, endY);
    }
    else
    {
        exitSignal = destination.GetSignal();
        exitSignal->GetPosition(endX, endY);
    }
    cNode* startNode = document_->FindNearestNode(startX, startY, PanelNodeRadius);
    cNode* endNode = document_->FindNearestNode(endX, endY, PanelNodeRadius);
    // Only a shunt signal leading to a reverse marker gives a shunting move, which may run up to
    // standing trains.
    const bool shunt = destination.GetKind() == cPanelElement::ReverseMarker && entry->IsShuntSignal();

    cTrackPathStep* found = nullptr;
    const std::unique_ptr<cTrackPathStep> search =
        FindTrackPath(*document_, startX, startY, endX, endY, found, true, shunt);
    if (!found || !startNode || !endNode)
    {
        platform::ShowMessage("No route found");
        return;
    }
    // Start first, destination last.
    std::vector<RoutePoint> path;
    // The search links each step to the one before it, so inserting at the front turns the chain
    // round.
    for (const cTrackPathStep* step = found; step; step = step->GetParent())
        path.insert(path.begin(), RoutePoint{step->GetX(), step->GetY(), step->FindNode(*document_)});
    const auto refuse = [] { platform::CurrentHost().Beep(); };
    if (path.size() < 2)
        return refuse();
    // Checks every link before anything is set, so a refusal leaves points and reservations as
    // they were. A train is tolerated on the first link, where index - 1 is 0, and a standing one
    // anywhere when shunting.
    for (std::size_t index = path.size() - 1; index > 0; --index)
    {
        const cNode* node = path[index - 1].node;
        const cLink* link = node ? node->LinkToward(path[index].x, path[index].y) : nullptr;
        if (!link)
            return refuse();
        if (link->IsReserved(false))
            return refuse();
        const CTrain* occupant = link->FirstOccupant(false);
        if (occupant && index - 1 != 0 && !(shunt && occupant->IsStationary()))
            return refuse();
    }
    int end = 0;
    int slot = 0;
    // The route must leave the entry node by the end its signal governs.
    if (!startNode->FindConnectionTo(path[1].x, path[1].y, end, slot) || end != entry->GetUpDn())
        return refuse();
    if (exitSignal)
    {
        const RoutePoint& before = path[path.size() - 2];
        // The route must reach the exit signal from behind, so the end it arrives by can't be the
        // one that signal governs.
        if (!endNode->FindConnectionTo(before.x, before.y, end, slot) || end == exitSignal->GetUpDn())
            return refuse();
    }

    // Points are gathered from the destination backwards. For a path S, A, B, E with a signal at
    // B, that signal gets E and B, and the entry at S then gets A and S with B as its next signal.
    std::vector<RoutePoint> points{path.back()};
    const cSignal* downstream = exitSignal;
    float nextX = endX;
    float nextY = endY;
    // Tests the unsigned index before lowering it, so a path of four points visits 2, 1 and 0 and
    // stops without wrapping.
    for (std::size_t index = path.size() - 1; index-- > 0;)
    {
        cNode* node = path[index].node;
        const RoutePoint& next = path[index + 1];
        if (!node)
            continue;
        if (index == 0)
        {
            node->SetPoints(true, false, false);
        }
        else
        {
            const RoutePoint& previous = path[index - 1];
            node->SetPoints(true, node->IsDivergingMove(previous.x, previous.y, next.x, next.y) != 0, false);
        }
        if (points.size() < MaxRoutePoints)
            points.push_back(path[index]);
        if (node != startNode && node != endNode && node->FindConnectionTo(next.x, next.y, end, slot))
        {
            for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            {
                auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
                // Only signals facing along the route take part; the others at the node belong to
                // the opposite direction.
                if (!signal || signal->GetUpDn() != end)
                    continue;
                TakeOverRoute(*signal, points, downstream, nextX, nextY);
                downstream = signal;
                nextX = path[index].x;
                nextY = path[index].y;
            }
        }
        // Each link is reserved with the entry signal's position, whichever signal along the way
        // took over its points.
        if (cLink* link = node->LinkToward(next.x, next.y))
            link->Reserve(startX, startY, 0);
    }
    // The entry signal comes last, when the whole route ahead of it has been set and reserved.
    TakeOverRoute(*entry, points, downstream, nextX, nextY);
}

void cPanel::SetAutomatic(bool automatic)
{
    automatic_ = automatic ? 1 : 0;
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        // Nodes are asked to reset their points only when automatic working is switched on;
        // switching it off changes just the signals.
        if (element->GetKind() == cPanelElement::TrackSection && automatic && element->GetLink())
        {
            for (cNode* node : {element->GetLink()->GetStartNode(), element->GetLink()->GetEndNode()})
            {
                if (node)
                    node->ResetPointsWhenClear();
            }
        }
        else if (element->GetKind() == cPanelElement::SignalElement && !element->IsFringe() &&
                 element->GetSignal() && !element->GetSignal()->IsDistantOnly())
        {
            element->GetSignal()->SetManualControl(automatic ? 0 : 1);
        }
    }
}
