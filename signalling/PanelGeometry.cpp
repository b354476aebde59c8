/*
 * Turns stretches of the track network into the elements of a signalling panel, and handles the
 * panel's extent, scrolling, picking and editing. Layout positions are rotated, stretched and
 * snapped by LayoutToPanel, AddNodeElements makes elements from them, and ComputeExtent must run
 * afterwards because the scroll range and PanelToSurface rest on its result. Mouse positions
 * arrive in window pixels, and ToPanelUnits must convert them exactly once before they are
 * compared with an element. Most edits then go through NodeAtElementEnd, which leads from a drawn
 * end back to the network node behind it.
 */
#include "signalling/Panel.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "signalling/Signal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// A section continued from an element's end reaches at most this far.
constexpr int CopiedSectionClamp = 50;
// Reverse markers closer than this (sum of the axis distances) are one.
constexpr int MarkerMergeDistance = 5;
// Points nearer the first end than this belong to it.
constexpr int EndChoiceDistance = 8;
constexpr int DirectionLength = 10;

// The test is a square box with its border included, each axis on its own, unlike the summed
// distance used for merging markers.
bool Near(int ax, int ay, int bx, int by)
{
    return std::abs(ax - bx) <= cPanel::PickDistance && std::abs(ay - by) <= cPanel::PickDistance;
}

// Ten units from (fromX, fromY) toward (toX, toY), each component truncated;
// straight up the panel when the two coincide.
void Direction(int fromX, int fromY, int toX, int toY, std::int32_t& dx, std::int32_t& dy)
{
    const double x = toX - fromX;
    const double y = toY - fromY;
    const double length = std::sqrt(x * x + y * y);
    // Coinciding points have no direction, and the division below would be by zero.
    if (length == 0.0)
    {
        dx = 0;
        dy = -DirectionLength;
        return;
    }
    // The cast cuts toward zero, so slanting vectors come out a little short: from (0, 0) toward
    // (30, 30) each component is 7.07 and becomes 7.
    dx = static_cast<std::int32_t>(x / length * DirectionLength);
    dy = static_cast<std::int32_t>(y / length * DirectionLength);
}

// Compares coordinates exactly, with no tolerance, so it only matches a position that equals the
// node's own to the last bit. Missing end nodes are skipped.
bool IsNodeOfLink(const cLink* link, float x, float y)
{
    for (const cNode* node : {link->GetStartNode(), link->GetEndNode()})
    {
        if (node && node->GetX() == x && node->GetY() == y)
            return true;
    }
    return false;
}

} // namespace

// Measures from the panel origin, turns by the orientation and stretches the layout's y offset
// threefold, whichever panel axis it lands on. In the default case an offset of (100, 20) becomes
// (100, -60), and case 2 gives (-100, 60), before both are snapped. The origin must be set first,
// as BuildFromArea does, or positions of different elements won't agree.
void cPanel::LayoutToPanel(float x, float y, int& panelX, int& panelY) const
{
    const float dx = x - originX_;
    const float dy = y - originY_;
    switch (orientation_)
    {
    case 1:
        panelX = static_cast<int>(-3.0f * dy);
        panelY = static_cast<int>(-dx);
        break;
    case 2:
        panelX = static_cast<int>(-dx);
        panelY = static_cast<int>(3.0f * dy);
        break;
    case 3:
        panelX = static_cast<int>(3.0f * dy);
        panelY = static_cast<int>(dx);
        break;
    default:
        panelX = static_cast<int>(dx);
        panelY = static_cast<int>(-3.0f * dy);
        break;
    }
    SnapToPanelGrid(panelX, panelY);
}

// Rounds to the nearest grid point, halves going away from zero. Integer division cuts toward
// zero, so the half step must carry the sign of the value: with a grid of 10, -7 becomes -12 and
// then -10, whereas adding 5 would have given 0.
void cPanel::SnapToPanelGrid(int& x, int& y)
{
    x = (x >= 0 ? (x + GridX / 2) : (x - GridX / 2)) / GridX * GridX;
    y = (y >= 0 ? (y + GridY / 2) : (y - GridY / 2)) / GridY * GridY;
}

// Maps the extent onto a surface centred on zero, with both axes reversed: minX_ lands on width /
// 2 and maxX_ on -width / 2. With minX_ 0, width_ 400 and a surface 200 wide, x = 100 gives 100 -
// 50 = 50. It divides by the extent, so ComputeExtent must have run.
void cPanel::PanelToSurface(float& x, float& y, float width, float height) const
{
    x = width / 2.0f - width * (x - static_cast<float>(minX_)) / static_cast<float>(width_);
    y = height / 2.0f - height * (y - static_cast<float>(minY_)) / static_cast<float>(height_);
}

void cPanel::ComputeExtent()
{
    // The bounds start inside out so that the first element replaces them. With nothing to measure
    // they stay that way and width_ is negative, so UpdateScrollBars takes its centring branch,
    // where the sum comes to minus half the visible width and puts the panel origin in mid-window.
    minX_ = minY_ = 99999;
    maxX_ = maxY_ = -99999;
    const auto widen = [this](int x, int y)
    {
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    };
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() == cPanelElement::TextLabel)
            continue;
        // The second pair of a rect is not always a position: for a signal it is a direction and
        // for a reverse marker it is zero, so widening by it would pull the extent toward the
        // origin.
        widen(element->Rect().x1, element->Rect().y1);
        if (element->GetKind() == cPanelElement::TrackSection)
            widen(element->Rect().x2, element->Rect().y2);
    }
    minX_ -= ExtentMargin;
    minY_ -= ExtentMargin;
    maxX_ += ExtentMargin;
    maxY_ += ExtentMargin;
    width_ = maxX_ - minX_;
    height_ = maxY_ - minY_;
    UpdateScrollBars(window_ && window_->IsEditing());
}

// Sets the scale and brings both scroll positions into range. A scroll position is the panel
// coordinate at the window's left or top edge, so its range starts at minX_ or minY_ and not at
// zero. It has to run whenever the extent or the editing state changes, since ToPanelUnits uses
// the scale and scroll set here.
void cPanel::UpdateScrollBars(bool editing)
{
    if (!window_)
        return;
    scale_ = editing ? 2 : 1;
    // The window's size is in pixels and the extent in panel units: at scale 2 a window 800 pixels
    // wide shows 400 units.
    const int visibleWidth = window_->GetDrawableWidth() / scale_;
    const int visibleHeight = window_->GetDrawableHeight() / scale_;
    if (visibleWidth < width_)
    {
        const int maximum = minX_ + (width_ - visibleWidth);
        // Visible is less than the extent here, so the upper bound can't fall below the lower one,
        // which std::clamp requires.
        scrollX_ = std::clamp(scrollX_, minX_, maximum);
        window_->SetScrollBar(false, true, minX_, maximum, scrollX_);
    }
    else
    {
        window_->SetScrollBar(false, false, 0, 0, 0);
        // An extent that fits is centred by scrolling to before its start: 300 units in a 400 unit
        // window give minX_ - 50.
        scrollX_ = minX_ + (width_ - visibleWidth) / 2;
    }
    if (visibleHeight < height_)
    {
        const int maximum = minY_ + (height_ - visibleHeight);
        scrollY_ = std::clamp(scrollY_, minY_, maximum);
        window_->SetScrollBar(true, true, minY_, maximum, scrollY_);
    }
    else
    {
        window_->SetScrollBar(true, false, 0, 0, 0);
        scrollY_ = minY_ + (height_ - visibleHeight) / 2;
    }
}

void cPanel::ClampScroll(int& scroll, int minimum, int size, int visible) const
{
    // The minimum is applied last and so wins when the extent is smaller than the view. Then
    // minimum + size - visible lies below minimum, and std::clamp would be undefined with its
    // bounds reversed.
    scroll = std::max(minimum, std::min(scroll, minimum + size - visible));
}

namespace
{

// Applies one scroll bar action and may leave the range, so the callers clamp straight afterwards.
// The position counts only for Thumb, where it is already a panel coordinate because the bar was
// given its range in panel units.
void Scroll(int& scroll, int minimum, PanelScroll code, int position)
{
    switch (code)
    {
    case PanelScroll::LineBack:
        if (scroll > minimum)
            --scroll;
        break;
    case PanelScroll::LineOn:
        ++scroll;
        break;
    case PanelScroll::PageBack:
        scroll -= 10;
        break;
    case PanelScroll::PageOn:
        scroll += 10;
        break;
    case PanelScroll::Thumb:
        scroll = position;
        break;
    case PanelScroll::Other:
        break;
    }
}

} // namespace

void cPanel::ScrollHorizontally(PanelScroll code, int position)
{
    Scroll(scrollX_, minX_, code, position);
    // Without a window the visible size counts as zero, which lets the scroll run to the far edge
    // of the extent.
    ClampScroll(scrollX_, minX_, width_, window_ ? window_->GetDrawableWidth() / scale_ : 0);
    if (window_)
        window_->Repaint();
}

void cPanel::ScrollVertically(PanelScroll code, int position)
{
    Scroll(scrollY_, minY_, code, position);
    ClampScroll(scrollY_, minY_, height_, window_ ? window_->GetDrawableHeight() / scale_ : 0);
    if (window_)
        window_->Repaint();
}

void cPanel::BuildFromArea(float x1, float y1, float x2, float y2)
{
    // The origin has to be fixed before any element is made, since LayoutToPanel measures from it.
    originX_ = (x1 + x2) / 2.0f;
    originY_ = (y1 + y2) / 2.0f;
    std::vector<cNode*> nodes;
    if (document_)
    {
        // MapRect takes both x values before the y values, while IsInRect below takes corner by
        // corner.
        const MapRect area{x1, x2, y1, y2};
        document_->GetMap().ForEachCellNear(area,
                                            [&](cCell& cell, std::uint16_t, std::uint16_t)
                                            {
                                                for (cNode* node = cell.GetFirstNode(); node;
                                                     node = node->GetNextInCell())
                                                {
                                                    if (node->IsInRect(x1, y1, x2, y2))
                                                        nodes.push_back(node);
                                                }
                                                return true;
                                            });
    }
    // Elements are made only after the cell walk has ended, from the nodes it gathered. Two
    // gathered nodes can share a link, but the second finds the section already there and doesn't
    // repeat it.
    for (cNode* node : nodes)
        AddNodeElements(node);
    ComputeExtent();
}

// Adds a section for each link at the node that has none yet, then the node's markers and signals.
// When a drawn element is being extended, from is that element and point its end, and the new
// parts attach there instead of at their layout position. Returns the last section added, or null
// if every link already had one.
cPanelElement* cPanel::AddNodeElements(cNode* node, cPanelElement* from, const int* point)
{
    cPanelElement* last = nullptr;
    for (int end = 0; end < 2; ++end)
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            cLink* link = node->GetLink(end, slot);
            if (!link || FindSection(link))
                continue;
            PanelRect rect;
            // The shared node is looked for only when extending a section that has a link. Without
            // one, or without a point, the shape comes from the run or the plain layout below.
            const cNode* shared = from && from->GetKind() == cPanelElement::TrackSection && from->GetLink()
                                      ? link->CommonNode(from->GetLink())
                                      : nullptr;
            if (shared && point)
            {
                const cNode* other = link->OtherNode(shared);
                int sharedX = 0;
                int sharedY = 0;
                int otherX = 0;
                int otherY = 0;
                LayoutToPanel(shared->GetX(), shared->GetY(), sharedX, sharedY);
                if (other)
                    LayoutToPanel(other->GetX(), other->GetY(), otherX, otherY);
                else
                    LayoutToPanel(originX_, originY_, otherX, otherY);
                // The section starts at the point as drawn, which may have been dragged from its
                // layout place, and takes only its offset from the layout. Each axis is clamped
                // separately: an offset of (130, -20) becomes (50, -20), so the slope can change.
                rect = {point[0], point[1],
                        point[0] + std::clamp(otherX - sharedX, -CopiedSectionClamp, CopiedSectionClamp),
                        point[1] + std::clamp(otherY - sharedY, -CopiedSectionClamp, CopiedSectionClamp)};
                // The first end of a section stands for the link's start node. NodeAtElementEnd
                // and DragElementEnd rely on this to tell which node an end belongs to, so the
                // ends are swapped when the far node is the start.
                if (link->GetStartNode() == other)
                    rect = {rect.x2, rect.y2, rect.x1, rect.y1};
            }
            else if (from && from->GetKind() == cPanelElement::TrackRun)
            {
                // A section added to a run mirrors the run about the chosen end, with the same
                // length and slope. For a run from x 0 to 40, the first end gives a section from 0
                // to -40 and the second end one from 80 to 40.
                const PanelRect& run = from->Rect();
                if (point && point[0] == run.x1 && point[1] == run.y1)
                    rect = {run.x1, run.y1, 2 * run.x1 - run.x2, 2 * run.y1 - run.y2};
                else
                    rect = {2 * run.x2 - run.x1, 2 * run.y2 - run.y1, run.x2, run.y2};
            }
            else
            {
                const cNode* start = link->GetStartNode();
                const cNode* other = start ? link->OtherNode(start) : link->GetEndNode();
                // An end without a node is drawn at the panel origin.
                LayoutToPanel(start ? start->GetX() : originX_, start ? start->GetY() : originY_, rect.x1,
                              rect.y1);
                LayoutToPanel(other ? other->GetX() : originX_, other ? other->GetY() : originY_, rect.x2,
                              rect.y2);
            }
            last = &AddElement(std::make_unique<cPanelElement>(this, cPanelElement::TrackSection, rect));
            last->SetLink(link);
        }
    }

    int x = 0;
    int y = 0;
    if (point)
    {
        // Markers and signals go to the drawn end when extending, so that they stay on the track
        // even if it was moved from its layout position.
        x = point[0];
        y = point[1];
    }
    else
    {
        LayoutToPanel(node->GetX(), node->GetY(), x, y);
    }
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (feature->IsType("reverse") || feature->IsType("uncouple"))
        {
            AddReverseMarker(node, x, y);
        }
        else if (feature->IsType("signal"))
        {
            auto* signal = dynamic_cast<cSignal*>(feature);
            if (signal && !signal->IsRepeater())
                AddOrRenewSignal(signal, node, x, y);
        }
    }
    return last;
}

// Features close together share one marker, and the first keeps its node. With a marker at (100,
// 100), one at (102, 102) is 4 away and dropped, while one at (103, 102) is 5 away and added.
void cPanel::AddReverseMarker(cNode* node, int x, int y)
{
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() == cPanelElement::ReverseMarker &&
            std::abs(element->Rect().x1 - x) + std::abs(element->Rect().y1 - y) < MarkerMergeDistance)
            return;
    }
    AddElement(std::make_unique<cPanelElement>(this, cPanelElement::ReverseMarker, PanelRect{x, y, 0, 0}))
        .SetNode(node);
}

// The signal's link is the first one on the end its UpDn value selects. A signal already on the
// panel is moved and turned to fit that link's section as now drawn; a new one is placed at (x, y)
// and faces the far node's layout position. In both cases x2, y2 hold a direction relative to the
// signal, not a second point.
void cPanel::AddOrRenewSignal(cSignal* signal, cNode* node, int x, int y)
{
    cLink* link = node->GetLink(signal->GetUpDn() != 0 ? 1 : 0, 0);
    if (cPanelElement* existing = FindSignalElement(signal))
    {
        const cPanelElement* section = link ? FindSection(link) : nullptr;
        // With no section to line up with, the signal stays where it is.
        if (!section)
            return;
        PanelRect ends = section->Rect();
        // Puts the end at the signal's node first, so that the direction points away from the node
        // along the track.
        if (link->GetStartNode() != node)
            ends = {ends.x2, ends.y2, ends.x1, ends.y1};
        PanelRect& rect = existing->Rect();
        rect.x1 = ends.x1;
        rect.y1 = ends.y1;
        Direction(ends.x1, ends.y1, ends.x2, ends.y2, rect.x2, rect.y2);
        return;
    }
    PanelRect rect{x, y, 0, -DirectionLength};
    if (const cNode* far = link ? link->OtherNode(node) : nullptr)
    {
        int farX = 0;
        int farY = 0;
        LayoutToPanel(far->GetX(), far->GetY(), farX, farY);
        Direction(x, y, farX, farY, rect.x2, rect.y2);
    }
    cPanelElement& element =
        AddElement(std::make_unique<cPanelElement>(this, cPanelElement::SignalElement, rect));
    element.SetSignal(signal);
}

// Divides before adding the scroll, because the scroll is already in panel units. At scale 2 with
// a scroll of 30, pixel 101 becomes 50 + 30 = 80.
void cPanel::ToPanelUnits(int& x, int& y) const
{
    x = x / scale_ + scrollX_;
    y = y / scale_ + scrollY_;
}

// Returns the first element in list order that matches, so where elements overlap the earlier one
// wins. Within a section the ends are tried before the describer, and the flag in the result tells
// the two apart; DragElementEnd needs it to know what to move.
PanelHit cPanel::HitTest(int x, int y) const
{
    ToPanelUnits(x, y);
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        const PanelRect& rect = element->Rect();
        const cPanelElement::Kind kind = element->GetKind();
        if (Near(rect.x1, rect.y1, x, y))
            return {element.get(), false};
        if ((kind == cPanelElement::TrackSection || kind == cPanelElement::TrackRun) &&
            Near(rect.x2, rect.y2, x, y))
            return {element.get(), false};
        if (kind == cPanelElement::TrackSection && element->HasDescriber() &&
            std::abs(x - element->GetDescriberX()) < DescriberHalfWidth &&
            std::abs(y - element->GetDescriberY()) < DescriberHalfHeight)
            return {element.get(), true};
    }
    return {};
}

cPanelElement* cPanel::FindSignalElementAt(int x, int y) const
{
    ToPanelUnits(x, y);
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() == cPanelElement::SignalElement &&
            Near(element->Rect().x1, element->Rect().y1, x, y))
            return element.get();
    }
    return nullptr;
}

cPanelElement* cPanel::FindSectionAt(int x, int y) const
{
    ToPanelUnits(x, y);
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() != cPanelElement::TrackSection)
            continue;
        const PanelRect& r = element->Rect();
        if (x < std::min(r.x1, r.x2) || x > std::max(r.x1, r.x2) || y < std::min(r.y1, r.y2) ||
            y > std::max(r.y1, r.y2))
            continue;
        // Past the box test, this accepts every point on a level or upright section, whose box has
        // no thickness. It also keeps both divisors below from being zero.
        if (x == r.x2 || y == r.y2)
            return element.get();
        // On the line, a point divides both axes in the same proportion. From (0, 0) to (40, 20),
        // the point (30, 15) gives 30 / 10 = 3 and 15 / 5 = 3, hence a ratio of 1. Both quotients
        // are whole numbers, so the match is a coarse one.
        const int acrossQuotient = (x - r.x1) / (r.x2 - x);
        const int downQuotient = (y - r.y1) / (r.y2 - y);
        if (downQuotient == 0)
            continue;
        const double ratio = static_cast<double>(acrossQuotient) / downQuotient;
        if (ratio > 0.99 && ratio < 1.01)
            return element.get();
    }
    return nullptr;
}

// Takes panel units, so callers convert first. On the way out x and y are moved to the exact drawn
// end that was chosen, which lets new track join without a gap; the early null returns leave them
// alone.
cNode* cPanel::NodeAtElementEnd(const cPanelElement& element, int& x, int& y) const
{
    const PanelRect& rect =
        element.GetKind() == cPanelElement::TrackSection || element.GetKind() == cPanelElement::TrackRun
            ? element.Rect()
            : PanelRect{};
    const double dx = x - rect.x1;
    const double dy = y - rect.y1;
    // The distance is cut to a whole number before the comparison. With the first end at (100,
    // 50), a point at (105, 54) is 6 away and picks that end, while (108, 50) is 8 away and picks
    // the second.
    const bool farEnd = static_cast<int>(std::sqrt(dx * dx + dy * dy)) >= EndChoiceDistance;
    cNode* node = nullptr;
    if (element.GetKind() == cPanelElement::TrackSection)
    {
        const cLink* link = element.GetLink();
        if (!link)
            return nullptr;
        node = farEnd ? link->OtherNode(link->GetStartNode()) : link->GetStartNode();
    }
    else if (element.GetKind() == cPanelElement::TrackRun)
    {
        // The links of a run are listed from its second end back to its first: the front link lies
        // at x2, y2 and the back link at x1, y1.
        const std::vector<cLink*>& links = element.RunLinks();
        if (links.empty())
            return nullptr;
        // The far node of an end link is the one its neighbour in the run
        // does not share; a run of one link reads like a section.
        if (farEnd)
        {
            const cLink* first = links.front();
            const cNode* shared = links.size() > 1 ? first->CommonNode(links[1]) : first->GetStartNode();
            node = first->OtherNode(shared);
        }
        else
        {
            const cLink* last = links.back();
            const cNode* shared =
                links.size() > 1 ? last->CommonNode(links[links.size() - 2]) : last->GetEndNode();
            node = last->OtherNode(shared);
        }
    }
    else
    {
        return nullptr;
    }
    x = farEnd ? rect.x2 : rect.x1;
    y = farEnd ? rect.y2 : rect.y1;
    return node;
}

void cPanel::ExtendNode(cPanelElement* element, int x, int y)
{
    if (!element)
        return;
    ToPanelUnits(x, y);
    cNode* node = NodeAtElementEnd(*element, x, y);
    if (!node)
        return;
    const int point[2] = {x, y};
    AddNodeElements(node, element, point);
    ComputeExtent();
}

void cPanel::MergeTrackCircuits(cPanelElement* element, int x, int y)
{
    if (!element)
        return;
    ToPanelUnits(x, y);
    const cNode* node = NodeAtElementEnd(*element, x, y);
    if (!node)
        return;
    // A second link on either side makes the node a junction, where no single pair of sections
    // could be merged.
    if (node->GetLink(0, 1) || node->GetLink(1, 1))
    {
        platform::ShowMessage("Can't blend a junction node");
        return;
    }
    const cLink* first = node->GetLink(0, 0);
    const cLink* second = node->GetLink(1, 0);
    cPanelElement* firstSection = first ? FindSection(first) : nullptr;
    cPanelElement* secondSection = second ? FindSection(second) : nullptr;
    // Both neighbours must exist and be drawn on this panel, since it is their two elements that
    // are merged.
    if (!firstSection || !secondSection)
    {
        platform::ShowMessage("Can't blend an end node");
        return;
    }
    cPanelElement::Merge(*firstSection, *secondSection);
}

// Removes what is drawn around the node at the chosen end: for a run the whole run, otherwise the
// sections of all links meeting there and the node's first signal. Reverse markers and labels have
// no such node and are deleted by themselves.
void cPanel::DeleteAtNode(cPanelElement* element, int x, int y)
{
    if (!element)
        return;
    ToPanelUnits(x, y);
    const cNode* node = NodeAtElementEnd(*element, x, y);
    if (!node)
    {
        if (element->GetKind() == cPanelElement::ReverseMarker ||
            element->GetKind() == cPanelElement::TextLabel)
            DeleteElement(element);
        return;
    }
    if (element->GetKind() == cPanelElement::TrackRun)
    {
        DeleteElement(element);
        return;
    }
    for (int end = 0; end < 2; ++end)
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            // The element passed in can be one of the sections deleted here, so it must not be
            // used after this loop. The node belongs to the network and stays valid.
            if (const cLink* link = node->GetLink(end, slot))
                DeleteElement(FindSection(link));
        }
    }
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
        {
            RemoveSignalElement(dynamic_cast<cSignal*>(feature));
            break;
        }
    }
}

void cPanel::RemoveDescriptor(cPanelElement* element)
{
    if (element && element->GetKind() == cPanelElement::TrackSection)
        element->RemoveDescriber();
}

void cPanel::InsertDescriptor(int x, int y)
{
    // The position goes on in window pixels, because FindSectionAt converts it itself. The
    // describer then starts at the middle of the section, not at the click: ends (0, 0) and (60,
    // 30) give (30, 15).
    if (cPanelElement* section = FindSectionAt(x, y))
    {
        const PanelRect& rect = section->Rect();
        section->SetDescriber(static_cast<std::int16_t>((rect.x1 + rect.x2) / 2),
                              static_cast<std::int16_t>((rect.y1 + rect.y2) / 2));
    }
}

void cPanel::InsertTextLabel(int x, int y, const std::string& text, bool small, bool large)
{
    ToPanelUnits(x, y);
    // For a label the second pair of the rect carries the two size flags as 1 or 0, not a
    // position.
    cPanelElement& label = AddElement(std::make_unique<cPanelElement>(
        this, cPanelElement::TextLabel, PanelRect{x, y, small ? 1 : 0, large ? 1 : 0}));
    label.SetText(text);
}

void cPanel::InsertPlatform(int x, int y)
{
    ToPanelUnits(x, y);
    AddElement(std::make_unique<cPanelElement>(this, cPanelElement::Platform, PanelRect{x, y, 0, 0}));
}

void cPanel::ToggleFringe(int x, int y)
{
    // SetAutomatic passes over signals marked as fringe, so this decides whether a signal follows
    // the panel's mode.
    if (cPanelElement* signal = FindSignalElementAt(x, y))
        signal->SetFringe(!signal->IsFringe());
}

// Moves the held end or describer from the previous mouse position to the new one, then takes
// along whatever else was drawn at the same node. Both previous values are in window pixels and
// are updated for the next call, so a drag is a chain of calls that each start where the last one
// ended.
void cPanel::DragElementEnd(cPanelElement* held, int& previousX, int& previousY, int x, int y, bool describer)
{
    if (!held)
        return;
    int fromX = previousX;
    int fromY = previousY;
    ToPanelUnits(fromX, fromY);
    ToPanelUnits(x, y);
    const cPanelElement::Kind kind = held->GetKind();
    // Describers, labels and platforms may stand anywhere, while track, signals and markers keep
    // to the grid so that their ends can meet.
    if (!describer && kind != cPanelElement::TextLabel && kind != cPanelElement::Platform)
        SnapToPanelGrid(x, y);

    PanelRect& rect = held->Rect();
    if (describer && kind == cPanelElement::TrackSection && held->HasDescriber())
    {
        held->SetDescriber(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
    else if (Near(rect.x1, rect.y1, fromX, fromY))
    {
        rect.x1 = x;
        rect.y1 = y;
    }
    else if (kind == cPanelElement::TrackSection && Near(rect.x2, rect.y2, fromX, fromY))
    {
        rect.x2 = x;
        rect.y2 = y;
    }
    else if (kind == cPanelElement::ReverseMarker)
    {
        rect.x1 = x;
        rect.y1 = y;
    }

    const cLink* heldLink = held->GetLink();
    // Neighbours are found through the network and not just by position, so only a section with a
    // link can take others along.
    if (kind == cPanelElement::TrackSection && !describer && heldLink)
    {
        for (const std::unique_ptr<cPanelElement>& element : elements_)
        {
            if (element.get() == held)
                continue;
            PanelRect& other = element->Rect();
            switch (element->GetKind())
            {
            case cPanelElement::TrackSection:
            {
                const cLink* link = element->GetLink();
                const cNode* shared = link ? link->CommonNode(heldLink) : nullptr;
                if (!shared)
                    break;
                // Picks the neighbour's end that stands for the shared node. It follows only if it
                // was drawn near the old position, which leaves out neighbours at the held
                // section's other end.
                const bool first = link->GetStartNode() == shared;
                std::int32_t& endX = first ? other.x1 : other.x2;
                std::int32_t& endY = first ? other.y1 : other.y2;
                if (Near(endX, endY, fromX, fromY))
                {
                    endX = x;
                    endY = y;
                }
                break;
            }
            case cPanelElement::ReverseMarker:
            {
                const cNode* node = element->GetNode();
                // A marker must sit exactly on the old position, where sections and signals need
                // only be near it.
                if (node && other.x1 == fromX && other.y1 == fromY &&
                    IsNodeOfLink(heldLink, node->GetX(), node->GetY()))
                {
                    other.x1 = x;
                    other.y1 = y;
                }
                break;
            }
            case cPanelElement::SignalElement:
            {
                float signalX = 0.0f;
                float signalY = 0.0f;
                if (element->GetSignal())
                    element->GetSignal()->GetPosition(signalX, signalY);
                if (element->GetSignal() && IsNodeOfLink(heldLink, signalX, signalY) &&
                    Near(other.x1, other.y1, fromX, fromY))
                {
                    other.x1 = x;
                    other.y1 = y;
                }
                break;
            }
            default:
                break;
            }
        }
    }
    // Reverses ToPanelUnits using the snapped position, so the next call finds the end exactly
    // where it was left. With scroll 20 and scale 2, x = 120 is stored as 200, which converts back
    // to 100 + 20.
    previousX = (x - scrollX_) * scale_;
    previousY = (y - scrollY_) * scale_;
}
