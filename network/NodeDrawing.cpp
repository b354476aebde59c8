/*
 * Draws a node's links as Bezier curves on the map, the digitiser and the printed plan, and on the
 * plan also the node's marker, coordinates and features. A curve is built in plan coordinates from
 * both nodes' positions, headings and control arms, then converted to the target's own. Since a
 * link is known to the nodes at both its ends, drawing is normally left to its start node so that
 * it appears once. The map and plan choose pens by the kind of track and put the canvas's previous
 * pen back after each link.
 */
#include "features/Feature.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"
#include "ui/PrintSetup.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

// The node's links in the 2D map windows and on the printed plan.

namespace
{

// Rivers and roads stand out from the track: their kind is told by the track
// type's library path, where a match at the very start does not count.
enum class TrackKind
{
    Track,
    River,
    Road,
};

// A link whose track type is not in the list counts as plain track. River is tested first, so a
// path containing both words is a river.
TrackKind KindOf(const cLink& link)
{
    const cTrackType* type = TrackTypeList.FindById(link.GetTrackTypeId());
    if (type == nullptr)
        return TrackKind::Track;
    const std::string lower = platform::ToLower(type->GetPath());
    const auto containsAfterStart = [&lower](const char* word)
    {
        const std::size_t at = lower.find(word);
        // Only the first occurrence is looked at: "water/river" matches at 6, but "river/river2"
        // is found at 0 and does not count.
        return at != std::string::npos && at > 0;
    };
    if (containsAfterStart("river"))
        return TrackKind::River;
    if (containsAfterStart("road"))
        return TrackKind::Road;
    return TrackKind::Track;
}

// No pen means that plain track is drawn with whatever pen the caller has set on the canvas.
std::optional<platform::Pen> MapPenFor(const cLink& link)
{
    switch (KindOf(link))
    {
    case TrackKind::River:
        return platform::Pen{{0, 0, 255}, 3.0};
    case TrackKind::Road:
        return platform::Pen{{160, 0, 0}, 3.0};
    case TrackKind::Track:
        break;
    }
    return std::nullopt;
}

// The four control points of a link's curve from `node` in plan
// coordinates: the far node's arm toward this node, else `farArmWhenNone`.
std::optional<std::array<platform::CanvasPoint, 4>> LinkCurve(const cNode& node, const cLink& link,
                                                              std::optional<double> farArmWhenNone)
{
    const cNode* far = link.OtherNode(&node);
    if (far == nullptr)
    {
        return std::nullopt;
    }
    const double heading = node.GetHeading();
    const double arm = node.GetControlArm(&link);
    int farEnd = 0;
    int farSlot = 0;
    // The call fills farEnd and farSlot before the second operand reads them. The far node's
    // connection is found by this node's position, to within half a unit, not by the link.
    const double farArm = far->ConnectionToward(node.GetX(), node.GetY(), farEnd, farSlot) != nullptr
                              ? far->GetConnection(farEnd, farSlot)->controlArm
                              : farArmWhenNone.value_or(arm);
    const double farHeading = far->GetHeading();
    // Headings run from the y axis toward x, hence sine for x and cosine for y. With heading 0 an
    // arm of 10 puts the handle 10 further along y, and a negative arm puts it behind the node.
    return std::array<platform::CanvasPoint, 4>{{
        {node.GetX(), node.GetY()},
        {node.GetX() + arm * std::sin(heading), node.GetY() + arm * std::cos(heading)},
        {far->GetX() + farArm * std::sin(farHeading), far->GetY() + farArm * std::cos(farHeading)},
        {far->GetX(), far->GetY()},
    }};
}

// The same in canvas pixels; the far node's missing arm counts as none.
std::optional<std::array<platform::CanvasPoint, 4>> LinkCurveOnCanvas(const cNode& node, const cLink& link,
                                                                      const platform::ViewMapping& mapping)
{
    auto points = LinkCurve(node, link, 0.0);
    if (points)
    {
        for (platform::CanvasPoint& point : *points)
        {
            mapping.ToCanvas(point.x, point.y);
        }
    }
    return points;
}

platform::Pen PlanPenFor(const cLink& link, const PrintSetup& setup)
{
    const double width = link.GetFirstScenery() != nullptr && setup.ShowScenery ? 3.0 : 1.0;
    switch (KindOf(link))
    {
    case TrackKind::River:
        // The river is drawn as wide as its cut at the plan's scale, cut down to whole pixels: 2.5
        // at a scale of 3 gives 7. The scenery width does not apply to it.
        return {{0, 0, 255}, static_cast<double>(static_cast<int>(link.GetCutWidth() * setup.ScaleX))};
    case TrackKind::Road:
        return {{160, 0, 0}, width};
    case TrackKind::Track:
        break;
    }
    return {{0, 0, 0}, width};
}

} // namespace

void cNode::DrawOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            const cLink* link = GetLink(end, slot);
            // The far node lists this link as well; without the start test it would be drawn
            // twice.
            if (link == nullptr || !link->StartsAt(this))
            {
                continue;
            }
            const auto points = LinkCurveOnCanvas(*this, *link, mapping);
            if (!points)
            {
                continue;
            }
            const platform::CanvasPoint& a = (*points)[0];
            const platform::CanvasPoint& b = (*points)[3];
            const double width = canvas.GetWidth();
            const double height = canvas.GetHeight();
            // Skips a link only if both its ends lie beyond the same edge. One with ends at x -5
            // and 20 is still drawn, as it may cross the canvas; the handles are not considered.
            if ((a.x < 0.0 && b.x < 0.0) || (a.x > width && b.x > width) || (a.y < 0.0 && b.y < 0.0) ||
                (a.y > height && b.y > height))
            {
                continue;
            }
            const platform::Pen current = canvas.GetPen();
            if (const auto pen = MapPenFor(*link))
            {
                canvas.SetPen(*pen);
            }
            canvas.Bezier((*points)[0], (*points)[1], (*points)[2], (*points)[3]);
            // Put back so that the next plain link is not drawn in a river's or road's pen.
            canvas.SetPen(current);
        }
    }
}

// Unlike the map, this neither picks pens by kind nor skips links outside the canvas.
void cNode::DrawOnDigitiser(platform::Canvas& canvas, const platform::ViewMapping& mapping) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            const cLink* link = GetLink(end, slot);
            if (link == nullptr || !link->StartsAt(this))
            {
                continue;
            }
            if (const auto points = LinkCurveOnCanvas(*this, *link, mapping))
            {
                canvas.Bezier((*points)[0], (*points)[1], (*points)[2], (*points)[3]);
            }
        }
    }
}

void cNode::DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup) const
{
    float pageX = 0.0f;
    float pageY = 0.0f;
    // Worked out once for marker and coordinates. The links below are tested by themselves,
    // because a link may reach the page from a node that lies off it.
    const bool onPage = PlanToPage(x_, y_, pageX, pageY, info, setup);
    if (setup.ShowNodes && onPage)
    {
        canvas.FillEllipse(pageX - 7.5, pageY - 7.5, pageX + 7.5, pageY + 7.5, {255, 255, 255});
    }
    if (setup.ShowCoordinates && onPage)
    {
        canvas.Text(pageX, pageY, platform::Format("%.0lf,%0.0lf", static_cast<double>(x_), static_cast<double>(y_)),
                    PlanTextSize(canvas.GetPixelsPerInchY()));
    }
    if (setup.ShowTrack)
    {
        for (int end = 0; end < EndCount; ++end)
        {
            for (int slot = 0; slot < SlotCount; ++slot)
            {
                const cLink* link = GetLink(end, slot);
                if (link == nullptr)
                {
                    continue;
                }
                // A link is drawn from its start node, or from this end when
                // its start lies outside the area and is never visited.
                const cNode* far = link->OtherNode(this);
                if (!link->StartsAt(this) && (far == nullptr || setup.Contains(far->GetX(), far->GetY())))
                {
                    continue;
                }
                // With no fallback given, a missing far arm takes the value of this node's arm,
                // where the map views use 0.
                const auto curve = LinkCurve(*this, *link, std::nullopt);
                if (!curve)
                {
                    continue;
                }
                std::array<platform::CanvasPoint, 4> points{};
                bool anyOnPage = false;
                for (std::size_t n = 0; n < points.size(); ++n)
                {
                    float px = 0.0f;
                    float py = 0.0f;
                    // The call stands left of the || on purpose: it also yields px and py, which
                    // are needed for all four points, so it must not be skipped once one point is
                    // on the page.
                    anyOnPage = PlanToPage(static_cast<float>((*curve)[n].x), static_cast<float>((*curve)[n].y), px,
                                           py, info, setup) ||
                                anyOnPage;
                    points[n] = {static_cast<double>(static_cast<int>(px)), static_cast<double>(static_cast<int>(py))};
                }
                // One control point on the page is enough, even if it is only a handle.
                if (!anyOnPage)
                {
                    continue;
                }
                const platform::Pen previous = canvas.GetPen();
                canvas.SetPen(PlanPenFor(*link, setup));
                canvas.Bezier(points[0], points[1], points[2], points[3]);
                canvas.SetPen(previous);
            }
        }
    }
    if (setup.ShowSignals || setup.ShowOtherFeatures)
    {
        double angle = heading_;
        // Turns a negative heading round by a half turn, so that the sine below is not negative
        // and the first text offset does not point upward.
        if (angle < 0.0)
        {
            angle += std::numbers::pi;
        }
        const int perInch = static_cast<int>(canvas.GetPixelsPerInchY());
        // The text starts a tenth of an inch to the side of the track. At 300 pixels per inch,
        // heading 0 gives the offset -30, 0, and a heading of a quarter turn either way gives 0,
        // 30.
        const int textX = static_cast<int>(-std::cos(angle) * (perInch / 10));
        int textY = static_cast<int>(std::sin(angle) * (perInch / 10));
        for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
        {
            // Features get the node's plan position and do their own drawing; the offsets only say
            // where their text goes.
            feature->DrawOnPlan(canvas, info, setup, x_, y_, textX, textY);
            // The names of a node's features stack downward.
            if (!feature->IsType("signal"))
            {
                // A sixth of an inch per line, 50 pixels at 300 per inch. Signals take no line, so
                // a feature after a signal gets the same offset as the signal did.
                textY += perInch / 6;
            }
        }
    }
}
