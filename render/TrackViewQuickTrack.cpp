#include "render/TrackView.h"

#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/Host.h"

#include <cmath>
#include <numbers>

namespace
{

// How near a point a node has to be to stand there.
constexpr float QuickTrackNodeReach = 2.0f;
// Track nearer the left-hand place than this share of the spacing leaves no
// room for a line there.
constexpr float LeftSideClearance = 0.75f;

struct PlanPoint
{
    float x;
    float y;
};

// `offset` across the heading from (x, y): positive to the right.
PlanPoint Beside(float x, float y, double heading, float offset)
{
    return {x + offset * static_cast<float>(std::cos(heading)),
            y - offset * static_cast<float>(std::sin(heading))};
}

float Distance(PlanPoint a, PlanPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

void ShowStatus(const char* text)
{
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::MessageId), text);
}

// The end a line leaves a node by when the node ends a line: 0 or 1; -1
// when the node has links at both ends or none.
int LineEndExit(const cNode& node)
{
    const bool end0 = node.GetLink(0, 0) != nullptr;
    const bool end1 = node.GetLink(1, 0) != nullptr;
    if (end0 == end1)
        return -1;
    return end0 ? 0 : 1;
}

} // namespace

bool CTrackView::CanQuickTrack() const
{
    return document_ != nullptr &&
           document_->FindNearestNode(lastClicked_[0], lastClicked_[1], QuickTrackNodeReach) != nullptr;
}

void CTrackView::OnQuickTrack()
{
    cNode* start = document_ != nullptr
                       ? document_->FindNearestNode(lastClicked_[0], lastClicked_[1], QuickTrackNodeReach)
                       : nullptr;
    if (start == nullptr)
        return;
    ReadTrackLayingOptions();
    Redraw();
    const float spacing = trackLayingSettings_.doubleLineSpacing;
    lastClicked_ = {start->GetX(), start->GetY()};
    const double heading = start->GetHeading();
    const PlanPoint right = Beside(start->GetX(), start->GetY(), heading, spacing);
    const PlanPoint left = Beside(start->GetX(), start->GetY(), heading, -spacing);

    // Whether a parallel line ends at `side`, and whether it comes in from
    // the side of the start node's end 0, so that the new line has to go
    // on out of end 1.
    const auto lineEndAt = [&](PlanPoint side, int& exit, bool& fromEnd0)
    {
        const cNode* end = document_->FindNearestNode(side.x, side.y, QuickTrackNodeReach);
        exit = end != nullptr ? LineEndExit(*end) : -1;
        if (exit < 0)
            return false;
        PlanPoint inward{};
        end->GetFarNodePosition(inward.x, inward.y, exit, 0);
        PlanPoint behind{};
        PlanPoint ahead{};
        const bool hasEnd0 = start->GetFarNodePosition(ahead.x, ahead.y, 0, 0);
        const float d0 = hasEnd0 ? Distance(inward, ahead) : 0.0f;
        const float d1 = start->GetFarNodePosition(behind.x, behind.y, 1, 0) ? Distance(inward, behind) : d0;
        fromEnd0 = d1 > d0;
        return true;
    };

    float offset = spacing;
    PlanPoint from = right;
    int walkEnd = 0;
    int exit = -1;
    bool fromEnd0 = false;
    if (lineEndAt(right, exit, fromEnd0))
    {
        ShowStatus(exit == 0 ? (fromEnd0 ? "QT S1b" : "QT S1a") : (fromEnd0 ? "QT S2b" : "QT S2a"));
        if (fromEnd0)
        {
            offset = -spacing;
            walkEnd = 1;
        }
    }
    else
    {
        offset = -spacing;
        from = left;
        if (lineEndAt(left, exit, fromEnd0))
        {
            ShowStatus(exit == 0 ? (fromEnd0 ? "QT S3b" : "QT S3a") : (fromEnd0 ? "QT S4b" : "QT S4a"));
            if (fromEnd0)
            {
                offset = spacing;
                walkEnd = 1;
            }
        }
        else
        {
            ShowStatus("QT S5");
            if (document_->FindNearestNode(left.x, left.y, LeftSideClearance * spacing) != nullptr)
            {
                ShowStatus("QT S6");
                offset = spacing;
                from = right;
            }
        }
    }

    int end = walkEnd;
    int slot = 0;
    for (cNode* current = start; current != nullptr;)
    {
        const PlanPoint previous{current->GetX(), current->GetY()};
        const float previousHeight = current->GetHeight();
        lastClicked_ = {previous.x, previous.y};
        PlanPoint far{};
        if (!current->GetFarNodePosition(far.x, far.y, end, slot))
            break;
        lastClicked_ = {far.x, far.y};
        current = document_->FindNearestNode(far.x, far.y, QuickTrackNodeReach);
        if (current == nullptr)
            break;
        current->ChooseExit(nullptr, previous.x, previous.y, end, slot);
        const double along = current->GetHeading() + (end == 1 ? std::numbers::pi : 0.0);
        const PlanPoint to = Beside(current->GetX(), current->GetY(), along, offset);
        if (document_->FindNearestNode(to.x, to.y, QuickTrackNodeReach) != nullptr)
            break;
        // A link too short to lay is passed over and the line goes on from
        // its end; one that a node has no room for ends the line there.
        const bool tooShort = Distance(from, to) < cTrackDoc::ShortestLink;
        if (document_->LayLink(from.x, from.y, previousHeight, to.x, to.y, current->GetHeight(),
                               trackLayingSettings_, false) <= 0.0f &&
            !tooShort)
            break;
        from = to;
        if (current->IsJunction())
            break;
    }
    Redraw();
}
