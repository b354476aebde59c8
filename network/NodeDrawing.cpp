#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/draw2d/ViewMapping.h"

#include <array>
#include <cmath>
#include <optional>

// The node's links in the 2D map windows.

namespace
{

// Rivers and roads stand out from the track on the map. A match at the very
// start of the text does not count.
std::optional<platform::Pen> MapPenFor(const std::string& trackType)
{
    const std::string lower = platform::ToLower(trackType);
    const auto containsAfterStart = [&lower](const char* word)
    {
        const std::size_t at = lower.find(word);
        return at != std::string::npos && at > 0;
    };
    if (containsAfterStart("river"))
    {
        return platform::Pen{{0, 0, 255}, 3.0};
    }
    if (containsAfterStart("road"))
    {
        return platform::Pen{{160, 0, 0}, 3.0};
    }
    return std::nullopt;
}

// The four control points of a link's curve from `node`, in canvas pixels.
std::optional<std::array<platform::CanvasPoint, 4>> LinkCurveOnCanvas(const cNode& node, const cLink& link,
                                                                      const platform::ViewMapping& mapping)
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
    const double farArm = far->ConnectionToward(node.GetX(), node.GetY(), farEnd, farSlot) != nullptr
                              ? far->GetConnection(farEnd, farSlot)->controlArm
                              : 0.0;
    const double farHeading = far->GetHeading();
    std::array<platform::CanvasPoint, 4> points = {{
        {node.GetX(), node.GetY()},
        {node.GetX() + arm * std::sin(heading), node.GetY() + arm * std::cos(heading)},
        {far->GetX() + farArm * std::sin(farHeading), far->GetY() + farArm * std::cos(farHeading)},
        {far->GetX(), far->GetY()},
    }};
    for (platform::CanvasPoint& point : points)
    {
        mapping.ToCanvas(point.x, point.y);
    }
    return points;
}

} // namespace

void cNode::DrawOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping) const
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
            const auto points = LinkCurveOnCanvas(*this, *link, mapping);
            if (!points)
            {
                continue;
            }
            const platform::CanvasPoint& a = (*points)[0];
            const platform::CanvasPoint& b = (*points)[3];
            const double width = canvas.GetWidth();
            const double height = canvas.GetHeight();
            if ((a.x < 0.0 && b.x < 0.0) || (a.x > width && b.x > width) || (a.y < 0.0 && b.y < 0.0) ||
                (a.y > height && b.y > height))
            {
                continue;
            }
            const platform::Pen current = canvas.GetPen();
            // The library keeps no model paths for track types yet; the
            // type's name is what is known of it.
            if (const auto pen = MapPenFor(TrackTypeList.GetNameById(link->GetTrackTypeId())))
            {
                canvas.SetPen(*pen);
            }
            canvas.Bezier((*points)[0], (*points)[1], (*points)[2], (*points)[3]);
            canvas.SetPen(current);
        }
    }
}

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
