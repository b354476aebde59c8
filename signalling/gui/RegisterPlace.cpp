#include "signalling/gui/RegisterPlace.h"

#include "platform/gui/ScreenFit.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// An instrument's face, from its top down to its foot on the shelf, where
// it is clicked (the click point below the top and nearest it); a face is
// about half as wide as it is high.
wxRect FaceOf(const wxPoint& top, const std::vector<wxPoint>& clickPoints)
{
    int foot = top.y;
    for (const wxPoint& point : clickPoints)
    {
        if (std::abs(point.x - top.x) <= RegisterPointReach && point.y > top.y && (foot == top.y || point.y < foot))
            foot = point.y;
    }
    const int halfWidth = std::max(RegisterPointReach, (foot - top.y) * 3 / 10);
    return {wxPoint(top.x - halfWidth, top.y - RegisterPointReach),
            wxPoint(top.x + halfWidth, foot + RegisterPointReach)};
}

} // namespace

std::optional<wxRect> PlaceRegister(const wxRect& window, int leastHeight, const RegisterSurroundings& around)
{
    std::vector<wxRect> wholeItems{around.bars};
    std::vector<wxRect> faces{around.bars};
    std::vector<wxRect> points{around.bars};
    const auto near = [](const wxPoint& point) { return wxRect(point, wxSize(1, 1)).Inflate(RegisterPointReach); };
    const int viewFoot = around.view.GetBottom();
    const auto down = [viewFoot](const wxRect& top)
    { return wxRect(top.GetTopLeft(), wxPoint(top.GetRight(), std::max(viewFoot, top.GetBottom()))); };
    for (const wxPoint& point : around.clickPoints)
    {
        wholeItems.push_back(down(near(point)));
        faces.push_back(near(point));
        points.push_back(near(point));
    }
    for (const wxPoint& top : around.faceTops)
    {
        const wxRect face = FaceOf(top, around.clickPoints);
        wholeItems.push_back(down(face));
        faces.push_back(face);
    }
    for (const std::vector<wxRect>* clearOf : {&wholeItems, &faces, &points})
    {
        if (std::optional<wxRect> place = platform::NearestClearPlace(window, around.area, *clearOf, leastHeight))
            return place;
    }
    return std::nullopt;
}
